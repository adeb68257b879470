/*
 * Reads a plot file's JSON text into triangle strips and draws them into a dense page one dot call
 * a pixel. read_drawing reads at most 16 MiB and hands the text to drawing_of, which keeps only
 * the "triangle_strip" calls of every page, with their colour, width and points. draw chooses the
 * dot routine once, from the format and whether the dpi is above 400. For each strip it then sets
 * the target's value and edge width, and fills every three consecutive points as one polygon
 * through host_raster::fill_polygon. Dot_Calls turns each run the fill reports into dot calls and
 * counts them, and that count is the result.
 */
#include "floor_drawing.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>

#include "floor_dots.h"
#include "polygon_raster.h"

namespace bench {

namespace {

// read_drawing reads one byte past this cap, so a file of exactly 16 MiB is accepted and a longer
// one is refused without reading the rest.
constexpr std::streamsize max_plot_file_bytes = 16 * 1024 * 1024;
// Above this resolution a dot is a 4 x 4 block.
constexpr double block_resolution = 400.0;

// Hands every pixel of a run to the dot routine, one call a pixel, as the
// host's fill does, and counts them. The routine and its target are read once
// a run, not again after each call.
class Dot_Calls final : public host_raster::Pixel_Runs {
public:
    Dot_Calls(Dot_Routine routine, Dot_Target& target) : m_routine(routine), m_target(&target) {}

