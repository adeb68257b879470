// The device's image actions: index-8, RGB-32 and bitonal images placed
// upside down between their two points and cut to the page image, the colour
// substitution and conversion to black of the index-8 and RGB-32 actions,
// bitonal images of another format and the two image entries handed to the
// host, and a cancelled page.
#include <atil_control.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "drawing_test.h"
#include "driver_test_environment.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

using Pixel = std::pair<std::int32_t, std::int32_t>;  // column, row
using Pixels = std::map<Pixel, std::uint32_t>;        // non-zero pixels and their values

// The extremes of the 32-bit range serve as far second points, so the width and height between the
// two points must be worked out in 64 bits.
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
// Every test starts its pages with this bitonal format, so bitonal images given in format 3 are
// drawn by the device, while those in any other format go to the host.
constexpr HT_Bitonal_Format page_bitonal_format = 3;

class Image_Actions : public drivertest::Drawing_Test {
protected:
    void SetUp() override {
        Drawing_Test::SetUp();
        // This must run after the base SetUp, because the options it sets belong to the device
        // that the base prepares.
        device->m_current_renderer_options.set_bitonal_format(page_bitonal_format);
    }

public:
    // The pixels that are no longer zero, with their values.
    Pixels inked() const {
        Pixels pixels;
        // Rows 0 to m_image_height and columns 0 to m_image_width are both scanned inclusively.
        // The keys are raw page-image coordinates, with no flip of y.
        for (std::int32_t y = 0; y <= device->m_image_height; ++y) {
            for (std::int32_t x = 0; x <= device->m_image_width; ++x) {
                // A zero pixel counts as untouched, so any data that must show has to be non-zero.
                if (const std::uint32_t value = pixel(x, y); value != 0) {
                    pixels[{x, y}] = value;
                }
            }
        }
        return pixels;
    }
};

// ------------------------------------------------------------ placement and cuts

// Page of extents 9 x 6: columns 0 to 9, rows 0 to 6.
constexpr std::int32_t page_w = 9;
// The page rows run from 0 at the top to page_h, so a device y maps to page row page_h - y. For
// example, y = 5 lands on row 1.
constexpr std::int32_t page_h = 6;
// The test data holds at most this many rows and pixels a row; the actions
// read only the rows and pixels that land on the page.
constexpr std::int64_t data_cap = 16;

// column is the smaller x of the two points and top is page_h minus the larger y. Both may lie off
// the page. Take "cut at the top edge": points (1, 5) and (3, 9) give column 1 and top 6 - 9 = -3,
// so data rows 0 to 2 fall outside and rows 3 to 4 land on page rows 0 and 1.
struct Placement_Case {
    const char* name;
    HT_DCI_Point p1;
    HT_DCI_Point p2;
    // This is false exactly when the first point lies outside columns 0 to page_w or rows 0 to
    // page_h. In that case nothing at all is drawn, whatever the second point.
    bool drawn;
    std::int32_t column;  // page column of data pixel 0
    std::int32_t top;     // page row of data row 0
};

// Take "inside, p1 top left": points (2, 5) and (4, 3) make an image 3 pixels wide and 3 rows
// high, with data row 0 on page row 6 - 5 = 1 and data pixel 0 on column 2. Swapping the points,
// as the next case does, yields the same placement.
const Placement_Case placement_cases[] = {
    {"inside, p1 top left", {2, 5, 0}, {4, 3, 0}, true, 2, 1},
    {"inside, p1 bottom right: first data row on the larger y", {4, 3, 0}, {2, 5, 0}, true, 2, 1},
    {"one pixel at the origin", {0, 0, 0}, {0, 0, 0}, true, 0, page_h},
    {"cut at the right edge", {7, 4, 0}, {12, 3, 0}, true, 7, 2},
    {"cut at the left edge", {2, 4, 0}, {-3, 3, 0}, true, -3, 2},
    {"cut at the top edge", {1, 5, 0}, {3, 9, 0}, true, 1, -3},
    {"cut at the bottom edge", {1, 2, 0}, {3, -4, 0}, true, 1, 4},
    {"cut at every edge", {0, 0, 0}, {-2, page_h + 2, 0}, true, -2, -2},
    {"second point at the far right", {6, 1, 0}, {int_max, 1, 0}, true, 6, 5},
    {"second point far below", {2, 3, 0}, {2, int_min, 0}, true, 2, 3},
    {"first point left of the page", {-1, 3, 0}, {2, 3, 0}, false, 0, 0},
    {"first point right of the page", {page_w + 1, 3, 0}, {2, 3, 0}, false, 0, 0},
    {"first point below the page", {2, -1, 0}, {2, 3, 0}, false, 0, 0},
    {"first point above the page", {2, page_h + 1, 0}, {2, 3, 0}, false, 0, 0},
};

