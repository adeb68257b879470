// The device's vector drawing actions: dots and their 4 x 4 form above
// 400 dpi, written into the page image upside down in the storage convention
// of each colour system; clearing the page image; triangle strips handed to
// the host's fill or standard routine; a cancelled page; unknown colour
// systems.
#include <atil_control.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "drawing_test.h"
#include "driver_test_environment.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

using drivertest::catch_host_error;
using Pixel = std::pair<std::int32_t, std::int32_t>;  // column, row
using Pixels = std::set<Pixel>;

constexpr std::uint32_t white_background = 0xFFFFFFFFu;
constexpr std::uint32_t black_background = 0xFF000000u;

class Vector_Actions : public drivertest::Drawing_Test {
public:
    // A page in the colour system's format with the given background.
    void start_page(HT_Color_System color_system, std::int32_t width, std::int32_t height,
                    std::uint32_t background = white_background) {
        // The background is set before the base class's start_page runs, so it is already in place
        // when that call starts the page.
        device->m_background_color = background;
        Drawing_Test::start_page(color_system, width, height);
    }

    // The pixels that are no longer zero.
    Pixels inked() const {
        Pixels pixels;
        // Both loops include their bound, so m_image_width and m_image_height are the last column
        // and row. A page started with width 9 has columns 0 to 9, and a dot at x = 9 lands in
        // column 9.
        for (std::int32_t y = 0; y <= device->m_image_height; ++y) {
            for (std::int32_t x = 0; x <= device->m_image_width; ++x) {
                // Any nonzero value counts as drawn. The clear test checks that a cleared page
                // reads zero in each of the three colour systems.
                if (pixel(x, y) != 0) {
                    pixels.insert({x, y});
                }
            }
        }
        return pixels;
    }
};

// A clip region whose inside is given by `inside`.
HT_Smart_Pointer<HT_Contour_Set_Data> clip_region(std::function<bool(const HT_Point&)> inside) {
    // The three points only give the contour a shape. Inside or outside is decided by the callback
    // installed next, which also lets a test record every point it is asked about.
    auto* region = new HT_Contour_Set_Data(std::vector<HT_Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, nullptr);
    hostctl::set_inside_test(*region, std::move(inside));
    // The tests later expect hostctl::references to read 1, so a drawing call must leave the count
    // held by this pointer unchanged.
    return HT_Smart_Pointer<HT_Contour_Set_Data>(region);
}

// Both corners are inclusive, so block(0, 6, 3, 9) holds 4 x 4 = 16 pixels.
Pixels block(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    Pixels pixels;
    for (std::int32_t y = y0; y <= y1; ++y) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            pixels.insert({x, y});
        }
    }
    return pixels;
}

// ------------------------------------------------------------ one dot

struct Dot_Case {
    const char* name;
    HT_DCI_Point point;
    Pixels expected;
};

// Device y counts upward and the page row is h - y. The inside case {3, 2} on a height of 6 lands
// in column 3, row 4. A dot with x outside 0..w or y outside 0..h writes nothing, and that
// includes the int32 extremes.
TEST_F(Vector_Actions, DotIsWrittenUpsideDownOrDroppedOutsideThePage) {
    constexpr std::int32_t w = 9;
    constexpr std::int32_t h = 6;
    const Dot_Case cases[] = {
        {"origin: last row", {0, 0, 0}, {{0, h}}},
        {"top right corner: last column of row 0", {w, h, 0}, {{w, 0}}},
        {"top left corner", {0, h, 0}, {{0, 0}}},
        {"bottom right corner", {w, 0, 0}, {{w, h}}},
        {"inside", {3, 2, 7}, {{3, h - 2}}},
        {"right of the page", {w + 1, 0, 0}, {}},
        {"below the page", {0, -1, 0}, {}},
        {"left of the page", {-1, 3, 0}, {}},
        {"above the page", {2, h + 1, 0}, {}},
        {"far outside", {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), 0}, {}},
    };
    for (const Dot_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_Index_Color_System, w, h);
        // This is cleared before each call so that the later check proves the drawing call itself
        // sets the current device.
        g_current_device = nullptr;
        HT_Rendition rendition;
        // Any nonzero index works here, because inked() only looks for pixels that are not zero.
        rendition.palette_index = 9;

        raster_plotter_draw_dci_dot(renderer(), &rendition, &c.point, nullptr);

        EXPECT_EQ(inked(), c.expected);
        EXPECT_EQ(g_current_device, device.get());
    }
}

