// The floor of the drawing phase: the work a plot's drawing calls cannot do
// without in this design, done with plain code. For each triangle strip of a
// plot file it finds the pixels the way the host does (the host's own
// rasteriser, each triangle of the strip a polygon of the driver's edge
// width), makes one dot call a pixel through a function pointer as the host
// does, and the dot writes its pixel into a dense page, above 400 dpi the
// 4 x 4 block placed as the driver places it, with a plain loop through the
// page's own pixel type; then the page is converted into 64-row bands of
// engine pixels as the memory-speed reference converts it.
//
//   drawing_floor <plot file> <width> <height> [--runs N]
//
// <width> and <height> are the page image's size in pixels. Each run creates
// and zeroes a page (not timed), draws (timed as "drawing") and converts it
// (timed as "convert"); the best of N runs (default 3) is printed:
//   drawing floor rgb 7016 x 9921: 41984000 dots, drawing 0.1800 s, convert 0.0500 s (best of 3 runs)
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dense_page.h"
#include "floor_drawing.h"

using bench::Drawing;
using bench::Page;

namespace {

constexpr std::int32_t max_side = 1000000;
constexpr std::int32_t max_runs = 100;
// The 4 x 4 block of a dot above 400 dpi needs a page of at least 4 x 4 pixels.
constexpr std::int32_t min_side = 4;

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool measure(const Drawing& drawing, std::int32_t width, std::int32_t height, std::int32_t runs) {
    const char* name = bench::name_of(drawing.format);
    const std::vector<std::uint32_t> table = bench::colour_table();
    std::vector<std::uint32_t> band;
    try {
        band.resize(static_cast<std::size_t>(width) * bench::band_rows);
    } catch (const std::bad_alloc&) {
        std::printf("drawing floor %s %d x %d: cannot allocate the band buffer\n", name, width, height);
        return false;
    }
    double best_drawing = std::numeric_limits<double>::infinity();
    double best_convert = std::numeric_limits<double>::infinity();
    std::uint64_t dots = 0;
    for (std::int32_t run = 0; run < runs; ++run) {
        std::optional<Page> page = bench::create_page(drawing.format, width, height);
        if (!page) {
            std::printf("drawing floor %s %d x %d: cannot allocate the page (%llu bytes)\n", name, width, height,
                        static_cast<unsigned long long>(bench::row_bytes(drawing.format, width) *
                                                        static_cast<std::uint64_t>(height)));
            return false;
        }
        const auto drawn = std::chrono::steady_clock::now();
        dots = bench::draw(drawing, *page);
        const double drawing_seconds = seconds_since(drawn);
        const auto converted = std::chrono::steady_clock::now();
        bench::convert_page(*page, band, table.data());
        const double convert = seconds_since(converted);
        best_drawing = std::min(best_drawing, drawing_seconds);
        best_convert = std::min(best_convert, convert);
    }
    std::printf("drawing floor %s %d x %d: %llu dots, drawing %.4f s, convert %.4f s (best of %d runs)\n", name, width,
                height, static_cast<unsigned long long>(dots), best_drawing, best_convert, runs);
    std::fflush(stdout);
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: drawing_floor <plot file> <width> <height> [--runs N]\n"
                 "       width and height of the page image 4 to %d pixels, N 1 to %d (default 3)\n",
                 max_side, max_runs);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 6) return usage();
    const std::optional<std::int32_t> width = bench::number_in_range(argv[2], min_side, max_side);
    const std::optional<std::int32_t> height = bench::number_in_range(argv[3], min_side, max_side);
    if (!width || !height) return usage();
    std::int32_t runs = 3;
    if (argc == 6) {
        const std::optional<std::int32_t> value =
            std::string_view(argv[4]) == "--runs" ? bench::number_in_range(argv[5], 1, max_runs) : std::nullopt;
        if (!value) return usage();
        runs = *value;
    }
    std::string message;
    const std::optional<Drawing> drawing = bench::read_drawing(argv[1], message);
    if (!drawing) {
        std::printf("drawing floor: %s\n", message.c_str());
        return 1;
    }
    return measure(*drawing, *width, *height, runs) ? 0 : 1;
}