// Both points are counted, so equal points give a width of 1. The 64-bit sum keeps cases like 3 -
// int_min from overflowing.
std::int64_t data_pixels(const Placement_Case& c) { return std::abs(std::int64_t{c.p2.x} - c.p1.x) + 1; }
std::int64_t data_rows(const Placement_Case& c) { return std::abs(std::int64_t{c.p2.y} - c.p1.y) + 1; }

// The value of data pixel j of row i: 1 to 250 for the 8- and 32-bit images,
// a pattern of set and clear bits for bitonal ones.
std::uint32_t data_value(std::int64_t i, std::int64_t j) { return static_cast<std::uint32_t>(1 + (i * 7 + j) % 250); }
// Each row has clear bits where (i * 5 + j) is a multiple of 3, so inked() must leave those page
// pixels at zero.
bool data_bit(std::int64_t i, std::int64_t j) { return (i * 5 + j) % 3 != 0; }

// The page pixels of the data pixels that land on the page, by `value`.
template <typename Value>
Pixels expected_pixels(const Placement_Case& c, Value value) {
    Pixels pixels;
    if (!c.drawn) {
        return pixels;
    }
    // Only the rows and pixels held in the capped test data are mapped. The cases that pass the
    // cap still have their page-landing part within it.
    for (std::int64_t i = 0; i < std::min(data_rows(c), data_cap); ++i) {
        for (std::int64_t j = 0; j < std::min(data_pixels(c), data_cap); ++j) {
            const std::int64_t x = c.column + j;
            const std::int64_t y = c.top + i;
            // Data pixels that fall off the page, or whose value is zero, are left out to match
            // what inked() reports.
            if (x >= 0 && x <= page_w && y >= 0 && y <= page_h && value(i, j) != 0) {
                pixels[{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}] = value(i, j);
            }
        }
    }
    return pixels;
}