struct Color_Case {
    const char* name;
    HT_Color_System color_system;
    std::uint32_t background;
    std::uint32_t color;  // the rendition's colour, or its palette index in the index colour system
    bool explicit_color;  // given as the explicit colour instead (the rendition's stays 0x7F7F7F / 0x7F)
    std::uint32_t stored;
};

// Index pages keep the low byte of the index or colour. RGB pages swap the red and blue bytes and
// keep alpha: 0xFF123456 (red 0x12, blue 0x56) is stored as 0xFF563412. Pure black and pure white
// are exchanged. A bitonal pixel is 0 when the colour equals the background and 1 otherwise. With
// a background of 0, white is ink.
TEST_F(Vector_Actions, DotIsStoredInTheConventionOfTheColourSystem) {
    const Color_Case cases[] = {
        {"index: low byte of the palette index", HT_Index_Color_System, white_background, 0x1207u, false, 0x07u},
        {"index: low byte of the explicit colour", HT_Index_Color_System, white_background, 0x1234u, true, 0x34u},
        {"RGB: red, green, blue, alpha", HT_RGB_Color_System, white_background, 0xFF123456u, false, 0xFF563412u},
        {"RGB: explicit colour", HT_RGB_Color_System, white_background, 0x80123456u, true, 0x80563412u},
        {"RGB: black stored as white", HT_RGB_Color_System, white_background, 0xFF000000u, false, 0xFFFFFFFFu},
        {"RGB: white stored as black", HT_RGB_Color_System, white_background, 0xFFFFFFFFu, false, 0xFF000000u},
        {"bitonal, white background: black is ink", HT_Bitonal_Color_System, white_background, 0xFF000000u, false, 1},
        {"bitonal, white background: white is paper", HT_Bitonal_Color_System, white_background, 0xFFFFFFFFu, false, 0},
        {"bitonal, white background: red is paper", HT_Bitonal_Color_System, white_background, 0xFFFF0000u, false, 0},
        {"bitonal, white background: explicit black", HT_Bitonal_Color_System, white_background, 0u, true, 1},
        {"bitonal, black background: black is paper", HT_Bitonal_Color_System, black_background, 0xFF000000u, false, 0},
        {"bitonal, black background: red is ink", HT_Bitonal_Color_System, black_background, 0xFFFF0000u, false, 1},
        {"bitonal, no background: white is ink", HT_Bitonal_Color_System, 0u, 0xFFFFFFFFu, false, 1},
    };
    for (const Color_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(c.color_system, 4, 3, c.background);
        const std::int64_t writes_before = atilctl::accepted_writes();
        HT_Rendition rendition;
        // With an explicit colour, the rendition gets 0xFF7F7F7F and 0x7F instead. The stored
        // value can then match the expectation only if the explicit colour wins.
        rendition.color = c.explicit_color ? 0xFF7F7F7Fu : c.color;
        rendition.palette_index = c.explicit_color ? 0x7Fu : c.color;
        const HT_DCI_Point point{1, 1, 0};

        raster_plotter_draw_dci_dot(renderer(), &rendition, &point, c.explicit_color ? &c.color : nullptr);

        // Point {1, 1} on a page of height value 3 lands in row 3 - 1 = 2.
        EXPECT_EQ(pixel(1, 2), c.stored);
        // Each dot counts as exactly one accepted write.
        EXPECT_EQ(atilctl::accepted_writes() - writes_before, 1);
    }
}

