// The host renderer: each drawing call reaches the action the device
// installed, with the host's arguments; images of a kind the device draws no
// action for arrive converted into a kind it does.
#include <gtest/gtest.h>
#include <heidi.h>
#include <host_control.h>
#include <ism_picture_source.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

#include "renderer_calls.h"

namespace {

using cadhost::plot::Host_Color;

// One call of an action of the recording device.
struct Action_Call {
    // The name of the action that recorded the call; the tests compare it against "clear", "dot",
    // "polytriangle", "rgb32", "index8", "bitonal" or "dci_image".
    std::string action;
    HT_Rendition rendition;
    std::vector<HT_DCI_Point> points;  // dots: the point; strips: all; images: p1, p2
    // True only when the dot action was handed a non-null colour pointer; the vector test expects
    // false, so the colour must arrive in the rendition instead.
    bool explicit_color = false;
    // The row stride the image action was handed, in bytes; it also sizes how many pixels the
    // action copies.
    std::int32_t row_bytes = 0;
    std::vector<std::uint32_t> pixels;  // 32-bit pixels, or the bytes of 8-bit and 1-bit images
    // The bitonal format handed to the bitonal action; every other action leaves it 0.
    HT_Bitonal_Format format = 0;
    std::int32_t image_format = 0;  // strip-fed images: the shared image's format code,
    std::int32_t image_width = 0;   // its size
    std::int32_t image_height = 0;
    std::uint8_t transparent = 0;  // and its source's transparency byte
};

// A device whose actions record what they are handed.
class Recording_Device : public HT_Renderer_Data {
public:
    // Without the standard actions, the device has only what the install methods add. A call with
    // no installed action then either falls to the host's standard routine or is noted and
    // skipped, as the last tests show.
    Recording_Device() { set_standard_actions(false); }

    void install_vector_actions() {
        m_actions.clear_drawing_buffer = {this, clear, nullptr, 1};
        m_actions.draw_dci_dot = {this, dot, nullptr, 1};
        m_actions.draw_dci_polytriangle = {this, polytriangle, nullptr, 1};
    }
    void install_rgb32() { m_actions.draw_rgb32_image = {this, rgb32, nullptr, 1}; }
    void install_index8() { m_actions.draw_index8_image = {this, index8, nullptr, 1}; }
    void install_bitonal() { m_actions.draw_dci_bitonal_image = {this, bitonal, nullptr, 1}; }
    void install_image_entry() { m_actions.draw_dci_image = {this, dci_image, nullptr, 1}; }

    std::vector<Action_Call> calls;

