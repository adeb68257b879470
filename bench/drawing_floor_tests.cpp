// The drawing floor draws the page the driver draws: each dot's pixel or
// 4 x 4 block where the driver puts it, in the page's own pixel format, and
// whole drawings, the bench's own among them, pixel for pixel as the floor
// has always drawn them (a digest of the page and the dots made).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dense_page.h"
#include "floor_dots.h"
#include "floor_drawing.h"

namespace {

using bench::Format;
using bench::Page;

constexpr std::int32_t page_width = 12;
constexpr std::int32_t page_height = 10;

Page new_page(Format format, std::int32_t width, std::int32_t height) {
    std::optional<Page> page = bench::create_page(format, width, height);
    if (!page) throw std::bad_alloc();
    return std::move(*page);
}

// The bytes of the page's pixels, row by row without the padding of a row.
std::vector<std::uint8_t> pixels_of(const Page& page) {
    const auto bytes = static_cast<std::size_t>(bench::row_bytes(page.format, page.width));
    std::vector<std::uint8_t> pixels;
    for (std::int32_t y = 0; y < page.height; ++y) {
        const unsigned char* row = page.row(y);
        pixels.insert(pixels.end(), row, row + bytes);
    }
    return pixels;
}

// Sets the pixel (x, y), y counted from the top row, in `pixels` as
// pixels_of gives them: RGB four bytes of the value lowest first, index one
// byte, bitonal the bit 0x80 >> (x % 8) of byte x / 8.
void set_pixel(std::vector<std::uint8_t>& pixels, Format format, std::int32_t x, std::int32_t y, std::uint32_t value) {
    switch (format) {
    case Format::rgb:
        for (std::int32_t k = 0; k < 4; ++k) {
            pixels[static_cast<std::size_t>((y * page_width + x) * 4 + k)] =
                static_cast<std::uint8_t>(value >> (8 * k));
        }
        break;
    case Format::index:
        pixels[static_cast<std::size_t>(y * page_width + x)] = static_cast<std::uint8_t>(value);
        break;
    case Format::bitonal: {
        std::uint8_t& byte = pixels[static_cast<std::size_t>(y * 2 + x / 8)];
        const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
        byte = static_cast<std::uint8_t>(value != 0 ? byte | bit : byte & ~bit);
        break;
    }
    }
}

struct Format_Case {
    Format format;
    std::uint32_t value;      // the dot's page value
    std::uint8_t background;  // every byte of the page before the dot
};

// Every format, and on the bit page both a set bit on white and a clear bit
// on black.
const Format_Case format_cases[] = {
    {Format::rgb, 0xFF2B39C0u, 0x00},
    {Format::index, 0x5Au, 0x00},
    {Format::bitonal, 1u, 0x00},
    {Format::bitonal, 0u, 0xFF},
};

struct Placement {
    HT_DCI_Point dot;   // device pixel, y upward
    std::int32_t left;  // the block's top left pixel on the 12 x 10 page, y from the top row
    std::int32_t top;
};

// The block runs from one column left to two right of the dot and from two
// rows above to one below it, pushed inside the page at its edges.
const Placement placements[] = {
    {{5, 4, 0}, 4, 3},    // inside
    {{0, 0, 0}, 0, 6},    // bottom left corner
    {{1, 9, 0}, 0, 0},    // top, one column in
    {{11, 7, 0}, 8, 0},   // right edge, near the top
    {{9, 1, 0}, 8, 6},    // near the bottom right corner
    {{8, 2, 0}, 7, 5},    // across a byte of the bit page
    {{3, 6, 0}, 2, 1},    // its block one row below the top
    {{-3, -5, 0}, 0, 6},  // beyond the bottom left
    {{20, 30, 0}, 8, 0},  // beyond the top right
};

TEST(DrawingFloorDots, BlockIsPlacedAsTheDriverPlacesIt) {
    for (const Format_Case& format_case : format_cases) {
        for (const Placement& placement : placements) {
            SCOPED_TRACE(testing::Message() << bench::name_of(format_case.format) << " value " << format_case.value
                                            << ", dot " << placement.dot.x << ", " << placement.dot.y);
            Page page = new_page(format_case.format, page_width, page_height);
            std::vector<std::uint8_t> expected = pixels_of(page);
            std::fill(expected.begin(), expected.end(), format_case.background);
            for (std::int32_t y = 0; y < page_height; ++y) {
                std::fill(page.row(y), page.row(y) + page.stride, format_case.background);
            }
            bench::Dot_Target target = bench::dot_target(page, format_case.value);
            bench::dot_routine(format_case.format, true)(&target, &placement.dot);
            for (std::int32_t j = 0; j < 4; ++j) {
                for (std::int32_t i = 0; i < 4; ++i) {
                    set_pixel(expected, format_case.format, placement.left + i, placement.top + j, format_case.value);
                }
            }
            EXPECT_EQ(pixels_of(page), expected);
        }
    }
}

struct Single_Pixel {
    HT_DCI_Point dot;
    bool drawn;
    std::int32_t x;  // the pixel on the 12 x 10 page, y from the top row
    std::int32_t y;
};

// At 400 dpi and below a dot is its own pixel, and a dot off the page draws
// nothing.
const Single_Pixel single_pixels[] = {
    {{0, 0, 0}, true, 0, 9},   {{11, 9, 0}, true, 11, 0}, {{5, 4, 0}, true, 5, 5},   {{8, 2, 0}, true, 8, 7},
    {{12, 5, 0}, false, 0, 0}, {{-1, 3, 0}, false, 0, 0}, {{3, 10, 0}, false, 0, 0}, {{3, -1, 0}, false, 0, 0},
};

TEST(DrawingFloorDots, SingleDotIsItsOwnPixel) {
    for (const Format_Case& format_case : format_cases) {
        for (const Single_Pixel& single : single_pixels) {
            SCOPED_TRACE(testing::Message() << bench::name_of(format_case.format) << " value " << format_case.value
                                            << ", dot " << single.dot.x << ", " << single.dot.y);
            Page page = new_page(format_case.format, page_width, page_height);
            for (std::int32_t y = 0; y < page_height; ++y) {
                std::fill(page.row(y), page.row(y) + page.stride, format_case.background);
            }
            std::vector<std::uint8_t> expected = pixels_of(page);
            bench::Dot_Target target = bench::dot_target(page, format_case.value);
            bench::dot_routine(format_case.format, false)(&target, &single.dot);
            if (single.drawn) set_pixel(expected, format_case.format, single.x, single.y, format_case.value);
            EXPECT_EQ(pixels_of(page), expected);
        }
    }
}

// 64-bit FNV-1a of the page's pixels as pixels_of gives them.
std::uint64_t digest_of(const Page& page) {
    std::uint64_t digest = 0xCBF29CE484222325u;
    for (const std::uint8_t byte : pixels_of(page)) {
        digest = (digest ^ byte) * 0x100000001B3u;
    }
    return digest;
}

// A small drawing that reaches over the page's edges: a quad, a thin
// triangle in black, a triangle in white and a strip without area drawn as a
// line of its width.
std::string small_plot_file(const char* colour_system, int dpi) {
    return std::string(R"({"resolution": {"color_system": ")") + colour_system + R"(", "dpi": )" + std::to_string(dpi) +
           R"(}, "pages": [{"calls": [
{"call": "clear"},
{"call": "triangle_strip", "color": "#FFE9A8", "points": [[-5, 3], [30, -4], [20, 60], [70, 40]]},
{"call": "triangle_strip", "color": "#000000", "points": [[2, 2], [58, 44], [3, 5]]},
{"call": "triangle_strip", "color": "#FFFFFF", "points": [[40, 5], [55, 5], [40, 20]]},
{"call": "triangle_strip", "color": "#5B8DD9", "width": 0.05, "points": [[10, 30], [50, 30], [30, 30]]}]}]})";
}