TEST_F(Vector_Actions, DotOutsideTheClipRegionIsDropped) {
    start_page(HT_Index_Color_System, 8, 8);
    std::vector<HT_Point> tested;
    HT_Rendition rendition;
    rendition.palette_index = 5;
    // The callback records every point it is asked about and calls a point inside only when x is
    // 2. The inside dot {2, 3} then lands in column 2, row 8 - 3 = 5.
    rendition.clip_region = clip_region([&](const HT_Point& p) {
        tested.push_back(p);
        return p.x == 2.0f;
    });
    const HT_DCI_Point inside{2, 3, 4};
    const HT_DCI_Point outside{3, 3, 4};
    const HT_DCI_Point off_page{9, 3, 4};

    raster_plotter_draw_dci_dot(renderer(), &rendition, &inside, nullptr);
    raster_plotter_draw_dci_dot(renderer(), &rendition, &outside, nullptr);
    raster_plotter_draw_dci_dot(renderer(), &rendition, &off_page, nullptr);

    EXPECT_EQ(inked(), (Pixels{{2, 5}}));
    // The dot off the page is dropped before the clip test; the point is
    // tested as it is, z included.
    ASSERT_EQ(tested.size(), 2u);
    EXPECT_EQ(tested[0].x, 2.0f);
    EXPECT_EQ(tested[0].y, 3.0f);
    EXPECT_EQ(tested[0].z, 4.0f);
    // The drawing calls took no lasting reference on the clip region.
    EXPECT_EQ(hostctl::references(rendition.clip_region.get()), 1);
}

// ------------------------------------------------------------ the 4 x 4 dot

struct Block_Case {
    const char* name;
    HT_DCI_Point point;
    Pixels expected;
};

// The block covers columns x - 1 to x + 2 and rows r - 2 to r + 1, where r = h - y. For {5, 8}, r
// = 8, so the block spans columns 4..7 and rows 6..9. Near an edge the block is shifted inside
// rather than cut, so x = 0 gives columns 0..3. Coordinates far out, including the int32 extremes,
// land against the nearest edge.
TEST_F(Vector_Actions, BlockDotSpansTheDotAndIsPushedInsideAtTheEdges) {
    constexpr std::int32_t w = 20;
    constexpr std::int32_t h = 16;
    const Block_Case cases[] = {
        {"x = 0", {0, 8, 0}, block(0, 6, 3, 9)},
        {"x = width", {w, 8, 0}, block(w - 3, 6, w, 9)},
        {"x = 5", {5, 8, 0}, block(4, 6, 7, 9)},
        {"x = -10", {-10, 8, 0}, block(0, 6, 3, 9)},
        {"y = 0", {5, 0, 0}, block(4, h - 3, 7, h)},
        {"y = height", {5, h, 0}, block(4, 0, 7, 3)},
        {"far below", {5, -50, 0}, block(4, h - 3, 7, h)},
        {"far above and right", {1000, 1000, 0}, block(w - 3, 0, w, 3)},
        {"extreme coordinates",
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 0},
         block(w - 3, h - 3, w, h)},
    };
    for (const Block_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_Index_Color_System, w, h);
        // This is cleared so the check after the call shows that the 4 x 4 dot sets the current
        // device too.
        g_current_device = nullptr;
        HT_Rendition rendition;
        rendition.palette_index = 3;

        raster_plotter_draw_over400dpi_dci_dot(renderer(), &rendition, &c.point, nullptr);

        EXPECT_EQ(inked(), c.expected);
        EXPECT_EQ(g_current_device, device.get());
    }
}

TEST_F(Vector_Actions, BlockDotWritesOnlyThePixelsInsideTheClipRegion) {
    constexpr std::int32_t h = 16;
    start_page(HT_RGB_Color_System, 20, h);
    HT_Rendition rendition;
    // RGB storage swaps red and blue, so 0xFF102030 reads back as 0xFF302010.
    rendition.color = 0xFF102030u;
    // Only the dot's own point lies inside.
    rendition.clip_region = clip_region([](const HT_Point& p) { return p.x == 5.0f && p.y == 8.0f && p.z == 2.0f; });
    const HT_DCI_Point point{5, 8, 2};

    raster_plotter_draw_over400dpi_dci_dot(renderer(), &rendition, &point, nullptr);

    // Only the dot's own point passes the clip test, so just one of the 16 block pixels is
    // written, at column 5, row 16 - 8 = 8.
    EXPECT_EQ(inked(), (Pixels{{5, h - 8}}));
    EXPECT_EQ(pixel(5, h - 8), 0xFF302010u);
    // Each of the 16 block pixels is tested once, including the pixels that end up outside.
    EXPECT_EQ(hostctl::inside_tests(*rendition.clip_region), 16);
    EXPECT_EQ(hostctl::references(rendition.clip_region.get()), 1);
}

