// The memory-speed reference for sending a page: how fast a plain tight loop
// creates a whole-page image and converts it, resident in memory, into 64-row
// bands of engine pixels (four bytes red, green, blue, 0), for each pixel
// format of the page image:
//   rgb      four bytes a pixel, pure black and pure white stored exchanged
//            (the zero fill reads back as white) and exchanged back on the way
//   index    one byte a pixel, looked up in a 256-entry colour table
//   bitonal  one bit a pixel, most significant bit first, set bits black
//
//   memory_reference <width> <height> [rgb] [index] [bitonal] [--runs N]
//
// Each run allocates and zeroes a page (timed as "create"), draws a grid of
// lines into it (not timed) and converts it band by band (timed as
// "convert"); the page is freed before the next run. The best time of the
// runs is printed, one line per format:
//   memory reference rgb 7016 x 9921: create 0.0830 s, convert 0.1100 s (best of 3 runs)
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "dense_page.h"

using bench::Format;
using bench::Page;

namespace {

constexpr std::int32_t max_side = 1000000;
constexpr std::int32_t max_runs = 100;
// The grid drawn into the page: lines 4 pixels wide every 137 rows and every
// 98 columns, as the a0-lines drawing has them at 600 dpi.
constexpr std::int32_t line_width = 4;
constexpr std::int32_t row_spacing = 137;
constexpr std::int32_t column_spacing = 98;

// Draws the grid, line k in colour k of the format.
void draw_grid(Page& page) {
    auto put = [&page](std::int32_t x, std::int32_t y, std::uint32_t k) {
        unsigned char* row = page.row(y);
        switch (page.format) {
        case Format::rgb: {
            const std::uint32_t colour = (k * 37 % 255) | (76u << 8) | ((k * 19 % 255) << 16);
            std::memcpy(row + std::size_t{4} * static_cast<std::size_t>(x), &colour, 4);
            break;
        }
        case Format::index:
            row[x] = static_cast<unsigned char>(1 + k % 216);
            break;
        case Format::bitonal:
            row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80u >> (x % 8)));
            break;
        }
    };
    for (std::int32_t y = 0; y < page.height; ++y) {
        if (y % row_spacing < line_width) {
            for (std::int32_t x = 0; x < page.width; ++x) put(x, y, static_cast<std::uint32_t>(y / row_spacing));
        } else {
            for (std::int32_t x = 0; x < page.width; x += column_spacing) {
                for (std::int32_t i = x; i < std::min(x + line_width, page.width); ++i) {
                    put(i, y, static_cast<std::uint32_t>(x / column_spacing));
                }
            }
        }
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the reference for one format; false when the page cannot be created.
bool measure(Format format, std::int32_t width, std::int32_t height, std::int32_t runs) {
    const std::vector<std::uint32_t> table = bench::colour_table();
    std::vector<std::uint32_t> band;
    try {
        band.resize(static_cast<std::size_t>(width) * bench::band_rows);
    } catch (const std::bad_alloc&) {
        std::printf("memory reference %s %d x %d: cannot allocate the band buffer\n", bench::name_of(format), width,
                    height);
        return false;
    }
    double best_create = std::numeric_limits<double>::infinity();
    double best_convert = std::numeric_limits<double>::infinity();
    for (std::int32_t run = 0; run < runs; ++run) {
        const auto created = std::chrono::steady_clock::now();
        std::optional<Page> page = bench::create_page(format, width, height);
        const double create = seconds_since(created);
        if (!page) {
            std::printf(
                "memory reference %s %d x %d: cannot allocate the page (%llu bytes)\n", bench::name_of(format), width,
                height,
                static_cast<unsigned long long>(bench::row_bytes(format, width) * static_cast<std::uint64_t>(height)));
            return false;
        }
        draw_grid(*page);
        const auto converted = std::chrono::steady_clock::now();
        bench::convert_page(*page, band, table.data());
        const double convert = seconds_since(converted);
        best_create = std::min(best_create, create);
        best_convert = std::min(best_convert, convert);
    }
    std::printf("memory reference %s %d x %d: create %.4f s, convert %.4f s (best of %d runs)\n",
                bench::name_of(format), width, height, best_create, best_convert, runs);
    std::fflush(stdout);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: memory_reference <width> <height> [rgb] [index] [bitonal] [--runs N]\n"
                 "       width and height 1 to %d pixels, N 1 to %d (default 3); all formats when none is named\n",
                 max_side, max_runs);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::optional<std::int32_t> width = bench::number_in_range(argv[1], 1, max_side);
    const std::optional<std::int32_t> height = bench::number_in_range(argv[2], 1, max_side);
    if (!width || !height) return usage();
    std::int32_t runs = 3;
    std::vector<Format> formats;
    for (int i = 3; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            const std::optional<std::int32_t> value = bench::number_in_range(argv[++i], 1, max_runs);
            if (!value) return usage();
            runs = *value;
        } else if (argument == "rgb") {
            formats.push_back(Format::rgb);
        } else if (argument == "index") {
            formats.push_back(Format::index);
        } else if (argument == "bitonal") {
            formats.push_back(Format::bitonal);
        } else {
            return usage();
        }
    }
    if (formats.empty()) formats = {Format::rgb, Format::index, Format::bitonal};
    bool all_measured = true;
    for (const Format format : formats) all_measured = measure(format, *width, *height, runs) && all_measured;
    return all_measured ? 0 : 1;
}
