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
#include <bit>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "band_sink.h"

static_assert(std::endian::native == std::endian::little, "engine pixels are read as little-endian words");

namespace {

constexpr std::int32_t band_rows = 64;
constexpr std::int32_t max_side = 1000000;
constexpr std::int32_t max_runs = 100;
constexpr std::uint32_t white = 0x00FFFFFFu;
constexpr std::uint32_t rgb_mask = 0x00FFFFFFu;
// The grid drawn into the page: lines 4 pixels wide every 137 rows and every
// 98 columns, as the a0-lines drawing has them at 600 dpi.
constexpr std::int32_t line_width = 4;
constexpr std::int32_t row_spacing = 137;
constexpr std::int32_t column_spacing = 98;

enum class Format { rgb, index, bitonal };

const char* name_of(Format format) {
    switch (format) {
    case Format::rgb:
        return "rgb";
    case Format::index:
        return "index";
    case Format::bitonal:
        return "bitonal";
    }
    return "";
}

// Bytes of one row of the page image.
std::uint64_t row_bytes(Format format, std::int32_t width) {
    switch (format) {
    case Format::rgb:
        return std::uint64_t{4} * static_cast<std::uint64_t>(width);
    case Format::index:
        return static_cast<std::uint64_t>(width);
    case Format::bitonal:
        return (static_cast<std::uint64_t>(width) + 7) / 8;
    }
    return 0;
}

// A whole-page image in words, so that RGB pixels are read as words and the
// other formats through bytes.
struct Page {
    Format format = Format::rgb;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;  // bytes a row
    std::unique_ptr<std::uint32_t[]> words;

    unsigned char* row(std::int32_t y) {
        return reinterpret_cast<unsigned char*>(words.get()) + stride * static_cast<std::size_t>(y);
    }
    const unsigned char* row(std::int32_t y) const {
        return reinterpret_cast<const unsigned char*>(words.get()) + stride * static_cast<std::size_t>(y);
    }
};

// Allocates and zeroes a page; none when it cannot be had.
std::optional<Page> create_page(Format format, std::int32_t width, std::int32_t height) {
    const std::uint64_t stride = (row_bytes(format, width) + 3) / 4 * 4;
    const std::uint64_t bytes = stride * static_cast<std::uint64_t>(height);
    if (bytes > std::numeric_limits<std::size_t>::max() / 2) {
        return std::nullopt;
    }
    Page page{format, width, height, static_cast<std::size_t>(stride), nullptr};
    page.words.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(bytes / 4)]);
    if (!page.words) {
        return std::nullopt;
    }
    std::memset(page.words.get(), 0, static_cast<std::size_t>(bytes));
    return page;
}

// The colour table of index pages: a 6 x 6 x 6 cube after a white entry 0,
// then greys; as engine pixels.
std::vector<std::uint32_t> colour_table() {
    std::vector<std::uint32_t> table(256, white);
    for (std::uint32_t i = 0; i < 216; ++i) {
        const std::uint32_t r = i / 36 * 51;
        const std::uint32_t g = i / 6 % 6 * 51;
        const std::uint32_t b = i % 6 * 51;
        table[1 + i] = r | g << 8 | b << 16;
    }
    for (std::uint32_t step = 0; step < 39; ++step) {
        const std::uint32_t level = std::min<std::uint32_t>(step * 7, 255);
        table[217 + step] = level | level << 8 | level << 16;
    }
    return table;
}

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

void convert_rgb_row(const unsigned char* source, std::uint32_t* to, std::int32_t count) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(source);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t rgb = pixels[i] & rgb_mask;
        to[i] = rgb == 0 ? white : rgb == white ? 0 : rgb;
    }
}

void convert_index_row(const unsigned char* source, std::uint32_t* to, std::int32_t count, const std::uint32_t* table) {
    for (std::int32_t i = 0; i < count; ++i) to[i] = table[source[i]];
}

void convert_bitonal_row(const unsigned char* source, std::uint32_t* to, std::int32_t count) {
    const std::int32_t whole_bytes = count / 8;
    for (std::int32_t j = 0; j < whole_bytes; ++j) {
        const std::uint32_t bits = source[j];
        std::uint32_t* eight = to + std::size_t{8} * static_cast<std::size_t>(j);
        for (std::int32_t k = 0; k < 8; ++k) eight[k] = (bits & (0x80u >> k)) != 0 ? 0 : white;
    }
    for (std::int32_t i = whole_bytes * 8; i < count; ++i) {
        to[i] = (source[i / 8] & (0x80u >> (i % 8))) != 0 ? 0 : white;
    }
}

// Converts the page top row first into bands of 64 rows of engine pixels and
// hands each band on.
void convert_page(const Page& page, std::vector<std::uint32_t>& band, const std::uint32_t* table) {
    const auto width = static_cast<std::size_t>(page.width);
    for (std::int32_t top = 0; top < page.height; top += band_rows) {
        const std::int32_t rows = std::min(band_rows, page.height - top);
        for (std::int32_t n = 0; n < rows; ++n) {
            const unsigned char* source = page.row(top + n);
            std::uint32_t* to = band.data() + width * static_cast<std::size_t>(n);
            switch (page.format) {
            case Format::rgb:
                convert_rgb_row(source, to, page.width);
                break;
            case Format::index:
                convert_index_row(source, to, page.width, table);
                break;
            case Format::bitonal:
                convert_bitonal_row(source, to, page.width);
                break;
            }
        }
        take_band(band.data(), width * static_cast<std::size_t>(rows));
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the reference for one format; false when the page cannot be created.
bool measure(Format format, std::int32_t width, std::int32_t height, std::int32_t runs) {
    const std::vector<std::uint32_t> table = colour_table();
    std::vector<std::uint32_t> band;
    try {
        band.resize(static_cast<std::size_t>(width) * band_rows);
    } catch (const std::bad_alloc&) {
        std::printf("memory reference %s %d x %d: cannot allocate the band buffer\n", name_of(format), width, height);
        return false;
    }
    double best_create = std::numeric_limits<double>::infinity();
    double best_convert = std::numeric_limits<double>::infinity();
    for (std::int32_t run = 0; run < runs; ++run) {
        const auto created = std::chrono::steady_clock::now();
        std::optional<Page> page = create_page(format, width, height);
        const double create = seconds_since(created);
        if (!page) {
            std::printf("memory reference %s %d x %d: cannot allocate the page (%llu bytes)\n", name_of(format), width,
                        height,
                        static_cast<unsigned long long>(row_bytes(format, width) * static_cast<std::uint64_t>(height)));
            return false;
        }
        draw_grid(*page);
        const auto converted = std::chrono::steady_clock::now();
        convert_page(*page, band, table.data());
        const double convert = seconds_since(converted);
        best_create = std::min(best_create, create);
        best_convert = std::min(best_convert, convert);
    }
    std::printf("memory reference %s %d x %d: create %.4f s, convert %.4f s (best of %d runs)\n", name_of(format),
                width, height, best_create, best_convert, runs);
    std::fflush(stdout);
    return true;
}

std::optional<std::int32_t> number(std::string_view text, std::int32_t low, std::int32_t high) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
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
    const std::optional<std::int32_t> width = number(argv[1], 1, max_side);
    const std::optional<std::int32_t> height = number(argv[2], 1, max_side);
    if (!width || !height) return usage();
    std::int32_t runs = 3;
    std::vector<Format> formats;
    for (int i = 3; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--runs" && i + 1 < argc) {
            const std::optional<std::int32_t> value = number(argv[++i], 1, max_runs);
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