struct Clipped_Block_Case {
    const char* name;
    HT_DCI_Point point;
    Pixel dot_pixel;
    std::set<std::pair<float, float>> tested;  // device x, y of the 16 clip tests
};

// The clip test of each block pixel is made at the pixel's own device point,
// which lies away from its page row except in the page's middle row.
TEST_F(Vector_Actions, BlockDotTestsTheClipAtEachPixelsDevicePoint) {
    constexpr std::int32_t h = 16;
    // This builds the 4 x 4 grid of device points with x from x0 to x0 + 3 and y from y0 to y0 +
    // 3, which is what the block's clip tests are expected to visit.
    const auto points = [](float x0, float y0) {
        std::set<std::pair<float, float>> points;
        for (float x = x0; x < x0 + 4; ++x) {
            for (float y = y0; y < y0 + 4; ++y) {
                points.insert({x, y});
            }
        }
        return points;
    };
    // Near the bottom the block spans rows 11 to 14 (device y 5 down to 2),
    // near the top rows 1 to 4 (device y 15 down to 12).
    const Clipped_Block_Case cases[] = {
        {"near the bottom", {5, 3, 2}, {5, 13}, points(4, 2)},
        {"near the top", {12, 13, 2}, {12, 3}, points(11, 12)},
    };
    for (const Clipped_Block_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_Index_Color_System, 20, h);
        HT_Rendition rendition;
        rendition.palette_index = 3;
        std::set<std::pair<float, float>> tested;
        // The point is copied into a local so the callback, which captures by reference, compares
        // against a value that lives for the whole iteration.
        const HT_DCI_Point point = c.point;
        // Only the dot's own point lies inside.
        rendition.clip_region = clip_region([&](const HT_Point& p) {
            tested.insert({p.x, p.y});
            return p.x == static_cast<float>(point.x) && p.y == static_cast<float>(point.y) && p.z == 2.0f;
        });

        raster_plotter_draw_over400dpi_dci_dot(renderer(), &rendition, &c.point, nullptr);

        EXPECT_EQ(inked(), Pixels{c.dot_pixel});
        EXPECT_EQ(pixel(c.dot_pixel.first, c.dot_pixel.second), 3u);
        EXPECT_EQ(tested, c.tested);
    }
}

struct Small_Page_Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    HT_DCI_Point point;
    Pixels expected;
};

TEST_F(Vector_Actions, BlockDotOnAPageSmallerThanTheBlockStaysInside) {
    const Small_Page_Case cases[] = {
        {"2 x 2 page", 1, 1, {0, 0, 0}, block(0, 0, 1, 1)},
        {"1 x 1 page", 0, 0, {5, -5, 0}, block(0, 0, 0, 0)},
        {"3 x 6 page, bottom", 2, 5, {1, 0, 0}, block(0, 2, 2, 5)},
        {"6 x 3 page, right", 5, 2, {5, 1, 0}, block(2, 0, 5, 2)},
    };
    for (const Small_Page_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_Bitonal_Color_System, c.width, c.height);
        HT_Rendition rendition;
        // Black on the default white background is bitonal ink, so every covered pixel reads 1.
        rendition.color = 0xFF000000u;

        raster_plotter_draw_over400dpi_dci_dot(renderer(), &rendition, &c.point, nullptr);

        EXPECT_EQ(inked(), c.expected);
    }
}

// ------------------------------------------------------------ unknown colour systems

struct Refusal_Case {
    const char* name;
    void (*draw)(RASTER_Driver& device, const HT_Rendition& rendition);
    const char16_t* where;  // null: nothing thrown
};