TEST_F(Image_Actions, ImagesArePlacedUpsideDownAndCutToThePage) {
    for (const Placement_Case& c : placement_cases) {
        SCOPED_TRACE(c.name);
        // Rows and stride are capped, so the "far" cases do not allocate billions of pixels.
        const std::int64_t rows = std::min(data_rows(c), data_cap);
        const std::int64_t stride = std::min(data_pixels(c), data_cap);
        {
            SCOPED_TRACE("index-8");
            start_page(HT_Index_Color_System, page_w, page_h);
            std::vector<std::uint8_t> data(static_cast<std::size_t>(rows * stride));
            for (std::int64_t i = 0; i < rows; ++i) {
                for (std::int64_t j = 0; j < stride; ++j) {
                    data[static_cast<std::size_t>(i * stride + j)] = static_cast<std::uint8_t>(data_value(i, j));
                }
            }
            // The index-8 action gets the stride as its row bytes, so consecutive data rows lie
            // stride bytes apart.
            raster_plotter_draw_index8_image(renderer(), nullptr, &c.p1, &c.p2, static_cast<std::int32_t>(stride),
                                             data.data());
            EXPECT_EQ(inked(), expected_pixels(c, data_value));
        }
        {
            SCOPED_TRACE("RGB-32, width from the points");
            start_page(HT_RGB_Color_System, page_w, page_h);
            std::vector<std::uint32_t> data(static_cast<std::size_t>(rows * stride));
            for (std::int64_t i = 0; i < rows; ++i) {
                for (std::int64_t j = 0; j < stride; ++j) {
                    // Host colours of blue only, stored in byte 2.
                    data[static_cast<std::size_t>(i * stride + j)] = 0xFF000000u | data_value(i, j);
                }
            }
            // Only the single-row "second point at the far right" case has more pixels than data,
            // and it passes -4. The test therefore expects a negative row bytes to take the width
            // from the points, as 0 does.
            const std::int32_t row_bytes = data_pixels(c) == stride ? 0 : -4;
            raster_plotter_draw_rgb32_image(renderer(), nullptr, &c.p1, &c.p2, row_bytes, data.data());
            // A host blue in byte 0 is expected in byte 2 of the stored pixel, because the page
            // keeps red in byte 0.
            EXPECT_EQ(inked(), expected_pixels(c, [](std::int64_t i, std::int64_t j) {
                          return 0xFF000000u | (data_value(i, j) << 16);
                      }));
        }
        {
            SCOPED_TRACE("bitonal");
            start_page(HT_Bitonal_Color_System, page_w, page_h);
            // Bitonal rows are padded to whole bytes, with the leftmost pixel in the top bit. A
            // stride of 3 takes 1 byte and a stride of 16 takes 2.
            const std::int64_t row_bytes = (stride + 7) / 8;
            std::vector<std::uint8_t> data(static_cast<std::size_t>(rows * row_bytes));
            for (std::int64_t i = 0; i < rows; ++i) {
                for (std::int64_t j = 0; j < stride; ++j) {
                    if (data_bit(i, j)) {
                        data[static_cast<std::size_t>(i * row_bytes + j / 8)] |=
                            static_cast<std::uint8_t>(0x80u >> (j % 8));
                    }
                }
            }
            // Calls are marked just before the bitonal draw, so the empty check afterwards shows
            // that a format matching the page is never handed to the host.
            mark_calls();
            raster_plotter_draw_dci_bitonal_image(renderer(), nullptr, &c.p1, &c.p2,
                                                  static_cast<std::int32_t>(row_bytes), data.data(),
                                                  page_bitonal_format);
            EXPECT_EQ(inked(),
                      expected_pixels(c, [](std::int64_t i, std::int64_t j) { return data_bit(i, j) ? 1u : 0u; }));
            EXPECT_TRUE(calls_since_mark().empty());
        }
        // After every draw, g_current_device must again point at the test's device.
        EXPECT_EQ(g_current_device, device.get());
    }
}

// A positive row bytes sets the pixels per row, 12 / 4 = 3, which overrides the five columns
// between the points. Here point (1, 6) puts data row 0 on page row 0 and row 1 on page row 1, in
// columns 1 to 3.
TEST_F(Image_Actions, RgbRowWidthComesFromRowBytesWhenPositive) {
    start_page(HT_RGB_Color_System, page_w, page_h);
    // Row bytes 12 with points five columns apart: three pixels a row, rows
    // three pixels apart in the data.
    const std::vector<std::uint32_t> data = {0x010101u, 0x020202u, 0x030303u, 0x040404u, 0x050505u, 0x060606u};
    const HT_DCI_Point p1{1, 6, 0};
    const HT_DCI_Point p2{5, 5, 0};

    raster_plotter_draw_rgb32_image(renderer(), nullptr, &p1, &p2, 12, data.data());

    EXPECT_EQ(inked(), (Pixels{{{1, 0}, 0x010101u},
                               {{2, 0}, 0x020202u},
                               {{3, 0}, 0x030303u},
                               {{1, 1}, 0x040404u},
                               {{2, 1}, 0x050505u},
                               {{3, 1}, 0x060606u}}));
}

// ------------------------------------------------------------ RGB-32 pixels and substitution

struct Substitution {
    // These fields copy the device's substitution settings one for one. change turns substitution
    // on, and to_black acts only while change is set, as the "to black, substitution off" case
    // expects.
    std::int32_t change = 0;
    std::int32_t to_black = 0;
    std::int32_t convert[3] = {};
    // Each of the three rows compares one colour and swaps in another. An all-zero entry is a real
    // black key, not an empty row.
    RASTER_Driver::Color_Bytes compare[3] = {};
    RASTER_Driver::Color_Bytes swap[3] = {};
};

