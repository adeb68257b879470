// The page the benchmarks measure: A0 at 600 dpi in 32-bit RGB, drawn as the
// driver draws it (pixel by pixel through a write context) with 200
// horizontal and 200 vertical lines 4 pixels wide, and read back as the page
// output reads it (every row, top down, into one buffer).
#pragma once

#include <atil/image.h>

#include <cstdint>
#include <memory>

namespace atilbench {

constexpr std::int32_t a0_width = 19876;
constexpr std::int32_t a0_height = 28088;
constexpr std::int32_t lines_each_way = 200;
constexpr std::int32_t line_width = 4;

// A page image as the driver makes it: zero fill, set again and cleared.
std::unique_ptr<Atil::Image> make_page(std::int32_t width, std::int32_t height);

// The top row of horizontal line k and the first column of vertical line k.
std::int32_t line_top(std::int32_t k, std::int32_t height);
std::int32_t line_left(std::int32_t k, std::int32_t width);
// The colour of line k: opaque, in the page's byte order (red, green, blue,
// alpha).
std::uint32_t line_color(std::int32_t k);

// Draws the horizontal lines, then the vertical ones, pixel by pixel with
// put(x, y, value); answers the pixels written.
template <typename Put>
std::int64_t draw_lines(std::int32_t width, std::int32_t height, Put&& put) {
    std::int64_t written = 0;
    for (std::int32_t k = 0; k < lines_each_way; ++k) {
        const std::int32_t top = line_top(k, height);
        for (std::int32_t y = top; y < top + line_width && y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                put(x, y, line_color(k));
            }
            written += width;
        }
    }
    for (std::int32_t k = 0; k < lines_each_way; ++k) {
        const std::int32_t left = line_left(k, width);
        // Row by row, as a polygon fill writes a narrow upright strip.
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = left; x < left + line_width && x < width; ++x) {
                put(x, y, line_color(k + 1));
                ++written;
            }
        }
    }
    return written;
}

// The lines drawn through a write context with put32.
std::int64_t draw_lines(Atil::ImageContext& context, std::int32_t width, std::int32_t height);

// Reads every row of the page into a buffer of the row's size; answers a sum
// of bytes so that the reading cannot be left out.
std::uint64_t read_all_rows(const Atil::Image& image);

}  // namespace atilbench