// A dot off the page is dropped before the colour system is looked at, so it raises no error. The
// 4 x 4 dot is always pushed onto the page, so even a point at x = -1 is refused. In every case
// nothing is written, and the current device is still set.
TEST_F(Vector_Actions, UnknownColourSystemIsRefusedBeforeAnythingIsWritten) {
    use_plugin();
    const Refusal_Case cases[] = {
        {"dot",
         [](RASTER_Driver& d, const HT_Rendition& r) {
             const HT_DCI_Point point{1, 1, 0};
             raster_plotter_draw_dci_dot(&d, &r, &point, nullptr);
         },
         u"raster_plotter_draw_dci_dot"},
        {"dot off the page",
         [](RASTER_Driver& d, const HT_Rendition& r) {
             const HT_DCI_Point point{-1, 1, 0};
             raster_plotter_draw_dci_dot(&d, &r, &point, nullptr);
         },
         nullptr},
        {"4 x 4 dot",
         [](RASTER_Driver& d, const HT_Rendition& r) {
             const HT_DCI_Point point{-1, 1, 0};
             raster_plotter_draw_over400dpi_dci_dot(&d, &r, &point, nullptr);
         },
         u"raster_plotter_draw_over400dpi_dci_dot"},
        {"clear", [](RASTER_Driver& d, const HT_Rendition&) { raster_plotter_clear_drawing_buffer(&d); },
         u"raster_plotter_clear_drawing_buffer"},
    };
    for (const Refusal_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_Index_Color_System, 4, 4);
        // The colour system is changed only after start_page, so the page image already exists in
        // the index format when drawing is attempted.
        device->m_color_system = 3;
        const std::int64_t writes_before = atilctl::accepted_writes();
        g_current_device = nullptr;
        const HT_Rendition rendition;

        const auto error = catch_host_error([&] { c.draw(*device, rendition); });

        EXPECT_EQ(g_current_device, device.get());
        // A refusal happens before any write, so the count of accepted writes does not move.
        EXPECT_EQ(atilctl::accepted_writes(), writes_before);
        if (c.where == nullptr) {
            EXPECT_FALSE(error.thrown);
            continue;
        }
        ASSERT_TRUE(error.thrown);
        EXPECT_EQ(error.severity, HT_Severe_Error::severity);
        EXPECT_EQ(error.number, 102);
        EXPECT_EQ(error.where, c.where);
        EXPECT_EQ(error.what, u"Invalid color system or palette depth");
        EXPECT_EQ(error.revision, u"$Workfile: rasterdraw.cpp $ $Revision: 33 $");
        EXPECT_EQ(error.module, resource_library());
    }
}

// ------------------------------------------------------------ clear

TEST_F(Vector_Actions, ClearReturnsThePageToItsFillInEachColourSystem) {
    // One loop pass runs for each colour system, each on a freshly started page.
    for (const HT_Color_System color_system : {HT_Index_Color_System, HT_RGB_Color_System, HT_Bitonal_Color_System}) {
        SCOPED_TRACE(color_system);
        start_page(color_system, 5, 4);
        HT_Rendition rendition;
        rendition.color = 0xFF000000u;
        rendition.palette_index = 7;
        const HT_DCI_Point point{2, 2, 0};
        // A 4 x 4 dot gives some nonzero pixels in each system: index 7, black stored as white in
        // RGB, and black as ink on a bitonal page. The clear therefore has something to undo.
        raster_plotter_draw_over400dpi_dci_dot(renderer(), &rendition, &point, nullptr);
        ASSERT_FALSE(inked().empty());
        g_current_device = nullptr;

        raster_plotter_clear_drawing_buffer(renderer());

        EXPECT_TRUE(inked().empty());
        // Clearing zeroes the pixels but keeps the page image. This differs from a cancelled page,
        // where the image is released.
        EXPECT_TRUE(device->m_page_image.has_image());
        EXPECT_EQ(g_current_device, device.get());
    }
}

// ------------------------------------------------------------ triangle strips

