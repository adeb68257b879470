// The floor of the drawing phase: the work a plot's drawing calls cannot do
// without in this design, done with plain code. For each triangle strip of a
// plot file it finds the pixels the way the host does (the host's own
// rasteriser, each triangle of the strip a polygon of the driver's edge
// width), makes one dot call a pixel through a function pointer as the host
// does, and the dot writes its pixel into a dense page, above 400 dpi the
// 4 x 4 block placed as the driver places it, with a plain loop; then the
// page is converted into 64-row bands of engine pixels as the memory-speed
// reference converts it.
//
//   drawing_floor <plot file> <width> <height> [--runs N]
//
// <width> and <height> are the page image's size in pixels. Each run creates
// and zeroes a page (not timed), draws (timed as "drawing") and converts it
// (timed as "convert"); the best of N runs (default 3) is printed:
//   drawing floor rgb 7016 x 9921: 41984000 dots, drawing 0.1800 s, convert 0.0500 s (best of 3 runs)
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dense_page.h"
#include "polygon_raster.h"

using bench::Format;
using bench::Page;

namespace {

constexpr std::int32_t max_side = 1000000;
constexpr std::int32_t max_runs = 100;
constexpr std::streamsize max_plot_file_bytes = 16 * 1024 * 1024;
// Above this resolution a dot is a 4 x 4 block.
constexpr double block_resolution = 400.0;
constexpr std::int32_t block_side = 4;

struct Strip {
    std::uint32_t rgb = 0;  // 0xRRGGBB
    double weight = 0.0;
    std::vector<HT_DCI_Point> points;
};

struct Drawing {
    Format format = Format::rgb;
    double dpi = 300.0;
    std::vector<Strip> strips;
};

// What a dot writes into: the page and the value of the strip being drawn.
struct Dot_Target {
    Page* page = nullptr;
    std::int64_t last_column = 0;  // the image's extents, as the driver has them
    std::int64_t last_row = 0;
    std::uint32_t value = 0;
};

using Dot_Routine = void (*)(Dot_Target*, const HT_DCI_Point*);

// The 4 x 4 block of a dot, placed as the driver places it: one column left
// to two right of the dot's pixel and two rows above to one below it, pushed
// inside the page at its edges.
struct Block {
    std::int64_t x0;
    std::int64_t y0;
};

Block block_of(const Dot_Target& target, const HT_DCI_Point& point) {
    const std::int64_t width = target.last_column;
    const std::int64_t height = target.last_row;
    const std::int64_t column = point.x;
    std::int64_t x0 = 0;
    if (column > width - 3) {
        x0 = width - 3;
    } else if (column > 0) {
        x0 = column - 1;
    }
    const std::int64_t t = height - point.y - 2;
    const std::int64_t y0 = t < 0 ? 0 : std::min(t, height - 3);
    return Block{x0, y0};
}

void put(Page& page, Format format, std::int64_t x, std::int64_t y, std::uint32_t value) {
    unsigned char* row = page.row(static_cast<std::int32_t>(y));
    switch (format) {
    case Format::rgb:
        std::memcpy(row + std::size_t{4} * static_cast<std::size_t>(x), &value, 4);
        break;
    case Format::index:
        row[x] = static_cast<unsigned char>(value);
        break;
    case Format::bitonal: {
        const auto mask = static_cast<unsigned char>(0x80u >> (x % 8));
        row[x / 8] = static_cast<unsigned char>(value != 0 ? row[x / 8] | mask : row[x / 8] & ~mask);
        break;
    }
    }
}

template <Format format>
void block_dot(Dot_Target* target, const HT_DCI_Point* point) {
    const Block block = block_of(*target, *point);
    for (std::int64_t j = 0; j < block_side; ++j) {
        for (std::int64_t i = 0; i < block_side; ++i) {
            put(*target->page, format, block.x0 + i, block.y0 + j, target->value);
        }
    }
}

template <Format format>
void single_dot(Dot_Target* target, const HT_DCI_Point* point) {
    if (point->y < 0 || point->y > target->last_row || point->x < 0 || point->x > target->last_column) {
        return;
    }
    put(*target->page, format, point->x, target->last_row - point->y, target->value);
}

Dot_Routine dot_routine(Format format, bool blocks) {
    switch (format) {
    case Format::rgb:
        return blocks ? block_dot<Format::rgb> : single_dot<Format::rgb>;
    case Format::index:
        return blocks ? block_dot<Format::index> : single_dot<Format::index>;
    case Format::bitonal:
        return blocks ? block_dot<Format::bitonal> : single_dot<Format::bitonal>;
    }
    return nullptr;
}

// Hands every pixel of a run to the dot routine, one call a pixel, as the
// host's fill does, and counts them.
class Dot_Calls final : public host_raster::Pixel_Runs {
public:
    Dot_Calls(Dot_Routine routine, Dot_Target& target) : m_routine(routine), m_target(&target) {}