    // The first row of the strip-fed image's source, fetched as 32-bit pixels.
    std::vector<std::uint32_t> first_row;

private:
    // Casts the renderer an action receives back to the recording device, so each static action
    // can append to that device's calls.
    static Recording_Device& of(HT_Renderer_Data* renderer) { return *static_cast<Recording_Device*>(renderer); }
    static void clear(HT_Renderer_Data* r) { of(r).calls.push_back({"clear", {}, {}, false, 0, {}, 0}); }
    static void dot(HT_Renderer_Data* r, const HT_Rendition* rendition, const HT_DCI_Point* point,
                    const std::uint32_t* color) {
        of(r).calls.push_back({"dot", *rendition, {*point}, color != nullptr, 0, {}, 0});
    }
    static void polytriangle(HT_Renderer_Data* r, const HT_Rendition* rendition, std::int32_t count,
                             const HT_DCI_Point* points) {
        of(r).calls.push_back({"polytriangle", *rendition, {points, points + count}, false, 0, {}, 0});
    }
    static void rgb32(HT_Renderer_Data* r, const HT_Rendition* rendition, const HT_DCI_Point* p1,
                      const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint32_t* pixels) {
        // The rows run from p1 (the top) down to p2, so there are p1.y - p2.y + 1 of them. For an
        // image at (10, 20) two rows high, p2.y is 19, which gives 2 rows; a row_bytes of 8 gives
        // 2 pixels per row, so 4 pixels are copied.
        const std::size_t count = static_cast<std::size_t>(row_bytes / 4) * static_cast<std::size_t>(p1->y - p2->y + 1);
        of(r).calls.push_back({"rgb32", *rendition, {*p1, *p2}, false, row_bytes, {pixels, pixels + count}, 0});
    }
    static void index8(HT_Renderer_Data* r, const HT_Rendition* rendition, const HT_DCI_Point* p1,
                       const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint8_t* pixels) {
        // One byte per pixel, so the byte count is row_bytes times the rows; each byte is widened
        // into a 32-bit entry of pixels.
        const std::size_t count = static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(p1->y - p2->y + 1);
        of(r).calls.push_back({"index8", *rendition, {*p1, *p2}, false, row_bytes, {pixels, pixels + count}, 0});
    }
    static void bitonal(HT_Renderer_Data* r, const HT_Rendition* rendition, const HT_DCI_Point* p1,
                        const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint8_t* pixels,
                        HT_Bitonal_Format format) {
        // Bits are packed into bytes, so the count is again row_bytes times the rows; ten one-bit
        // pixels per row need 2 bytes, and 2 rows give 4.
        const std::size_t count = static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(p1->y - p2->y + 1);
        of(r).calls.push_back({"bitonal", *rendition, {*p1, *p2}, false, row_bytes, {pixels, pixels + count}, format});
    }
    static void dci_image(HT_Renderer_Data* r, const HT_Rendition* rendition, const HT_DCI_Point* point,
                          const HT_Shared_Image* image) {
        // Only the point is handed over; the image's format, size and source are read from the
        // shared image itself.
        Action_Call call{"dci_image", *rendition, {*point}, false, 0, {}, 0};
        call.image_format = image->get_format();
        call.image_width = image->get_width();
        call.image_height = image->get_height();
        Ism_Image_Source* source = image->get_ism_source();
        if (source != nullptr) {
            call.transparent = source->transparent;
            // Fetch the top row as RGB pixels, as the device's strip-fed action would.
            Ism_Image_Request request{};
            // A rectangle one row tall at y1, the source's top row; both strip fields carry it.
            const std::int32_t rect[4] = {source->x0, source->y1, source->x1, source->y1};
            std::copy(std::begin(rect), std::end(rect), request.strip);
            std::copy(std::begin(rect), std::end(rect), request.strip_again);
            request.pixel_kind = 3;
            request.bits_per_pixel = 32;
            Ism_Image_Strip* strip = source->fetch(&request, source->user_data, &source->context);
            if (strip != nullptr) {
                // Inclusive bounds: a source from x0 to x1 yields x1 - x0 + 1 pixels of 4 bytes
                // each.
                for (std::int32_t x = 0; x <= source->x1 - source->x0; ++x) {
                    const std::uint8_t* p = strip->pixels + 4 * x;
                    // Byte 3 goes on top and bytes 0, 1 and 2 go below it, so the row compares
                    // directly with the picture's 32-bit values.
                    of(r).first_row.push_back(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 |
                                              std::uint32_t{p[1]} << 8 | p[2]);
                }
                // The strip goes back through the source's own release with the same user data and
                // context the fetch used.
                source->release(strip, source->user_data, source->context);
            }
        }
        // The call is recorded whether or not there was a source; without one, transparent and
        // first_row stay empty or zero.
        of(r).calls.push_back(call);
    }
};

class Host_Renderer_Test : public ::testing::Test {
protected:
    // Clears the host's recorded state, including the drawing calls that the standard-routine test
    // reads.
    void SetUp() override { hostctl::reset(); }

    void draw(const cadhost::plot::Drawing_Call& call) {
        // A fresh renderer for each call over the same device, plot and notes, so recorded calls
        // and notes build up across draws within one test.
        cadhost::Host_Renderer renderer(device, plot, notes);
        renderer.draw(call);
    }

    // An image at (10, 20) of the given kind and values, two pixels wide.
    static cadhost::plot::Image_Call image(cadhost::plot::Pixel_Kind kind, std::vector<std::uint32_t> values) {
        cadhost::plot::Image_Call call;
        call.kind = kind;
        call.at = {10, 20};
        call.pixels.width = 2;
        // Two pixels per row, so four values make a 2 x 2 image.
        call.pixels.height = static_cast<std::int32_t>(values.size() / 2);
        call.pixels.values = std::move(values);
        return call;
    }

    // Entry 0 white, 1 red, 2 dark grey, 3 blue; the others black.
    void use_index_palette() {
        HT_Palette palette;
        palette.set_entry(0, 0xFFFFFFFFu);
        palette.set_entry(1, 0xFFFF0000u);
        palette.set_entry(2, 0xFF404040u);
        palette.set_entry(3, 0xFF0000FFu);
        // The palette is set on the device options and the index colour system on the current
        // options; the index tests need both.
        device.m_device_renderer_options.set_palette(palette);
        device.m_current_renderer_options.set_color_system(HT_Index_Color_System);
    }