struct Strip_Case {
    const char* name;
    std::vector<HT_DCI_Point> points;
    std::int32_t resolution;
    float line_weight;
    std::int32_t width;      // edge width of every fill
    std::vector<bool> wide;  // the flag of each triangle, in order
};

// Triangle k of a strip of n points uses points k, k + 1 and k + 2, so n points give n - 2 fills.
// The edge width is resolution / 10 times the weight, rounded up to at least 1. A weight of 0, a
// negative weight or NaN counts as 1, and the result saturates at int32 max. The outline flag is
// set when a triangle is wider than it is high.
TEST_F(Vector_Actions, StripIsFilledTriangleByTriangle) {
    const float infinity = std::numeric_limits<float>::infinity();
    const std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
    const std::vector<HT_DCI_Point> five{{0, 0, 0}, {10, 1, 0}, {1, 20, 0}, {30, 21, 0}, {2, 22, 0}};
    const std::vector<HT_DCI_Point> wide{{0, 0, 0}, {10, 0, 0}, {5, 3, 0}};
    const std::vector<HT_DCI_Point> square{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    const Strip_Case cases[] = {
        {"two points: nothing", {{0, 0, 0}, {5, 5, 0}}, 300, 0.0f, 0, {}},
        {"five points: three triangles", five, 300, 0.0f, 30, {false, true, true}},
        {"wider than high", wide, 300, 0.0f, 30, {true}},
        {"as wide as high", square, 300, 0.0f, 30, {false}},
        {"weight 0.25 at 600 dpi", wide, 600, 0.25f, 15, {true}},
        {"weight 0.01 at 300 dpi", wide, 300, 0.01f, 1, {true}},
        {"negative weight counts as 1", wide, 300, -2.0f, 30, {true}},
        {"no weight: NaN counts as 1", wide, 300, std::nanf(""), 30, {true}},
        {"infinite weight", wide, 600, infinity, int32_max, {true}},
        {"huge weight", wide, 600, 1e30f, int32_max, {true}},
        {"no resolution", wide, 0, infinity, 1, {true}},
    };
    for (const Strip_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Host calls are recorded from this mark on. The resolution is set afterwards on the
        // running page.
        mark_calls();
        device->m_resolution = c.resolution;
        g_current_device = nullptr;
        HT_Rendition rendition;
        rendition.line_weight = c.line_weight;

        raster_plotter_draw_dci_polytriangle(renderer(), &rendition, static_cast<std::int32_t>(c.points.size()),
                                             c.points.data());

        EXPECT_EQ(g_current_device, device.get());
        const auto calls = calls_since_mark();
        ASSERT_EQ(calls.size(), c.wide.size());
        for (std::size_t k = 0; k < calls.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(calls[k].routine, "HD_Fill_2DI_Polygon");
            EXPECT_EQ(calls[k].renderer, renderer());
            EXPECT_EQ(calls[k].rendition, &rendition);
            ASSERT_EQ(calls[k].count, 3);
            ASSERT_EQ(calls[k].points.size(), 3u);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(calls[k].points[i].x, c.points[k + i].x);
                EXPECT_EQ(calls[k].points[i].y, c.points[k + i].y);
            }
            // Every fill uses mode 1 and no smoothing, whatever the input.
            EXPECT_EQ(calls[k].mode, 1);
            EXPECT_EQ(calls[k].width, c.width);
            EXPECT_EQ(calls[k].outline, c.wide[k]);
            EXPECT_FALSE(calls[k].smooth);
        }
    }
}

// A clip region or a face pattern sends the whole strip to the host's standard routine in one
// call, with the count and the points passed through unchanged.
TEST_F(Vector_Actions, ClippedOrPatternStripGoesWholeToTheHost) {
    const std::vector<HT_DCI_Point> points{{0, 0, 0}, {10, 1, 0}, {1, 20, 0}, {30, 21, 0}};
    for (const bool clipped : {true, false}) {
        SCOPED_TRACE(clipped ? "clip region" : "face pattern 64");
        mark_calls();
        HT_Rendition rendition;
        if (clipped) {
            rendition.clip_region = clip_region([](const HT_Point&) { return true; });
        } else {
            rendition.face_pattern = 64;
        }

        raster_plotter_draw_dci_polytriangle(renderer(), &rendition, 4, points.data());

        const auto calls = calls_since_mark();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].routine, "HD_Standard_Draw_DCI_Polytriangle");
        EXPECT_EQ(calls[0].renderer, renderer());
        EXPECT_EQ(calls[0].rendition, &rendition);
        EXPECT_EQ(calls[0].count, 4);
        ASSERT_EQ(calls[0].points.size(), 4u);
        EXPECT_EQ(calls[0].points[3].x, 30);
    }
}