    void row_run(std::int32_t y, std::int32_t first, std::int32_t last) override {
        // A run covers first to last inclusive, so first 5 and last 8 count 4 dots.
        m_dots += static_cast<std::uint64_t>(last - first) + 1;
        // The indirect call could change any member as far as the compiler knows, so locals keep
        // these values from being reloaded after each call.
        const Dot_Routine routine = m_routine;
        Dot_Target* const target = m_target;
        for (std::int32_t x = first; x <= last; ++x) {
            const HT_DCI_Point point{x, y, 0};
            routine(target, &point);
        }
    }
    // The same as row_run, walking down a column at a fixed x.
    void column_run(std::int32_t x, std::int32_t first, std::int32_t last) override {
        m_dots += static_cast<std::uint64_t>(last - first) + 1;
        const Dot_Routine routine = m_routine;
        Dot_Target* const target = m_target;
        for (std::int32_t y = first; y <= last; ++y) {
            const HT_DCI_Point point{x, y, 0};
            routine(target, &point);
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
        // Black (0) is stored as bench::white and bench::white as 0; every other colour passes
        // unchanged.
        const std::uint32_t stored = rgb == 0 ? bench::white : rgb == bench::white ? 0 : rgb;
        // Swaps the red and blue bytes and sets the top byte: 0x112233 becomes 0xFF332211.
        return ((stored >> 16) & 0xFFu) | (stored & 0xFF00u) | ((stored & 0xFFu) << 16) | 0xFF000000u;
    }
    case Format::index:
        // Any colour maps to entries 1 to 216, so a strip never writes entry 0; 0x0000FF (255)
        // gives 1 + 255 % 216 = 40.
        return 1 + rgb % 216;
    case Format::bitonal:
        // Only exact black inks; every other colour leaves the bit clear.
        return rgb == 0 ? 1 : 0;
    }
    // Reached only for a Format value outside the three cases.
    return 0;
}

// The driver's edge width of a strip's triangles, in pixels.
std::int32_t edge_width(double dpi, double line_weight) {
    // A weight of zero or less, including a missing "width", counts as 1.
    const float weight = line_weight > 0.0 ? static_cast<float>(line_weight) : 1.0f;
    // A tenth of the dpi times the weight, in float: 600 dpi at weight 1 gives 60 pixels.
    const float width = static_cast<float>(dpi) * 0.1f * weight;
    // Widths below 1 become 1, and large ones are held at 1e9 so the conversion stays within 32
    // bits.
    return width >= 1.0f ? static_cast<std::int32_t>(std::min(width, 1.0e9f)) : 1;
}

bool wider_than_high(const HT_DCI_Point* triangle) {
    const auto [left, right] = std::minmax({triangle[0].x, triangle[1].x, triangle[2].x});
    const auto [bottom, top] = std::minmax({triangle[0].y, triangle[1].y, triangle[2].y});
    // The bounding box's extents are subtracted in 64 bits, so extreme 32-bit coordinates cannot
    // overflow; equal extents count as not wider.
    return static_cast<std::int64_t>(right) - left > static_cast<std::int64_t>(top) - bottom;
}

std::optional<std::uint32_t> colour_of(const std::string& text) {
    // Takes "#" with six or eight hex digits; with eight, the top byte is dropped by the mask
    // below.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
    // Any character that is not hex leaves end short of the text's end.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value & 0x00FFFFFFu;
}

}  // namespace

std::optional<Drawing> drawing_of(std::string_view text, std::string& message) {
    try {
        // A parse error, a missing key (at) or a wrong type (get) throws and becomes the message
        // below.
        const nlohmann::json document = nlohmann::json::parse(text);
        Drawing drawing;
        const nlohmann::json& resolution = document.at("resolution");
        const std::optional<Format> format = format_named(resolution.value("color_system", "rgb"));
        if (!format) throw std::invalid_argument("unknown colour system");
        drawing.format = *format;
        const nlohmann::json& dpi = resolution.at("dpi");
        // "dpi" may be a number or an array, whose first element is used.
        drawing.dpi = dpi.is_array() ? dpi.at(0).get<double>() : dpi.get<double>();
        for (const nlohmann::json& page : document.at("pages")) {
            for (const nlohmann::json& call : page.at("calls")) {
                if (call.at("call") != "triangle_strip") continue;
                Strip strip;
                const std::optional<std::uint32_t> rgb = colour_of(call.at("color").get<std::string>());
                if (!rgb) throw std::invalid_argument("a colour is not #RRGGBB");
                strip.rgb = *rgb;
                // A missing width gives 0.0, which edge_width treats as weight 1.
                strip.weight = call.value("width", 0.0);
                for (const nlohmann::json& point : call.at("points")) {
                    // Each point is an array [x, y]; a value outside the 32-bit range throws.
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

std::optional<Drawing> read_drawing(const char* path, std::string& message) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        message = "cannot open the plot file";
        return std::nullopt;
    }
    std::string text;
    // One byte past the cap, so gcount tells an oversized file from one exactly at the cap.
    text.resize(static_cast<std::size_t>(max_plot_file_bytes) + 1);
    file.read(text.data(), max_plot_file_bytes + 1);
    if (file.gcount() > max_plot_file_bytes) {
        message = "the plot file is larger than 16 MiB";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(file.gcount()));
    return drawing_of(text, message);
}

std::uint64_t draw(const Drawing& drawing, Page& page) {
    Dot_Target target = dot_target(page, 0);
    const host_raster::Window window{0, 0, page.width - 1, page.height - 1};
    // The dpi must be strictly above 400 for blocks; exactly 400 draws single pixels.
    Dot_Calls calls(dot_routine(drawing.format, drawing.dpi > block_resolution), target);
    for (const Strip& strip : drawing.strips) {
        // The routine reads the target's value at every dot, so setting it here colours the whole
        // strip.
        target.value = value_of(drawing.format, strip.rgb);
        const std::int32_t width = edge_width(drawing.dpi, strip.weight);
        // A strip of n points gives n - 2 triangles (k, k+1, k+2); fewer than 3 points draw
        // nothing, and k + 3 <= size avoids the unsigned underflow of size - 2.
        for (std::size_t k = 0; k + 3 <= strip.points.size(); ++k) {
            host_raster::fill_polygon(std::span(strip.points.data() + k, 3), width,
                                      wider_than_high(strip.points.data() + k), window, calls);
        }
    }
    return calls.dots();
}

}  // namespace bench