    Recording_Device device;
    cadhost::plot::Plot_File plot;
    std::ostringstream notes;
};

// Three draws yield four calls, because each of the dots call's two points becomes its own dot
// call: (1, 2) and then (3, 4).
TEST_F(Host_Renderer_Test, VectorCallsReachTheirActionsWithTheHostsArguments) {
    device.install_vector_actions();
    draw(cadhost::plot::Clear_Call{});
    draw(cadhost::plot::Dots_Call{0xFF123456u, {{1, 2}, {3, 4}}});
    draw(cadhost::plot::Triangle_Strip_Call{0xFF00FF00u, 0.25, {{0, 0}, {9, 0}, {0, 9}, {9, 9}}});

    ASSERT_EQ(device.calls.size(), 4u);
    EXPECT_EQ(device.calls[0].action, "clear");
    EXPECT_EQ(device.calls[1].action, "dot");
    EXPECT_EQ(device.calls[1].rendition.color, 0xFF123456u);
    EXPECT_FALSE(device.calls[1].explicit_color);
    EXPECT_EQ(device.calls[2].points[0].x, 3);
    EXPECT_EQ(device.calls[2].points[0].y, 4);
    EXPECT_EQ(device.calls[3].action, "polytriangle");
    EXPECT_EQ(device.calls[3].rendition.color, 0xFF00FF00u);
    EXPECT_EQ(device.calls[3].rendition.line_weight, 0.25f);
    ASSERT_EQ(device.calls[3].points.size(), 4u);
    EXPECT_EQ(device.calls[3].points[3].x, 9);
    EXPECT_EQ(device.calls[3].points[3].y, 9);
    // No note is written, since every call found its action.
    EXPECT_TRUE(notes.str().empty());
}

// 0xF01010 lies nearest red (entry 1), and 0x3A3A3A lies nearest 0x404040 (entry 2).
TEST_F(Host_Renderer_Test, IndexDevicesGetTheNearestPaletteEntryOfAColour) {
    device.install_vector_actions();
    use_index_palette();
    draw(cadhost::plot::Dots_Call{0xFFF01010u, {{0, 0}}});
    draw(cadhost::plot::Dots_Call{0xFF3A3A3Au, {{0, 0}}});
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(device.calls[0].rendition.palette_index, 1u);
    EXPECT_EQ(device.calls[1].rendition.palette_index, 2u);
}

TEST_F(Host_Renderer_Test, WithoutAPolytriangleActionTheHostsStandardRoutineDrawsTheStrip) {
    // No action is installed, so the strip goes to the host routine recorded by hostctl rather
    // than to the device.
    draw(cadhost::plot::Triangle_Strip_Call{0xFF000000u, 0.0, {{0, 0}, {9, 0}, {0, 9}}});
    EXPECT_TRUE(device.calls.empty());
    const auto calls = hostctl::drawing_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].routine, "HD_Standard_Draw_DCI_Polytriangle");
    EXPECT_EQ(calls[0].count, 3);
}

// p1 is the image's point; p2 lies width - 1 to the right and height - 1 below: (11, 19). A row of
// 2 pixels is 8 bytes.
TEST_F(Host_Renderer_Test, ImagesOfTheDevicesKindArriveAsGivenTopRowAtTheirPoint) {
    device.install_rgb32();
    draw(image(cadhost::plot::Pixel_Kind::rgb32, {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu}));
    ASSERT_EQ(device.calls.size(), 1u);
    const Action_Call& call = device.calls[0];
    EXPECT_EQ(call.action, "rgb32");
    EXPECT_EQ(call.points[0].x, 10);
    EXPECT_EQ(call.points[0].y, 20);
    EXPECT_EQ(call.points[1].x, 11);
    EXPECT_EQ(call.points[1].y, 19);
    EXPECT_EQ(call.row_bytes, 8);
    EXPECT_EQ(call.pixels, (std::vector<std::uint32_t>{0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu}));
}

TEST_F(Host_Renderer_Test, EightBitImagesTakeTheirPaletteColoursOnA32BitDevice) {
    device.install_rgb32();
    // Indices 2 and 200 lie beyond the two-entry palette, so they map to greys 0x020202 and
    // 0xC8C8C8.
    cadhost::plot::Image_Call call = image(cadhost::plot::Pixel_Kind::index8, {0, 1, 2, 200});
    call.palette = {0xFFFFFFFFu, 0xFFFF0000u};
    draw(call);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].action, "rgb32");
    // Beyond the palette an index is the grey of its value.
    EXPECT_EQ(device.calls[0].pixels, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFFFF0000u, 0xFF020202u, 0xFFC8C8C8u}));
}