struct Rgb_Case {
    const char* name;
    Substitution settings;
    std::vector<std::uint32_t> host;    // host colours 0xAARRGGBB
    std::vector<std::uint32_t> stored;  // page pixels, byte 0 red
};

constexpr std::uint32_t host_red = 0xFFFF0000u;
constexpr std::uint32_t host_black = 0xFF000000u;
constexpr std::uint32_t host_white = 0xFFFFFFFFu;
constexpr std::uint32_t host_other = 0x80123456u;  // red 0x12, green 0x34, blue 0x56
// Stored black and white are swapped compared with the host: host black becomes all ones and host
// white becomes 0xFF000000. Near-black and near-white pixels are only reordered.
constexpr std::uint32_t stored_black = 0xFFFFFFFFu;
constexpr std::uint32_t stored_white = 0xFF000000u;
constexpr std::uint32_t stored_red = 0xFF0000FFu;
constexpr std::uint32_t stored_green = 0xFF00FF00u;
constexpr std::uint32_t stored_blue = 0xFFFF0000u;
// host_other with red and blue exchanged and its alpha 0x80 kept.
constexpr std::uint32_t stored_other = 0x80563412u;

TEST_F(Image_Actions, RgbPixelsAreStoredAndSubstituted) {
    const std::vector<std::uint32_t> mixed = {host_black, host_white, host_red, host_other};
    // Take the nine-pixel row: 0x00FFFFFF, which is white with zero alpha, is stored as
    // 0x00000000. So the black-white swap works on the colour bytes and keeps alpha.
    const Rgb_Case cases[] = {
        {"substitution off", {}, mixed, {stored_black, stored_white, stored_red, stored_other}},
        {"to black, substitution off", {0, 1}, mixed, {stored_black, stored_white, stored_red, stored_other}},
        {"substitution off, a row of nine: black and white in every place, near-black and near-white kept",
         {},
         {host_other, host_black, 0xFF000001u, host_white, host_white, 0x00FFFFFFu, 0xFFFFFFFEu, host_red, host_black},
         {stored_other, stored_black, 0xFF010000u, stored_white, stored_white, 0x00000000u, 0xFFFEFFFFu, stored_red,
          stored_black}},
        {"to black: every pixel, white included, alpha kept",
         {1, 1},
         mixed,
         {stored_black, stored_black, stored_black, 0x80FFFFFFu}},
        {"row on, substitution off",
         {0, 0, {1, 0, 0}, {{255, 0, 0}}, {{0, 0, 255}}},
         mixed,
         {stored_black, stored_white, stored_red, stored_other}},
        {"red to blue in row 1",
         {1, 0, {1, 0, 0}, {{255, 0, 0}}, {{0, 0, 255}}},
         mixed,
         {stored_black, stored_white, stored_blue, stored_other}},
        {"two rows of red: the first wins",
         {1, 0, {1, 1, 0}, {{255, 0, 0}, {255, 0, 0}}, {{0, 0, 255}, {0, 255, 0}}},
         {host_red},
         {stored_blue}},
        {"row 1 off: row 2 applies",
         {1, 0, {0, 1, 0}, {{255, 0, 0}, {255, 0, 0}}, {{0, 0, 255}, {0, 255, 0}}},
         {host_red},
         {stored_green}},
        {"row 3 alone",
         {1, 0, {0, 0, 1}, {{}, {}, {0x12, 0x34, 0x56}}, {{}, {}, {0, 255, 0}}},
         mixed,
         {stored_black, stored_white, stored_red, 0x8000FF00u}},
        {"swap colour 0, 0, 0 (key 0xFFFFFF) writes black",
         {1, 0, {1, 0, 0}, {{255, 0, 0}}, {{0, 0, 0}}},
         {host_red},
         {stored_black}},
        {"compare key 0 matches pure black",
         {1, 0, {1, 0, 0}, {{0, 0, 0}}, {{0, 255, 0}}},
         mixed,
         {stored_green, stored_white, stored_red, stored_other}},
        {"compare key 0xFFFFFF matches pure white",
         {1, 0, {1, 0, 0}, {{255, 255, 255}}, {{0, 255, 0}}},
         mixed,
         {stored_black, stored_green, stored_red, stored_other}},
    };
    for (const Rgb_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_RGB_Color_System, page_w, page_h);
        device->m_change_color = c.settings.change;
        device->m_draw_to_black = c.settings.to_black;
        // All three rows are copied on every case, so the rows a case leaves empty are reset from
        // the previous case.
        for (int n = 0; n < 3; ++n) {
            device->m_convert_color[n] = c.settings.convert[n];
            std::copy_n(c.settings.compare[n], 3, device->m_compare_color[n]);
            std::copy_n(c.settings.swap[n], 3, device->m_swap_color[n]);
        }
        // Two rows of the same pixels.
        std::vector<std::uint32_t> data = c.host;
        // The pixels are repeated as a second row, so both page rows the image covers can be
        // checked against the same expectations.
        data.insert(data.end(), c.host.begin(), c.host.end());
        const auto n = static_cast<std::int32_t>(c.host.size());
        const HT_DCI_Point p1{0, 1, 0};
        const HT_DCI_Point p2{n - 1, 0, 0};

        raster_plotter_draw_rgb32_image(renderer(), nullptr, &p1, &p2, 0, data.data());

        for (std::int32_t y = page_h - 1; y <= page_h; ++y) {
            for (std::int32_t x = 0; x < n; ++x) {
                EXPECT_EQ(pixel(x, y), c.stored[static_cast<std::size_t>(x)]) << "column " << x << " row " << y;
            }
        }
    }
}

