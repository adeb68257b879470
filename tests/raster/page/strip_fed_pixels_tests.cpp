// What the strip-fed image action writes into the page image: RGB strips
// with pure black and pure white exchanged and transparent pixels left out,
// index strips with the transparent index, two-level and 1-bit strips, rows
// as far apart as the strip says, and strips cut at the page edges.
#include <atil_control.h>
#include <ism_picture_source.h>

#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "driver_test_environment.h"
#include "strip_fed_test.h"

namespace {

using drivertest::solid;
using Picture = hostctl::Ism_Picture_Source;
using Pixel = std::pair<std::int32_t, std::int32_t>;  // column, row
using Pixels = std::set<Pixel>;

// Used below as image positions at the far ends of the coordinate range.
constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

class Strip_Fed_Pixels : public drivertest::Strip_Fed_Test {
public:
    // Both loops include the extents, since a page started with extents 5 x 3 has 6 x 4 pixels;
    // any pixel that is not 0 counts as inked.
    Pixels inked() const {
        Pixels pixels;
        for (std::int32_t y = 0; y <= device->m_image_height; ++y) {
            for (std::int32_t x = 0; x <= device->m_image_width; ++x) {
                if (pixel(x, y) != 0) {
                    pixels.insert({x, y});
                }
            }
        }
        return pixels;
    }
};

// Only whether a clip region is set is varied between cases; the same small triangle is used each
// time.
HT_Smart_Pointer<HT_Contour_Set_Data> any_clip() {
    return HT_Smart_Pointer<HT_Contour_Set_Data>(
        new HT_Contour_Set_Data(std::vector<HT_Point>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, nullptr));
}

Picture raw_picture(std::int32_t width, std::vector<std::uint8_t> row) {
    // The row's length in bytes is passed separately from the width, so a 1-bit row can describe
    // 10 pixels in 2 bytes.
    const auto row_bytes = static_cast<std::int32_t>(row.size());
    return Picture(width, 1, Picture::Raw_Rows{row_bytes, std::move(row)});
}

// ------------------------------------------------------------ RGB strips

constexpr std::uint32_t page_fill = 0x01020304u;

struct Rgb_Case {
    const char* name;
    std::uint8_t transparent;
    bool clipped;
    std::uint32_t stride;  // 0: rows as far apart as a row takes
    std::vector<std::uint32_t> expected;
};

TEST_F(Strip_Fed_Pixels, RgbStripsExchangeBlackAndWhiteAndLeaveTransparentPixels) {
    // Host colours 0xAARRGGBB: red with alpha 0, the key colour (red 0x2A,
    // green 0x4E, blue 0x57), black, white, a colour with alpha 0x80, a
    // colour one blue step from the key.
    const std::vector<std::uint32_t> picture_row{0x00FF0000u, 0xFF2A4E57u, 0xFF000000u,
                                                 0xFFFFFFFFu, 0x80123456u, 0x7F2A4E56u};
    const std::uint32_t black = 0xFFFFFFFFu;  // stored exchanged
    const std::uint32_t white = 0xFF000000u;
    // With the transparency byte set or a clip region, the alpha-0 pixel and the key colour are
    // skipped and keep the fill; opaque, both are written. The host pixel 0x80123456 is stored as
    // 0x80563412: red 0x12 moves to the low byte, blue 0x56 to the third byte, and alpha stays on
    // top. The last case's 240-byte stride is ten times a 6-pixel row of 24 bytes.
    const Rgb_Case cases[] = {
        {"transparency byte set", 1, false, 0, {page_fill, page_fill, black, white, 0x80563412u, 0x7F564E2Au}},
        {"clip region", 0, true, 0, {page_fill, page_fill, black, white, 0x80563412u, 0x7F564E2Au}},
        {"opaque", 0, false, 0, {0x000000FFu, 0xFF574E2Au, black, white, 0x80563412u, 0x7F564E2Au}},
        {"rows ten times a row apart",
         0,
         false,
         240,
         {0x000000FFu, 0xFF574E2Au, black, white, 0x80563412u, 0x7F564E2Au}},
    };
    for (const Rgb_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Extents 7 x 3 give a page of 8 x 4 pixels.
        start_page(HT_RGB_Color_System, 7, 3);
        fill_page(page_fill);
        std::vector<std::uint32_t> picture = picture_row;
        // The second picture row is the first one reversed, so the two page rows can be told
        // apart.
        picture.insert(picture.end(), picture_row.rbegin(), picture_row.rend());
        Picture source(6, 2, picture);
        source.set_stride(c.stride);
        source.record().transparent = c.transparent;
        HT_Rendition rendition;
        if (c.clipped) {
            rendition.clip_region = any_clip();
        }

        // Bottom row at y = 1: the top row on page row 1.
        draw(source, {1, 1, 0}, rendition);

        // row reads page columns 1 to 6 inclusive, which is six values.
        EXPECT_EQ(row(1, 1, 6), c.expected);
        EXPECT_EQ(row(2, 1, 6), std::vector<std::uint32_t>(c.expected.rbegin(), c.expected.rend()));
        // Columns 0 and 7 and rows 0 and 3 lie outside the 6 x 2 image and must keep the fill.
        EXPECT_EQ(pixel(0, 1), page_fill);
        EXPECT_EQ(pixel(7, 1), page_fill);
        EXPECT_EQ(row(0, 0, 7), std::vector<std::uint32_t>(8, page_fill));
        EXPECT_EQ(row(3, 0, 7), std::vector<std::uint32_t>(8, page_fill));
    }
}

// ------------------------------------------------------------ index, two-level and 1-bit strips

struct Byte_Case {
    const char* name;
    HT_Color_System color_system;
    std::uint8_t transparent;
    bool clipped;
    std::vector<std::uint8_t> strip;  // one row, served as it is
    std::uint32_t fill;
    std::int32_t x;                       // page column of the first strip pixel
    std::vector<std::uint32_t> expected;  // page columns 0 to 11 of the row
};

TEST_F(Strip_Fed_Pixels, ByteAndBitStripsAreWrittenByTheirForm) {
    const std::vector<std::uint8_t> index_row{0x05, 0xFE, 0x07, 0x00};
    const std::vector<std::uint8_t> levels{0, 1, 2, 3, 4};
    // 10 pixels: 1 0 1 0 0 1 0 1 | 1 1.
    const std::vector<std::uint8_t> bits{0xA5, 0xC0};
    // The two-level cases show that levels 0 and 4 leave the page untouched, level 1 writes 1 and
    // levels 2 and 3 write 0. The 1-bit cases write both zeros and ones; cut at x = -3, bits 3 to
    // 9 land on columns 0 to 6, and cut at x = 8, bits 0 to 3 land on columns 8 to 11.
    const Byte_Case cases[] = {
        {"index, opaque: 0xFE is index 254",
         HT_Index_Color_System,
         0,
         false,
         index_row,
         0x33,
         0,
         {5, 254, 7, 0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}},
        {"index with a clip region: 0xFE leaves the page",
         HT_Index_Color_System,
         0,
         true,
         index_row,
         0x33,
         0,
         {5, 0x33, 7, 0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}},
        {"index, transparent",
         HT_Index_Color_System,
         1,
         false,
         index_row,
         0x33,
         2,
         {0x33, 0x33, 5, 0x33, 7, 0, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}},
        {"two-level 0 to 4 on paper",
         HT_Bitonal_Color_System,
         0,
         false,
         levels,
         0,
         0,
         {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"two-level 0 to 4 on ink",
         HT_Bitonal_Color_System,
         0,
         false,
         levels,
         1,
         0,
         {1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"1-bit row", HT_Bitonal_Color_System, 0, true, bits, 0, 0, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0}},
        {"1-bit row over ink", HT_Bitonal_Color_System, 0, true, bits, 1, 1, {1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1}},
        {"1-bit row cut at the left edge",
         HT_Bitonal_Color_System,
         0,
         true,
         bits,
         0,
         -3,
         {0, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0}},
        {"1-bit row cut at the right edge",
         HT_Bitonal_Color_System,
         0,
         true,
         bits,
         0,
         8,
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
    };
    for (const Byte_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Extents 11 x 2 give a page of 12 x 3 pixels, which matches the twelve expected values
        // for each row.
        start_page(c.color_system, 11, 2);
        fill_page(c.fill);
        // A bitonal strip with a clip region is read as packed bits, 10 pixels from two bytes;
        // every other strip has one pixel a byte.
        const auto width =
            static_cast<std::int32_t>(c.color_system == HT_Bitonal_Color_System && c.clipped ? 10 : c.strip.size());
        Picture source = raw_picture(width, c.strip);
        source.record().transparent = c.transparent;
        HT_Rendition rendition;
        if (c.clipped) {
            rendition.clip_region = any_clip();
        }

        draw(source, {c.x, 1, 0}, rendition);

        // The strip must be fetched exactly once, whatever form it is read in.
        ASSERT_EQ(source.fetches().size(), 1u);
        EXPECT_EQ(row(1, 0, 11), c.expected);
        EXPECT_EQ(row(0, 0, 11), std::vector<std::uint32_t>(12, c.fill));
        EXPECT_EQ(row(2, 0, 11), std::vector<std::uint32_t>(12, c.fill));
    }
}

// ------------------------------------------------------------ the page edges

struct Edge_Case {
    const char* name;
    HT_DCI_Point point;  // the image's bottom left
    Pixels expected;
    std::int32_t y_offset = 0;  // the device's drawing offset
};

struct Form_Setup {
    const char* name;
    HT_Color_System color_system;
    bool clipped;
    std::uint32_t color;
};

// A 3 x 2 image on a page of 6 x 4 pixels (extents 5 x 3) in every form.
TEST_F(Strip_Fed_Pixels, StripsAreCutAtThePageEdges) {
    // Page rows run downward from the top, so image y maps to page row 3 - y: "over the top edge"
    // at y = 3 puts the image's rows on page rows 0 and -1, and only row 0 lands; "over the bottom
    // edge" at y = -1 leaves only row 3.
    const Edge_Case edges[] = {
        {"inside", {1, 1, 0}, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}},
        {"over the right edge", {4, 0, 0}, {{4, 2}, {5, 2}, {4, 3}, {5, 3}}},
        {"over the left edge", {-2, 0, 0}, {{0, 2}, {0, 3}}},
        {"over the top edge", {0, 3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {"over the bottom edge", {0, -1, 0}, {{0, 3}, {1, 3}, {2, 3}}},
        {"far right and above", {int_max, int_max, 0}, {}},
        {"far left and below", {int_min, int_min, 0}, {}},
        {"left of the page, rows on it", {int_min, 1, 0}, {}},
        // Rows 2^32 below the page: none wraps onto it.
        {"offset and point at the lowest y", {0, int_min, 0}, {}, int_min},
    };
    const Form_Setup forms[] = {
        {"RGB", HT_RGB_Color_System, false, 0xFFFF0000u},
        {"index", HT_Index_Color_System, false, 0xFFFF0000u},
        {"two-level", HT_Bitonal_Color_System, false, 0xFF000000u},
        {"1-bit", HT_Bitonal_Color_System, true, 0xFF000000u},
    };
    for (const Form_Setup& form : forms) {
        SCOPED_TRACE(form.name);
        for (const Edge_Case& c : edges) {
            SCOPED_TRACE(c.name);
            start_page(form.color_system, 5, 3);
            device->m_y_offset = c.y_offset;
            // Palette entry 5 is set to the same colour as the index form's image.
            device->m_palette.set_entry(5, 0xFFFF0000u);
            Picture source(3, 2, solid(3, 2, form.color));
            HT_Rendition rendition;
            if (form.clipped) {
                rendition.clip_region = any_clip();
            }

            draw(source, c.point, rendition);

            // The strip is fetched once even when none of it lands on the page.
            EXPECT_EQ(source.fetches().size(), 1u);
            EXPECT_EQ(inked(), c.expected);
            // No write outside the page ever reached the library, including at the extreme
            // positions.
            EXPECT_EQ(atilctl::refused_writes(), 0);
        }
    }
}

}  // namespace