struct Small_Drawing {
    const char* colour_system;
    Format format;
    int dpi;
    std::uint64_t dots;
    std::uint64_t digest;
};

const Small_Drawing small_drawings[] = {
    {"rgb", Format::rgb, 600, 2474, 0x2FFA511270341FF8u},
    {"rgb", Format::rgb, 300, 2392, 0xAAFE9FB364F9DFA4u},
    {"index", Format::index, 600, 2474, 0x0EF3D468D65ADE21u},
    {"index", Format::index, 300, 2392, 0xA08E95783629BAA5u},
    {"bitonal", Format::bitonal, 600, 2474, 0x2586B305E643F771u},
    {"bitonal", Format::bitonal, 300, 2392, 0xEA4922C96ABA4673u},
};

TEST(DrawingFloorPages, SmallDrawingIsDrawnAsBefore) {
    for (const Small_Drawing& drawing_case : small_drawings) {
        SCOPED_TRACE(testing::Message() << drawing_case.colour_system << " " << drawing_case.dpi << " dpi");
        std::string message;
        const std::optional<bench::Drawing> drawing =
            bench::drawing_of(small_plot_file(drawing_case.colour_system, drawing_case.dpi), message);
        ASSERT_TRUE(drawing) << message;
        ASSERT_EQ(drawing->format, drawing_case.format);
        Page page = new_page(drawing->format, 61, 47);
        EXPECT_EQ(bench::draw(*drawing, page), drawing_case.dots);
        EXPECT_EQ(digest_of(page), drawing_case.digest) << std::hex << digest_of(page);
    }
}

struct Bench_Drawing {
    const char* name;
    std::uint64_t dots;
    std::uint64_t digest;
};

// The bench's A3 drawings on the lower left 1500 x 2000 pixels of the page,
// where the lines cross and every fill reaches.
const Bench_Drawing bench_drawings[] = {
    {"a3-lines-600dpi-rgb", 665358, 0xC9350647411827C5u},     {"a3-lines-600dpi-index", 665358, 0xF54F5D75C6A77535u},
    {"a3-lines-600dpi-bitonal", 665358, 0xAA2DE89F81FD59E5u}, {"a3-fills-600dpi-rgb", 4082386, 0x5A64DE5226FF9B40u},
    {"a3-fills-600dpi-index", 4082386, 0x69D0548BEAB47CAEu},  {"a3-fills-600dpi-bitonal", 4082386, 0x08793BE101D48CB9u},
};

TEST(DrawingFloorPages, BenchDrawingIsDrawnAsBefore) {
    for (const Bench_Drawing& drawing_case : bench_drawings) {
        SCOPED_TRACE(drawing_case.name);
        std::string message;
        const std::string path = std::string(BENCH_DRAWINGS_DIR) + "/" + drawing_case.name + ".json";
        const std::optional<bench::Drawing> drawing = bench::read_drawing(path.c_str(), message);
        ASSERT_TRUE(drawing) << message;
        Page page = new_page(drawing->format, 1500, 2000);
        EXPECT_EQ(bench::draw(*drawing, page), drawing_case.dots);
        EXPECT_EQ(digest_of(page), drawing_case.digest) << std::hex << digest_of(page);
    }
}

}  // namespace