// ------------------------------------------------------------ index-8 substitution

struct Index_Case {
    const char* name;
    std::int32_t change;
    std::int32_t to_black;
    // This value's low byte is what to-black writes, as the 0x1D7 case expects with 0xD7.
    std::int32_t black_index;
    std::int32_t compare_index[3];
    std::int32_t swap_index[3];
    std::vector<std::uint8_t> stored;  // of the indexes 0, 5, 6, 7 and 215 (white)
};

TEST_F(Image_Actions, IndexPixelsAreSubstituted) {
    const std::vector<std::uint8_t> indexes = {0, 5, 6, 7, 215};
    // A row whose compare index is no_index never matches, even if its swap index is set.
    constexpr std::int32_t none = RASTER_Driver::no_index;
    // Index 0 is the background and is never turned to black. Index 215 is white and is turned to
    // black. A compare index of 0 still lets row substitution replace the background, as the last
    // case expects.
    const Index_Case cases[] = {
        {"substitution off", 0, 1, 217, {5, 6, 7}, {9, 10, 11}, indexes},
        {"to black: all but the background", 1, 1, 217, {5, none, none}, {9, none, none}, {0, 217, 217, 217, 217}},
        {"to black with the low byte of the black index",
         1,
         1,
         0x1D7,
         {none, none, none},
         {none, none, none},
         {0, 0xD7, 0xD7, 0xD7, 0xD7}},
        {"rows 1 to 3", 1, 0, 217, {5, 6, 7}, {9, 10, 11}, {0, 9, 10, 11, 215}},
        {"row 1 without an index never matches", 1, 0, 217, {none, 6, 7}, {5, 10, 11}, {0, 5, 10, 11, 215}},
        {"the first matching row wins", 1, 0, 217, {6, 6, none}, {20, 30, none}, {0, 5, 20, 7, 215}},
        {"low bytes of the indexes", 1, 0, 217, {0x105, none, none}, {0x203, none, none}, {0, 3, 6, 7, 215}},
        {"background compare colour", 1, 0, 217, {0, none, none}, {12, none, none}, {12, 5, 6, 7, 215}},
    };
    for (const Index_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_Index_Color_System, page_w, page_h);
        device->m_change_color = c.change;
        device->m_draw_to_black = c.to_black;
        device->m_black_index = c.black_index;
        std::copy_n(c.compare_index, 3, device->m_compare_index);
        std::copy_n(c.swap_index, 3, device->m_swap_index);
        // Two rows, 8 bytes apart.
        std::vector<std::uint8_t> data(16, 0xEE);
        std::copy(indexes.begin(), indexes.end(), data.begin());
        std::copy(indexes.begin(), indexes.end(), data.begin() + 8);
        const auto n = static_cast<std::int32_t>(indexes.size());
        const HT_DCI_Point p1{0, 1, 0};
        const HT_DCI_Point p2{n - 1, 0, 0};

        raster_plotter_draw_index8_image(renderer(), nullptr, &p1, &p2, 8, data.data());

        for (std::int32_t y = page_h - 1; y <= page_h; ++y) {
            for (std::int32_t x = 0; x < n; ++x) {
                EXPECT_EQ(pixel(x, y), c.stored[static_cast<std::size_t>(x)]) << "column " << x << " row " << y;
            }
        }
        // The column just past the image stays zero, showing that the 8-byte row stride does not
        // widen the image.
        EXPECT_EQ(pixel(n, page_h), 0u);
    }
}

