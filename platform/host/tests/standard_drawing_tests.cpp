// The host's standard drawing routines draw what they receive through the
// device's own actions: polygons and strips pixel by pixel through the dot
// action (top-left rule, lines of a polygon without area widened, clip
// region, window), images row by row through the image action of the
// device's colour system; a long call ends where the program's check says so.
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "host_test_fixture.h"

namespace {

using Pixel = std::pair<std::int32_t, std::int32_t>;  // device x, y
using Pixel_Counts = std::map<Pixel, std::int32_t>;

// One call of a device image action.
struct Image_Call {
    // Both corners handed to the action; for one image row they share a y, e.g. (1,5) and (3,5).
    HT_DCI_Point p1;
    HT_DCI_Point p2;
    // Length in bytes of the row as handed over; the recorded values are copied using this length.
    std::int32_t row_bytes;
    std::vector<std::uint32_t> values;  // 32-bit colours, indexes or bits
    // Stays 0 for the RGB and index actions; only the bitonal action records a format.
    HT_Bitonal_Format format;
};

// A device whose actions record what the host hands them.
class Recording_Device : public HT_Renderer_Data {
public:
    Recording_Device() {
        // The standard actions go off first, so nothing the host draws can reach a default
        // routine; only the four recording actions below are set.
        set_standard_actions(false);
        m_actions.draw_dci_dot = {this, dot, nullptr, 1};
        m_actions.draw_rgb32_image = {this, rgb32, nullptr, 1};
        m_actions.draw_index8_image = {this, index8, nullptr, 1};
        m_actions.draw_dci_bitonal_image = {this, bitonal, nullptr, 1};
        // With this origin and size the tests treat device pixels from -10 to 20 as inside the
        // window in both directions.
        m_current_renderer_options.set_window_origin(-10, -10);
        m_current_renderer_options.set_window_size(30, 30);
    }

    // Counts per pixel, so a pixel drawn twice shows 2 and no longer equals a map built by once().
    Pixel_Counts dots;
    // Keeps repeats and the order of arrival, which the order tests compare.
    std::vector<HT_DCI_Point> dot_order;  // every dot, as handed over
    // Counts dots handed an explicit colour; fills are expected to pass none.
    std::int32_t explicit_colors = 0;
    std::vector<const HT_Rendition*> dot_renditions;
    std::vector<Image_Call> images;
    // When set, the bitonal action hands each row back to the host's standard bitonal routine with
    // the other format, to test that the host recodes only once.
    bool hand_bitonal_back = false;

private:
    // Each action receives the device as HT_Renderer_Data*; these actions are registered only by
    // this class's constructor, with this as owner.
    static Recording_Device& of(HT_Renderer_Data* renderer) { return *static_cast<Recording_Device*>(renderer); }