    void row_run(std::int32_t y, std::int32_t first, std::int32_t last) override {
        m_dots += static_cast<std::uint64_t>(last - first) + 1;
        for (std::int32_t x = first; x <= last; ++x) {
            const HT_DCI_Point point{x, y, 0};
            m_routine(m_target, &point);
        }
    }
    void column_run(std::int32_t x, std::int32_t first, std::int32_t last) override {
        m_dots += static_cast<std::uint64_t>(last - first) + 1;
        for (std::int32_t y = first; y <= last; ++y) {
            const HT_DCI_Point point{x, y, 0};
            m_routine(m_target, &point);
        }
    }
    std::uint64_t dots() const { return m_dots; }

private:
    Dot_Routine m_routine;
    Dot_Target* m_target;
    std::uint64_t m_dots = 0;
};

// The page value of a colour 0xRRGGBB: RGB pages store pure black and white
// exchanged; index pages take a cube entry; bitonal pages ink for black on
// the light background of the bench drawings.
std::uint32_t value_of(Format format, std::uint32_t rgb) {
    switch (format) {
    case Format::rgb: {
        const std::uint32_t stored = rgb == 0 ? bench::white : rgb == bench::white ? 0 : rgb;
        return ((stored >> 16) & 0xFFu) | (stored & 0xFF00u) | ((stored & 0xFFu) << 16) | 0xFF000000u;
    }
    case Format::index:
        return 1 + rgb % 216;
    case Format::bitonal:
        return rgb == 0 ? 1 : 0;
    }
    return 0;
}

// The driver's edge width of a strip's triangles, in pixels.
std::int32_t edge_width(double dpi, double line_weight) {
    const float weight = line_weight > 0.0 ? static_cast<float>(line_weight) : 1.0f;
    const float width = static_cast<float>(dpi) * 0.1f * weight;
    return width >= 1.0f ? static_cast<std::int32_t>(std::min(width, 1.0e9f)) : 1;
}

bool wider_than_high(const HT_DCI_Point* triangle) {
    const auto [left, right] = std::minmax({triangle[0].x, triangle[1].x, triangle[2].x});
    const auto [bottom, top] = std::minmax({triangle[0].y, triangle[1].y, triangle[2].y});
    return static_cast<std::int64_t>(right) - left > static_cast<std::int64_t>(top) - bottom;
}

std::optional<std::uint32_t> colour_of(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value & 0x00FFFFFFu;
}

// The triangle strips of every page of a plot file; a message when it cannot
// be read.
std::optional<Drawing> read_drawing(const char* path, std::string& message) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        message = "cannot open the plot file";
        return std::nullopt;
    }
    std::string text;
    text.resize(static_cast<std::size_t>(max_plot_file_bytes) + 1);
    file.read(text.data(), max_plot_file_bytes + 1);
    if (file.gcount() > max_plot_file_bytes) {
        message = "the plot file is larger than 16 MiB";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    try {
        const nlohmann::json document = nlohmann::json::parse(text);
        Drawing drawing;
        const nlohmann::json& resolution = document.at("resolution");
        const std::optional<Format> format = bench::format_named(resolution.value("color_system", "rgb"));
        if (!format) throw std::invalid_argument("unknown colour system");
        drawing.format = *format;
        const nlohmann::json& dpi = resolution.at("dpi");
        drawing.dpi = dpi.is_array() ? dpi.at(0).get<double>() : dpi.get<double>();
        for (const nlohmann::json& page : document.at("pages")) {
            for (const nlohmann::json& call : page.at("calls")) {
                if (call.at("call") != "triangle_strip") continue;
                Strip strip;
                const std::optional<std::uint32_t> rgb = colour_of(call.at("color").get<std::string>());
                if (!rgb) throw std::invalid_argument("a colour is not #RRGGBB");
                strip.rgb = *rgb;
                strip.weight = call.value("width", 0.0);
                for (const nlohmann::json& point : call.at("points")) {
                    strip.points.push_back(
                        HT_DCI_Point{point.at(0).get<std::int32_t>(), point.at(1).get<std::int32_t>(), 0});
                }
                drawing.strips.push_back(std::move(strip));
            }
        }
        return drawing;
    } catch (const std::exception& error) {
        message = std::string("cannot read the plot file: ") + error.what();
        return std::nullopt;
    }
}

// Draws every strip into the page; the dots made.
std::uint64_t draw(const Drawing& drawing, Page& page) {
    Dot_Target target{&page, page.width - 1, page.height - 1, 0};
    const host_raster::Window window{0, 0, page.width - 1, page.height - 1};
    Dot_Calls calls(dot_routine(drawing.format, drawing.dpi > block_resolution), target);
    for (const Strip& strip : drawing.strips) {
        target.value = value_of(drawing.format, strip.rgb);
        const std::int32_t width = edge_width(drawing.dpi, strip.weight);
        for (std::size_t k = 0; k + 3 <= strip.points.size(); ++k) {
            host_raster::fill_polygon(std::span(strip.points.data() + k, 3), width,
                                      wider_than_high(strip.points.data() + k), window, calls);
        }
    }
    return calls.dots();
}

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
        dots = draw(drawing, *page);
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
    // The 4 x 4 block needs a page of at least 4 x 4 pixels.
    const std::optional<std::int32_t> width = bench::number_in_range(argv[2], block_side, max_side);
    const std::optional<std::int32_t> height = bench::number_in_range(argv[3], block_side, max_side);
    if (!width || !height) return usage();
    std::int32_t runs = 3;
    if (argc == 6) {
        const std::optional<std::int32_t> value =
            std::string_view(argv[4]) == "--runs" ? bench::number_in_range(argv[5], 1, max_runs) : std::nullopt;
        if (!value) return usage();
        runs = *value;
    }
    std::string message;
    const std::optional<Drawing> drawing = read_drawing(argv[1], message);
    if (!drawing) {
        std::printf("drawing floor: %s\n", message.c_str());
        return 1;
    }
    return measure(*drawing, *width, *height, runs) ? 0 : 1;
}