// ------------------------------------------------------------ handed to the host

TEST_F(Image_Actions, BitonalImageOfAnotherFormatGoesToTheHostUnchanged) {
    // With format 1 passed against page format 3, the device is expected to make no drawing of its
    // own.
    start_page(HT_Bitonal_Color_System, page_w, page_h);
    mark_calls();
    HT_Rendition rendition;
    const std::uint8_t data[] = {0xFF, 0xFF};
    const HT_DCI_Point p1{1, 2, 3};
    const HT_DCI_Point p2{4, 1, 3};

    raster_plotter_draw_dci_bitonal_image(renderer(), &rendition, &p1, &p2, 1, data, 1);

    const auto calls = calls_since_mark();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].routine, "HD_Standard_Draw_DCI_Bitonal_Image");
    EXPECT_EQ(calls[0].renderer, renderer());
    EXPECT_EQ(calls[0].rendition, &rendition);
    ASSERT_EQ(calls[0].points.size(), 2u);
    EXPECT_EQ(calls[0].points[0].x, 1);
    EXPECT_EQ(calls[0].points[0].y, 2);
    EXPECT_EQ(calls[0].points[1].x, 4);
    EXPECT_EQ(calls[0].points[1].y, 1);
    EXPECT_EQ(calls[0].count, 1);
    // The host gets the caller's own data pointer and points, not a recoded copy.
    EXPECT_EQ(calls[0].pixels, data);
    EXPECT_EQ(calls[0].format, 1);
    EXPECT_TRUE(inked().empty());
    EXPECT_EQ(g_current_device, device.get());
}

struct Entry_Case {
    const char* name;
    std::int32_t format;
    bool dc_entry;
    bool to_host;
    // For the float entry, each coordinate is truncated toward zero: 3.9 becomes 3, -2.7 becomes
    // -2 and 1.5 becomes 1.
    HT_DCI_Point host_point;  // the point the host receives
};

// Strip-fed images are format 9 in the host-15 build the tests link.
TEST_F(Image_Actions, ImageEntriesPassImagesOnWithoutCancelTest) {
    const Entry_Case cases[] = {
        {"integer point, plain image", 8, false, true, {3, 4, 5}},
        {"float point truncated toward zero", 8, true, true, {3, -2, 1}},
        {"integer point, strip-fed image", 9, false, false, {}},
        {"float point, strip-fed image", 9, true, false, {}},
    };
    for (const Entry_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(HT_RGB_Color_System, page_w, page_h);
        hostctl::Scripted_Plot_Progress progress;
        // The progress would cancel at its first query. No query is expected, which shows these
        // entries skip the cancel test.
        progress.cancel_at(1);
        device->m_plot_progress = &progress;
        g_current_device = nullptr;
        mark_calls();
        HT_Rendition rendition;
        const HT_Shared_Image image(4, 3, c.format);

        if (c.dc_entry) {
            const HT_DC_Point point{3.9f, -2.7f, 1.5f};
            raster_plotter_draw_dc_image(renderer(), &rendition, &point, &image);
        } else {
            const HT_DCI_Point point{3, 4, 5};
            raster_plotter_draw_dci_image(renderer(), &rendition, &point, &image);
        }

        EXPECT_EQ(g_current_device, device.get());
        EXPECT_TRUE(progress.queries().empty());
        EXPECT_TRUE(device->m_page_image.has_image());
        const auto calls = calls_since_mark();
        // Strip-fed format-9 images are expected to be dropped silently, with no host call at all.
        if (!c.to_host) {
            EXPECT_TRUE(calls.empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].routine, "HD_Standard_Draw_DCI_Image");
            EXPECT_EQ(calls[0].image, &image);
            EXPECT_EQ(calls[0].rendition, &rendition);
            ASSERT_EQ(calls[0].points.size(), 1u);
            EXPECT_EQ(calls[0].points[0].x, c.host_point.x);
            EXPECT_EQ(calls[0].points[0].y, c.host_point.y);
            EXPECT_EQ(calls[0].points[0].z, c.host_point.z);
        }
        // progress lives only for this loop pass, so the device must not keep its address into the
        // next case.
        device->m_plot_progress = nullptr;
    }
}