// 0xE00000 maps to red (1), 0x0000C0 to blue (3) and 0x505050 to dark grey (2).
TEST_F(Host_Renderer_Test, ThirtyTwoBitImagesTakeTheNearestIndexOnAnIndexDevice) {
    device.install_index8();
    use_index_palette();
    draw(image(cadhost::plot::Pixel_Kind::rgb32, {0xFFFFFFFFu, 0xFFE00000u, 0xFF0000C0u, 0xFF505050u}));
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].action, "index8");
    EXPECT_EQ(device.calls[0].row_bytes, 2);
    EXPECT_EQ(device.calls[0].pixels, (std::vector<std::uint32_t>{0, 1, 3, 2}));
}

TEST_F(Host_Renderer_Test, BitonalImagesArePackedHighBitFirstInTheRenderersFormat) {
    device.install_bitonal();
    // The renderer's bitonal format must reach the action unchanged.
    device.m_current_renderer_options.set_bitonal_format(3);
    cadhost::plot::Image_Call call;
    call.kind = cadhost::plot::Pixel_Kind::bits1;
    call.at = {0, 1};
    call.pixels.width = 10;
    call.pixels.height = 2;
    call.pixels.values = {1, 0, 0, 0, 0, 0, 0, 1, 1, 0, /**/ 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    draw(call);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].row_bytes, 2);
    EXPECT_EQ(device.calls[0].format, 3);
    // Row one, 10000001 then 10, gives 0x81 and 0x80. Row two, 01000000 then 01, gives 0x40 and
    // 0x40.
    EXPECT_EQ(device.calls[0].pixels, (std::vector<std::uint32_t>{0x81, 0x80, 0x40, 0x40}));

    // Colours become ink where they are dark.
    device.calls.clear();
    // Black and 0x7F7F7F become ink, while white and 0x808080 do not. Each 2-pixel row packs as
    // 10, which is 0x80.
    draw(image(cadhost::plot::Pixel_Kind::rgb32, {0xFF000000u, 0xFFFFFFFFu, 0xFF7F7F7Fu, 0xFF808080u}));
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].pixels, (std::vector<std::uint32_t>{0x80, 0x80}));
}

TEST_F(Host_Renderer_Test, StripFedImagesReachTheImageEntryPointWithASourceOfThePicture) {
    device.install_image_entry();
    cadhost::plot::Picture picture;
    picture.name = "tile";
    picture.pixels.width = 3;
    picture.pixels.height = 2;
    picture.pixels.values = {0xFFFF0000u, 0xFF00FF00u, 0x000000FFu, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    picture.transparent = true;
    plot.pictures.push_back(picture);
    // Picture index 0 refers to the tile just pushed onto the plot.
    draw(cadhost::plot::Strip_Image_Call{{40, 50}, 0});

    ASSERT_EQ(device.calls.size(), 1u);
    const Action_Call& call = device.calls[0];
    EXPECT_EQ(call.action, "dci_image");
    EXPECT_EQ(call.points[0].x, 40);
    EXPECT_EQ(call.points[0].y, 50);
    EXPECT_EQ(call.image_format, 9);  // the strip-fed kind of host 15
    EXPECT_EQ(call.image_width, 3);
    EXPECT_EQ(call.image_height, 2);
    // The picture's transparent flag arrives as the source's transparency byte of 1.
    EXPECT_EQ(call.transparent, 1);
    EXPECT_EQ(device.first_row, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0x000000FFu}));
}

TEST_F(Host_Renderer_Test, CallsWithoutAnActionAreNotedAndSkipped) {
    draw(cadhost::plot::Clear_Call{});
    draw(cadhost::plot::Dots_Call{0xFF000000u, {{0, 0}}});
    draw(image(cadhost::plot::Pixel_Kind::rgb32, {0, 0}));
    // The strip call names an existing picture, so its note can only come from the missing entry
    // point.
    plot.pictures.push_back(cadhost::plot::Picture{"tile", {1, 1, {0xFF000000u}, std::nullopt}, false});
    draw(cadhost::plot::Strip_Image_Call{{0, 0}, 0});
    EXPECT_TRUE(device.calls.empty());
    // One note per skipped call, in the order the calls were drawn.
    EXPECT_EQ(notes.str(),
              "the device installed no clear action\n"
              "the device installed no dot action\n"
              "the device installed no image action\n"
              "the device installed no image entry point\n");
}

}  // namespace