// ------------------------------------------------------------ a cancelled page

struct Cancel_Case {
    const char* name;
    void (*draw)(HT_Renderer_Data* renderer, const HT_Rendition& rendition);
};

// On a cancelled page, the first drawing action asks the progress object once, with 0. It then
// releases the page image, so no image stays alive. Nothing is written and no host routine is
// called, including for the strip.
TEST_F(Vector_Actions, CancelReleasesThePageImageAndDrawsNothing) {
    const Cancel_Case cases[] = {
        {"dot",
         [](HT_Renderer_Data* r, const HT_Rendition& rendition) {
             const HT_DCI_Point point{1, 1, 0};
             raster_plotter_draw_dci_dot(r, &rendition, &point, nullptr);
         }},
        {"4 x 4 dot",
         [](HT_Renderer_Data* r, const HT_Rendition& rendition) {
             const HT_DCI_Point point{1, 1, 0};
             raster_plotter_draw_over400dpi_dci_dot(r, &rendition, &point, nullptr);
         }},
        {"strip",
         [](HT_Renderer_Data* r, const HT_Rendition& rendition) {
             const HT_DCI_Point points[] = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}};
             raster_plotter_draw_dci_polytriangle(r, &rendition, 3, points);
         }},
    };
    for (const Cancel_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_RGB_Color_System, 6, 6);
        mark_calls();
        const std::int64_t writes_before = atilctl::accepted_writes();
        hostctl::Scripted_Plot_Progress progress;
        // The scripted progress makes the page report a cancel. The progress object is local, so
        // it must be detached again before the iteration ends.
        progress.cancel_at(1);
        device->m_plot_progress = &progress;
        g_current_device = nullptr;
        HT_Rendition rendition;
        rendition.color = 0xFF000000u;

        c.draw(renderer(), rendition);

        EXPECT_EQ(g_current_device, device.get());
        // The first action asks the progress object exactly once, with 0, before it gives up.
        EXPECT_EQ(progress.queries(), std::vector<std::int32_t>{0});
        EXPECT_FALSE(device->m_page_image.has_image());
        EXPECT_EQ(atilctl::live_images(), 0);

        // Later actions see the cancel again; the clear action has no cancel
        // test and finds no image.
        c.draw(renderer(), rendition);
        raster_plotter_clear_drawing_buffer(renderer());

        // The first and second actions each make one cancel query, giving 2. The clear adds none.
        EXPECT_EQ(progress.cancel_queries(), 2);
        EXPECT_EQ(atilctl::accepted_writes(), writes_before);
        EXPECT_TRUE(calls_since_mark().empty());
        // The pointer is cleared because progress goes out of scope at the end of the iteration.
        device->m_plot_progress = nullptr;
    }
}

// When no cancel is reported, the dot is drawn after a single query. Point {1, 1} lands in row 6 -
// 1 = 5.
TEST_F(Vector_Actions, RunningPageIsAskedOnceAndDrawnOn) {
    start_page(HT_Index_Color_System, 6, 6);
    hostctl::Scripted_Plot_Progress progress;
    device->m_plot_progress = &progress;
    HT_Rendition rendition;
    rendition.palette_index = 4;
    const HT_DCI_Point point{1, 1, 0};

    raster_plotter_draw_dci_dot(renderer(), &rendition, &point, nullptr);

    EXPECT_EQ(progress.queries(), std::vector<std::int32_t>{0});
    EXPECT_EQ(inked(), (Pixels{{1, 5}}));
    device->m_plot_progress = nullptr;
}

}  // namespace