// ------------------------------------------------------------ a cancelled page

struct Cancel_Case {
    const char* name;
    HT_Color_System color_system;
    // This is a plain function pointer, so the lambdas below must capture nothing. That is why the
    // data and points they use are static.
    void (*draw)(HT_Renderer_Data* renderer);
};

TEST_F(Image_Actions, CancelReleasesThePageImageAndDrawsNothing) {
    static const std::uint32_t data[4] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    // The same 16 bytes serve as the index-8 and bitonal data.
    static const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    static const HT_DCI_Point p1{0, 1, 0};
    static const HT_DCI_Point p2{1, 0, 0};
    const Cancel_Case cases[] = {
        {"index-8", HT_Index_Color_System,
         [](HT_Renderer_Data* r) { raster_plotter_draw_index8_image(r, nullptr, &p1, &p2, 2, bytes); }},
        {"RGB-32", HT_RGB_Color_System,
         [](HT_Renderer_Data* r) { raster_plotter_draw_rgb32_image(r, nullptr, &p1, &p2, 8, data); }},
        {"bitonal", HT_Bitonal_Color_System,
         [](HT_Renderer_Data* r) {
             raster_plotter_draw_dci_bitonal_image(r, nullptr, &p1, &p2, 1, bytes, page_bitonal_format);
         }},
        {"bitonal of another format", HT_Bitonal_Color_System,
         [](HT_Renderer_Data* r) { raster_plotter_draw_dci_bitonal_image(r, nullptr, &p1, &p2, 1, bytes, 1); }},
    };
    for (const Cancel_Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_page(c.color_system, page_w, page_h);
        mark_calls();
        // Writes are counted from here, so those made while the page was started are left out.
        const std::int64_t writes_before = atilctl::accepted_writes();
        hostctl::Scripted_Plot_Progress progress;
        progress.cancel_at(1);
        device->m_plot_progress = &progress;
        // The device is cleared as current, so the check below shows the action sets it again even
        // when the page is cancelled.
        g_current_device = nullptr;

        c.draw(renderer());

        EXPECT_EQ(g_current_device, device.get());
        // Exactly one progress query, with the recorded value 0, is expected before the page gives
        // up.
        EXPECT_EQ(progress.queries(), std::vector<std::int32_t>{0});
        // After a cancel, the page image is expected to be released, so later actions on this page
        // find none.
        EXPECT_FALSE(device->m_page_image.has_image());
        EXPECT_EQ(atilctl::accepted_writes(), writes_before);
        // No host call is made either, even for the bitonal format the device would otherwise hand
        // to the host.
        EXPECT_TRUE(calls_since_mark().empty());
        device->m_plot_progress = nullptr;
    }
}

TEST_F(Image_Actions, NoPageImageDrawsNothing) {
    // The page fields are set by hand with no page start, so the device has no page image, and the
    // RGB action must write nothing.
    device->m_color_system = HT_RGB_Color_System;
    device->m_image_width = page_w;
    device->m_image_height = page_h;
    const std::uint32_t data[2] = {host_red, host_red};
    const HT_DCI_Point p1{0, 0, 0};
    const HT_DCI_Point p2{1, 0, 0};

    raster_plotter_draw_rgb32_image(renderer(), nullptr, &p1, &p2, 0, data);

    EXPECT_EQ(atilctl::accepted_writes(), 0);
    EXPECT_EQ(g_current_device, device.get());
}

}  // namespace