    static void dot(HT_Renderer_Data* r, const HT_Rendition* rendition, const HT_DCI_Point* p,
                    const std::uint32_t* explicit_color) {
        ++of(r).dots[{p->x, p->y}];
        of(r).dot_order.push_back(*p);
        of(r).explicit_colors += explicit_color != nullptr ? 1 : 0;
        of(r).dot_renditions.push_back(rendition);
    }
    static void rgb32(HT_Renderer_Data* r, const HT_Rendition*, const HT_DCI_Point* p1, const HT_DCI_Point* p2,
                      std::int32_t row_bytes, const std::uint32_t* pixels) {
        // Four bytes per pixel, so a row of three pixels has 12 bytes and gives three values.
        of(r).images.push_back({*p1, *p2, row_bytes, {pixels, pixels + row_bytes / 4}, 0});
    }
    static void index8(HT_Renderer_Data* r, const HT_Rendition*, const HT_DCI_Point* p1, const HT_DCI_Point* p2,
                       std::int32_t row_bytes, const std::uint8_t* pixels) {
        // One byte per index, so row_bytes values, each widened to 32 bits.
        of(r).images.push_back({*p1, *p2, row_bytes, {pixels, pixels + row_bytes}, 0});
    }
    static void bitonal(HT_Renderer_Data* r, const HT_Rendition* rendition, const HT_DCI_Point* p1,
                        const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint8_t* pixels,
                        HT_Bitonal_Format format) {
        // row_bytes bytes are copied as they are, each holding up to eight pixels.
        of(r).images.push_back({*p1, *p2, row_bytes, {pixels, pixels + row_bytes}, format});
        if (of(r).hand_bitonal_back) {
            // A row received in format 1 goes back as format 3, any other as format 1.
            HD_Standard_Draw_DCI_Bitonal_Image(r, rendition, p1, p2, row_bytes, pixels, format == 1 ? 3 : 1);
        }
    }
};

using Drawing_Test = Host_Test;

// Every listed pixel gets a count of exactly 1, even when it is listed twice.
Pixel_Counts once(std::vector<Pixel> pixels) {
    Pixel_Counts counts;
    for (const Pixel& p : pixels) {
        counts[p] = 1;
    }
    return counts;
}

// ------------------------------------------------------------ polygons

struct Fill_Case {
    const char* name;
    // Several polygons are filled one after another on the same device, so an overlap shows as a
    // count of 2.
    std::vector<std::vector<HT_DCI_Point>> polygons;  // each filled with the width and flag below
    std::int32_t width;
    // Passed as the fill's flag; for a polygon without area, true widens the line into a run of
    // rows per column, false into a run of columns per row.
    bool widen_vertically;
    Pixel_Counts expected;
};

// For example, the point case widens (3,3) to a run of width 3 centred on it, x 2 to 4. The line
// case widened vertically gives three rows per column, e.g. column 0 gets rows -1 to 1.
TEST_F(Drawing_Test, PolygonsAreFilledByTheTopLeftRuleAndLinesWidened) {
    const Fill_Case cases[] = {
        {"square of two triangles: every centre once, left and top edges in",
         {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{4, 0, 0}, {4, 4, 0}, {0, 4, 0}}},
         1,
         false,
         once({{0, 1},
               {1, 1},
               {2, 1},
               {3, 1},
               {0, 2},
               {1, 2},
               {2, 2},
               {3, 2},
               {0, 3},
               {1, 3},
               {2, 3},
               {3, 3},
               {0, 4},
               {1, 4},
               {2, 4},
               {3, 4}})},
        {"triangle",
         {{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}},
         1,
         false,
         once({{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}})},
        {"triangle of half steps",
         {{{1, 0, 0}, {5, 2, 0}, {1, 3, 0}}},
         1,
         false,
         once({{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}})},
        {"square outline of four points",
         {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
         1,
         false,
         once({{0, 1}, {1, 1}, {0, 2}, {1, 2}})},
        {"line widened vertically: 3 rows a column",
         {{{0, 0, 0}, {4, 2, 0}, {4, 2, 0}}},
         3,
         true,
         once({{0, -1},
               {0, 0},
               {0, 1},
               {1, 0},
               {1, 1},
               {1, 2},
               {2, 0},
               {2, 1},
               {2, 2},
               {3, 1},
               {3, 2},
               {3, 3},
               {4, 1},
               {4, 2},
               {4, 3}})},
        {"line widened horizontally: 2 columns a row",
         {{{0, 0, 0}, {1, 4, 0}, {0, 0, 0}}},
         2,
         false,
         once({{-1, 0}, {0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}})},
        {"three points on a line", {{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}}, 1, true, once({{0, 0}, {1, 1}, {2, 2}})},
        {"one point: a run of the width",
         {{{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}},
         3,
         false,
         once({{2, 3}, {3, 3}, {4, 3}})},
        {"cut at the window",
         {{{-20, -20, 0}, {60, -20, 0}, {-20, -8, 0}}},
         1,
         false,
         once({{-10, -10}, {-9, -10}, {-8, -10}, {-7, -10}})},
        {"a point beyond the host's coordinates: nothing",
         {{{0, 0, 0}, {std::numeric_limits<std::int32_t>::max(), 0, 0}, {0, 4, 0}}},
         1,
         false,
         {}},
        {"a line as wide as it can be, cut at the window",
         {{{0, 5, 0}, {0, 5, 0}, {1, 5, 0}}},
         std::numeric_limits<std::int32_t>::max(),
         true,
         {}},
    };
    // Each case gets a new device and rendition, so counts never carry over between cases.
    for (const Fill_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording_Device device;
        const HT_Rendition rendition;

        for (const auto& polygon : c.polygons) {
            // Mode 1 is the fill mode; the last flag is always false here.
            HD_Fill_2DI_Polygon(&device, &rendition, static_cast<std::int32_t>(polygon.size()), polygon.data(), 1,
                                c.width, c.widen_vertically, false);
        }

        // With the greatest width the run is cut at the window: columns 0 and 1 over rows -10 to
        // 20, 31 rows, hence 62 dots.
        if (c.width == std::numeric_limits<std::int32_t>::max()) {
            // Columns 0 and 1, every row of the window.
            EXPECT_EQ(device.dots.size(), 2u * 31u);
            EXPECT_EQ(device.dots.count({1, -10}), 1u);
            EXPECT_EQ(device.dots.count({1, 20}), 1u);
            continue;
        }
        EXPECT_EQ(device.dots, c.expected);
        // Every dot must carry the rendition the fill was called with.
        for (const HT_Rendition* r : device.dot_renditions) {
            EXPECT_EQ(r, &rendition);
        }
    }
}

TEST_F(Drawing_Test, OnlyTheFillModeDrawsAndOnlyInsideTheClipRegion) {
    const HT_DCI_Point triangle[3] = {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}};
    Recording_Device device;
    HT_Rendition rendition;

    // Mode 2 draws nothing at all, so the dot map stays empty.
    HD_Fill_2DI_Polygon(&device, &rendition, 3, triangle, 2, 1, false, false);
    EXPECT_TRUE(device.dots.empty()) << "mode 2";

    auto* region = new HT_Contour_Set_Data(std::vector<HT_Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, nullptr);
    std::vector<HT_Point> tested;
    // The scripted test admits only x 0 and records every point it is asked about.
    hostctl::set_inside_test(*region, [&](const HT_Point& p) {
        tested.push_back(p);
        return p.x == 0.0f;
    });
    rendition.clip_region = region;
    // All six pixels of the triangle are tested against the region; only the three with x 0 reach
    // the device.
    HD_Fill_2DI_Polygon(&device, &rendition, 3, triangle, 1, 1, false, false);

    EXPECT_EQ(device.dots, once({{0, 1}, {0, 2}, {0, 3}}));
    ASSERT_EQ(tested.size(), 6u);
    // The tested points carry the polygon's z of 5.
    EXPECT_EQ(tested[0].z, 5.0f);
}

struct Order_Case {
    const char* name;
    std::vector<HT_DCI_Point> polygon;
    std::int32_t width;
    bool widen_vertically;
    std::vector<Pixel> order;
};

// The dots of a fill reach the device in a fixed order (a cancel seen by the
// device part way through a fill leaves the same pixels drawn every time):
// rows from the bottom, each row's runs left to right; lines widened
// vertically column by column, each from the bottom.
TEST_F(Drawing_Test, DotsComeRowByRowOrColumnByColumnInOrder) {
    // In the case of two runs, row 1 spans x 0 to 5, while rows 2 and 3 split into runs 0–1 and
    // 4–5 around the notch.
    const Order_Case cases[] = {
        {"triangle", {{0, 0, 7}, {4, 0, 7}, {0, 4, 7}}, 1, false, {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}},
        {"a row of two runs",
         {{0, 0, 7}, {6, 0, 7}, {6, 3, 7}, {4, 3, 7}, {4, 1, 7}, {2, 1, 7}, {2, 3, 7}, {0, 3, 7}},
         1,
         false,
         {{0, 1},
          {1, 1},
          {2, 1},
          {3, 1},
          {4, 1},
          {5, 1},
          {0, 2},
          {1, 2},
          {4, 2},
          {5, 2},
          {0, 3},
          {1, 3},
          {4, 3},
          {5, 3}}},
        {"line widened vertically",
         {{0, 0, 7}, {4, 2, 7}, {4, 2, 7}},
         3,
         true,
         {{0, -1},
          {0, 0},
          {0, 1},
          {1, 0},
          {1, 1},
          {1, 2},
          {2, 0},
          {2, 1},
          {2, 2},
          {3, 1},
          {3, 2},
          {3, 3},
          {4, 1},
          {4, 2},
          {4, 3}}},
        {"line widened horizontally",
         {{0, 0, 7}, {1, 4, 7}, {0, 0, 7}},
         2,
         false,
         {{-1, 0}, {0, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {0, 4}, {1, 4}}},
    };
    for (const Order_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording_Device device;
        const HT_Rendition rendition;
        HD_Fill_2DI_Polygon(&device, &rendition, static_cast<std::int32_t>(c.polygon.size()), c.polygon.data(), 1,
                            c.width, c.widen_vertically, false);
        std::vector<Pixel> order;
        for (const HT_DCI_Point& p : device.dot_order) {
            order.emplace_back(p.x, p.y);
            // Each dot keeps the polygon's z of 7 unchanged.
            EXPECT_EQ(p.z, 7);
        }
        EXPECT_EQ(order, c.order);
        // Fills never hand the dot action an explicit colour.
        EXPECT_EQ(device.explicit_colors, 0);
    }
}

// With a clip region every pixel of a run is tested, in order, and only the
// pixels inside reach the device.
TEST_F(Drawing_Test, EveryPixelOfARunIsTestedAgainstTheClipRegion) {
    // The same notched polygon as in the order test: a full bottom row and two runs in each of the
    // rows above.
    const HT_DCI_Point notched[] = {{0, 0, 0}, {6, 0, 0}, {6, 3, 0}, {4, 3, 0},
                                    {4, 1, 0}, {2, 1, 0}, {2, 3, 0}, {0, 3, 0}};
    Recording_Device device;
    HT_Rendition rendition;
    auto* region = new HT_Contour_Set_Data(std::vector<HT_Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, nullptr);
    std::vector<Pixel> tested;
    hostctl::set_inside_test(*region, [&](const HT_Point& p) {
        tested.emplace_back(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
        // Rejects (1,2), (4,3) and every pixel with x 3, so one pixel falls out of each of the
        // three rows.
        return !(p.x == 1.0f && p.y == 2.0f) && !(p.x == 4.0f && p.y == 3.0f) && p.x != 3.0f;
    });
    rendition.clip_region = region;
    HD_Fill_2DI_Polygon(&device, &rendition, 8, notched, 1, 1, false, false);

    // Every pixel of every run is tested once, in the drawing order, even those that are rejected.
    EXPECT_EQ(tested, (std::vector<Pixel>{{0, 1},
                                          {1, 1},
                                          {2, 1},
                                          {3, 1},
                                          {4, 1},
                                          {5, 1},
                                          {0, 2},
                                          {1, 2},
                                          {4, 2},
                                          {5, 2},
                                          {0, 3},
                                          {1, 3},
                                          {4, 3},
                                          {5, 3}}));
    std::vector<Pixel> drawn;
    for (const HT_DCI_Point& p : device.dot_order) {
        drawn.emplace_back(p.x, p.y);
    }
    // The drawn dots are the tested list less (3,1), (1,2) and (4,3), and in the same order.
    EXPECT_EQ(drawn, (std::vector<Pixel>{
                         {0, 1}, {1, 1}, {2, 1}, {4, 1}, {5, 1}, {0, 2}, {4, 2}, {5, 2}, {0, 3}, {1, 3}, {5, 3}}));
}

TEST_F(Drawing_Test, StandardStripFillsEachTriangleWithoutAFillCall) {
    // Four strip points form two triangles that share the diagonal from (4,0) to (0,4), together
    // covering the 4 x 4 square.
    const HT_DCI_Point strip[4] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    Recording_Device device;
    const HT_Rendition rendition;

    HD_Standard_Draw_DCI_Polytriangle(&device, &rendition, 4, strip);

    Pixel_Counts square;
    for (std::int32_t y = 1; y <= 4; ++y) {
        for (std::int32_t x = 0; x <= 3; ++x) {
            square[{x, y}] = 1;
        }
    }
    // Every pixel of the square is drawn once, so the shared diagonal is not drawn by both
    // triangles.
    EXPECT_EQ(device.dots, square);
    const auto calls = hostctl::drawing_calls();
    // Only the strip call itself is recorded; its triangle fills add no recorded call.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].routine, "HD_Standard_Draw_DCI_Polytriangle");
}

TEST_F(Drawing_Test, CallsAreDrawnButNotRecordedWhenRecordingIsOff) {
    const HT_DCI_Point strip[4] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    Recording_Device device;
    const HT_Rendition rendition;

    hostctl::set_record_drawing_calls(false);
    HD_Standard_Draw_DCI_Polytriangle(&device, &rendition, 4, strip);
    // Drawing goes on with recording off: all 16 pixels still arrive.
    EXPECT_EQ(device.dots.size(), 16u);
    EXPECT_TRUE(hostctl::drawing_calls().empty());

    // reset turns recording back on, so the same call is recorded this time.
    hostctl::reset();  // records again
    HD_Standard_Draw_DCI_Polytriangle(&device, &rendition, 4, strip);
    EXPECT_EQ(hostctl::drawing_calls().size(), 1u);
}

// ------------------------------------------------------------ images

struct Image_Case {
    const char* name;
    HT_Color_System color_system;
    HT_Bitonal_Format format;
    // When set, a scripted clip region rejects x 2, the middle column of the image.
    bool clipped;  // inside: x other than 2
    std::vector<Image_Call> expected;
};

// Two rows of three pixels: red, black, white / white, red, black.
TEST_F(Drawing_Test, ImagesGoRowByRowToTheImageActionOfTheColourSystem) {
    // Opaque colours with alpha FF.
    const std::uint32_t red = 0xFFFF0000u;
    const std::uint32_t black = 0xFF000000u;
    const std::uint32_t white = 0xFFFFFFFFu;
    // Each row has four words; the fourth lies past the image width of 3 and must never reach the
    // device.
    const std::uint32_t pixels[8] = {red, black, white, 0x12345678u, white, red, black, 0x12345678u};
    // Rows go down from the top-left point: data row 0 goes to y 5, row 1 to y 4.
    const Image_Case cases[] = {
        {"RGB colours as they are",
         HT_RGB_Color_System,
         0,
         false,
         {{{1, 5, 0}, {3, 5, 0}, 12, {red, black, white}, 0}, {{1, 4, 0}, {3, 4, 0}, 12, {white, red, black}, 0}}},
        {"palette indexes of the nearest colours",
         HT_Index_Color_System,
         0,
         false,
         {{{1, 5, 0}, {3, 5, 0}, 3, {7, 0, 9}, 0}, {{1, 4, 0}, {3, 4, 0}, 3, {9, 7, 0}, 0}}},
        {"bits, format 3: black set",
         HT_Bitonal_Color_System,
         3,
         false,
         {{{1, 5, 0}, {3, 5, 0}, 1, {0x40}, 3}, {{1, 4, 0}, {3, 4, 0}, 1, {0x20}, 3}}},
        {"bits, format 1: all but black set",
         HT_Bitonal_Color_System,
         1,
         false,
         {{{1, 5, 0}, {3, 5, 0}, 1, {0xA0}, 1}, {{1, 4, 0}, {3, 4, 0}, 1, {0xC0}, 1}}},
        {"bits of another format: nothing", HT_Bitonal_Color_System, 2, false, {}},
        {"clip region: runs inside",
         HT_RGB_Color_System,
         0,
         true,
         {{{1, 5, 0}, {1, 5, 0}, 4, {red}, 0},
          {{3, 5, 0}, {3, 5, 0}, 4, {white}, 0},
          {{1, 4, 0}, {1, 4, 0}, 4, {white}, 0},
          {{3, 4, 0}, {3, 4, 0}, 4, {black}, 0}}},
    };
    for (const Image_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording_Device device;
        device.m_current_renderer_options.set_color_system(c.color_system);
        device.m_current_renderer_options.set_bitonal_format(c.format);
        HT_Palette palette;
        palette.set_entry(0, black);
        palette.set_entry(7, 0xFFF00000u);
        palette.set_entry(9, 0xFFF0F0F0u);
        for (std::int32_t i = 10; i < 256; ++i) {
            palette.set_entry(i, 0xFF808080u);
        }
        device.m_device_renderer_options.set_palette(palette);
        HT_Rendition rendition;
        if (c.clipped) {
            // An empty region whose answers come only from the scripted test.
            auto* region = new HT_Contour_Set_Data();
            hostctl::set_inside_test(*region, [](const HT_Point& p) { return p.x != 2.0f; });
            rendition.clip_region = region;
        }
        // Rows 16 bytes apart, which matches four words per row in pixels.
        const HT_Shared_Image image(3, 2, 1, pixels, 16);
        const HT_DCI_Point top_left{1, 5, 0};

        HD_Standard_Draw_DCI_Image(&device, &rendition, &top_left, &image);

        ASSERT_EQ(device.images.size(), c.expected.size());
        for (std::size_t k = 0; k < c.expected.size(); ++k) {
            SCOPED_TRACE(k);
            const Image_Call& got = device.images[k];
            const Image_Call& want = c.expected[k];
            EXPECT_EQ(got.p1.x, want.p1.x);
            EXPECT_EQ(got.p1.y, want.p1.y);
            EXPECT_EQ(got.p2.x, want.p2.x);
            EXPECT_EQ(got.p2.y, want.p2.y);
            EXPECT_EQ(got.row_bytes, want.row_bytes);
            EXPECT_EQ(got.values, want.values);
            EXPECT_EQ(got.format, want.format);
        }
    }
}

TEST_F(Drawing_Test, ImagesAreCutAtTheWindowAndNeedTheirPixels) {
    const std::uint32_t pixels[4] = {1, 2, 3, 4};
    Recording_Device device;
    const HT_Rendition rendition;
    // The first image has rows 8 bytes apart, two words per row.
    const HT_Shared_Image image(2, 2, 1, pixels, 8);
    const HT_Shared_Image no_pixels(2, 2, 1);
    // Rows 4 bytes apart are shorter than two 4-byte pixels, and that image draws nothing.
    const HT_Shared_Image short_rows(2, 2, 1, pixels, 4);
    // The window runs from -10 to 20 each way.
    const HT_DCI_Point right_edge{20, -9, 0};
    const HT_DCI_Point above{0, 21, 0};

    // At x 20 only the left column of the 2 x 2 image lies in the window; rows y -9 and -10 both
    // do, giving the two calls with values 1 and 3.
    HD_Standard_Draw_DCI_Image(&device, &rendition, &right_edge, &image);
    // At y 21 the first row lies above the window; only the second row, at y 20, is drawn with
    // both pixels 3 and 4.
    HD_Standard_Draw_DCI_Image(&device, &rendition, &above, &image);
    // An image without pixels gives no call, and neither does the image with short rows, so three
    // calls in all.
    HD_Standard_Draw_DCI_Image(&device, &rendition, &right_edge, &no_pixels);
    HD_Standard_Draw_DCI_Image(&device, &rendition, &right_edge, &short_rows);

    ASSERT_EQ(device.images.size(), 3u);
    EXPECT_EQ(device.images[0].p1.y, -9);
    EXPECT_EQ(device.images[0].values, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(device.images[1].p1.y, -10);
    EXPECT_EQ(device.images[1].values, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(device.images[2].p1.x, 0);
    EXPECT_EQ(device.images[2].p1.y, 20);
    EXPECT_EQ(device.images[2].values, (std::vector<std::uint32_t>{3, 4}));
}

TEST_F(Drawing_Test, BitonalImageOfAnotherFormatIsRecodedOnce) {
    // 10 x 2 pixels, rows 2 bytes apart; p1 bottom left, p2 top right.
    const std::uint8_t bits[4] = {0xF0, 0x40, 0x0F, 0x80};
    const HT_DCI_Point p1{0, 0, 0};
    const HT_DCI_Point p2{9, 1, 0};
    Recording_Device device;
    device.m_current_renderer_options.set_color_system(HT_Bitonal_Color_System);
    device.m_current_renderer_options.set_bitonal_format(3);
    device.hand_bitonal_back = true;
    const HT_Rendition rendition;

    // A 10-pixel row fills one byte and the top two bits of the next.
    HD_Standard_Draw_DCI_Bitonal_Image(&device, &rendition, &p1, &p2, 2, bits, 1);

    // Format 1 set bits are white, so format 3 sets the clear ones; data
    // row 0 is the row of y = 1.
    ASSERT_EQ(device.images.size(), 2u);
    EXPECT_EQ(device.images[0].p1.y, 1);
    // Data row 0 arrives first, at the top y of 1: F0 40 becomes 0F 80, set and clear bits
    // swapped, with the bits past the tenth pixel left clear.
    EXPECT_EQ(device.images[0].values, (std::vector<std::uint32_t>{0x0F, 0x80}));
    EXPECT_EQ(device.images[0].format, 3);
    EXPECT_EQ(device.images[1].p1.y, 0);
    // Data row 1 (0F 80) becomes F0 40 at y 0.
    EXPECT_EQ(device.images[1].values, (std::vector<std::uint32_t>{0xF0, 0x40}));
    // The original call plus the two handed back; the rows handed back in format 1 reach no action
    // again.
    EXPECT_EQ(hostctl::drawing_calls().size(), 3u) << "two handed back, recorded and not drawn again";
}


// ------------------------------------------------------------ long calls

// The program's check: counts its calls and answers true from the
// `stop_from`-th on (0: never).
std::int32_t g_checks = 0;
// The check's counter and threshold are globals because the host calls a plain function pointer.
std::int32_t g_stop_from = 0;
bool count_and_answer() {
    ++g_checks;
    // With stop_from 3 the first two calls answer false and every call from the third on answers
    // true.
    return g_stop_from != 0 && g_checks >= g_stop_from;
}

struct Long_Call_Case {
    const char* name;
    // Stored in the atomic handed to the host; in the case where it is 0 the check is never
    // called.
    std::uint32_t attention;
    std::int32_t stop_from;
    std::size_t dots;    // drawn of a 4 x 4 square, a line through 4 columns
    std::size_t images;  // rows drawn of a 3-row image
    std::int32_t checks;
};

// A check comes before each row or column; a true answer ends that call before the row is drawn,
// and the next call starts with its own check.
TEST_F(Drawing_Test, ALongCallEndsWhereTheProgramsCheckSaysSo) {
    const HT_DCI_Point square[4] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const HT_DCI_Point line[3] = {{0, 5, 0}, {3, 5, 0}, {3, 5, 0}};
    std::uint32_t pixels[6] = {};
    const HT_Shared_Image image(2, 3, 1, pixels, 8);
    const Long_Call_Case cases[] = {
        {"nothing asked: no check", 0, 0, 16 + 4, 3, 0},
        {"asked, never stopped: a check per row or column", 1, 0, 16 + 4, 3, 4 + 4 + 3},
        {"stopped at the third row", 1, 3, 8, 0, 3 + 1 + 1},
        {"stopped at once", 1, 1, 0, 0, 1 + 1 + 1},
    };
    for (const Long_Call_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording_Device device;
        const HT_Rendition rendition;
        std::atomic<std::uint32_t> attention{c.attention};
        // Reset for each case, so the counts of one case don't move the stop point of the next.
        g_checks = 0;
        g_stop_from = c.stop_from;
        hostctl::set_drawing_check(&attention, &count_and_answer);
        HD_Fill_2DI_Polygon(&device, &rendition, 4, square, 1, 1, false, false);
        HD_Fill_2DI_Polygon(&device, &rendition, 3, line, 1, 1, true, false);
        const HT_DCI_Point at{0, 10, 0};
        HD_Standard_Draw_DCI_Image(&device, &rendition, &at, &image);
        // Cleared so later code does not read the local atomic once it is gone.
        hostctl::set_drawing_check(nullptr, nullptr);
        EXPECT_EQ(device.dots.size(), c.dots);
        EXPECT_EQ(device.images.size(), c.images);
        EXPECT_EQ(g_checks, c.checks);
    }
}

TEST_F(Drawing_Test, EveryPolygonFillIsCounted) {
    // Five strip points give three triangles.
    const HT_DCI_Point strip[5] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}, {0, 8, 0}};
    Recording_Device device;
    const HT_Rendition rendition;
    const std::int64_t before = hostctl::polygon_fills();
    // Each triangle of the strip counts as a polygon fill, though none is recorded as a fill call.
    HD_Standard_Draw_DCI_Polytriangle(&device, &rendition, 5, strip);
    EXPECT_EQ(hostctl::polygon_fills() - before, 3);
    // A direct fill adds one more.
    HD_Fill_2DI_Polygon(&device, &rendition, 3, strip, 1, 1, false, false);
    EXPECT_EQ(hostctl::polygon_fills() - before, 4);
}

}  // namespace
