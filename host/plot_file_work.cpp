/*
 * Bounds the drawing work of each call by the pixels it can touch, from its points and sizes
 * alone, for the reader to add up against page_drawing_budget one page at a time. A clear costs
 * the whole page image. Dots cost their count times the dot block. Images and strip-fed pictures
 * cost every pixel they have. A triangle strip costs the sum of triangle_pixels over each run of
 * three consecutive points, each triangle capped at the page image, times the dot block. Only
 * triangles without area use strip_edge_width.
 */
#include "plot_file_work.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <variant>

namespace cadhost::plot {

namespace {

// Above this resolution the driver draws a dot as a block of 4 x 4 pixels.
constexpr std::int32_t max_single_pixel_dot_resolution = 400;
constexpr std::int64_t block_dot_pixels = 16;
// The edge width is this part of the resolution, times the line weight.
constexpr double edge_width_per_dpi = 0.1;
// Lifts a product that double arithmetic leaves just below a whole number back over it before the
// floor at strip_edge_width.
constexpr double single_precision_margin = 1.0 + 1e-6;

// The pixels a line from (0, 0) to (dx, dy) steps through, less one.
std::int64_t span(std::int64_t dx, std::int64_t dy) { return std::max(std::abs(dx), std::abs(dy)); }

std::int64_t pixels_of(const Pixels& pixels) { return std::int64_t{pixels.width} * pixels.height; }

std::int64_t strip_work(const Triangle_Strip_Call& strip, const Page_Geometry& page) {
    const std::int64_t edge_width = strip_edge_width(page, strip.width);
    const std::int64_t window = page.image_pixels();
    const std::vector<Device_Point>& points = strip.points;
    std::int64_t pixels = 0;
    // Writing `k + 2 < size` instead of `k < size - 2` keeps a strip of 0 to 2 points at no work
    // without unsigned wrap. Four points give the triangles (0,1,2) and (1,2,3).
    for (std::size_t k = 0; k + 2 < points.size(); ++k) {
        // The renderer cuts everything to the page image, so one triangle never costs more than
        // the window, however large its points make it.
        pixels += std::min(triangle_pixels(points[k], points[k + 1], points[k + 2], edge_width), window);
    }
    // Every covered pixel goes through the dot action, so above 400 dpi each costs 16.
    return pixels * dot_pixels(page);
}

}  // namespace

std::int64_t dot_pixels(const Page_Geometry& page) {
    return page.resolution > max_single_pixel_dot_resolution ? block_dot_pixels : 1;
}

std::int64_t strip_edge_width(const Page_Geometry& page, double line_weight) {
    // The rendition carries the weight in single precision.
    const auto rendition_weight = static_cast<float>(line_weight);
    // The weight is tested after the conversion to float, so a positive weight too small for
    // single precision also counts as 1.
    const double weight = rendition_weight > 0.0f ? rendition_weight : 1.0;
    const double width = std::floor(page.resolution * edge_width_per_dpi * weight * single_precision_margin);
    // A sub-pixel width still draws one pixel: at 72 dpi with weight 0.1, 72 × 0.1 × 0.1 ≈ 0.72
    // floors to 0 and becomes 1.
    return width < 1.0 ? 1 : static_cast<std::int64_t>(width);
}

std::int64_t triangle_pixels(const Device_Point& a, const Device_Point& b, const Device_Point& c,
                             std::int64_t edge_width) {
    const std::int64_t abx = std::int64_t{b.x} - a.x;
    const std::int64_t aby = std::int64_t{b.y} - a.y;
    const std::int64_t acx = std::int64_t{c.x} - a.x;
    const std::int64_t acy = std::int64_t{c.y} - a.y;
    // The cross product of the two edges from `a` is twice the signed area; its absolute value
    // makes the point order irrelevant.
    const std::int64_t twice_area = std::abs(abx * acy - aby * acx);
    if (twice_area != 0) {
        // Half the area, rounded up, plus each edge's span plus 1. For (0,0), (4,0), (0,4):
        // twice_area 16 gives 8, the spans are 4, 4 and 4, so 8 + 12 + 1 = 21.
        return (twice_area + 1) / 2 + span(abx, aby) + span(acx, acy) + span(acx - abx, acy - aby) + 1;
    }
    // For collinear points the longer extent of their bounding box is the line's length. For
    // (0,0), (3,1), (6,2): width 6, height 2, so 7 × edge_width. Three equal points cost one
    // edge_width.
    const std::int64_t width = std::max({a.x, b.x, c.x}) - std::int64_t{std::min({a.x, b.x, c.x})};
    const std::int64_t height = std::max({a.y, b.y, c.y}) - std::int64_t{std::min({a.y, b.y, c.y})};
    return (std::max(width, height) + 1) * edge_width;
}

std::int64_t call_work(const Drawing_Call& call, const Page_Geometry& page, const std::vector<Picture>& pictures) {
    return std::visit(
        [&](const auto& c) -> std::int64_t {
            using Call = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<Call, Clear_Call>) {
                // A clear is not scaled by the dot block, since it clears the page image directly.
                return page.image_pixels();
            } else if constexpr (std::is_same_v<Call, Dots_Call>) {
                return static_cast<std::int64_t>(c.points.size()) * dot_pixels(page);
            } else if constexpr (std::is_same_v<Call, Triangle_Strip_Call>) {
                return strip_work(c, page);
            } else if constexpr (std::is_same_v<Call, Image_Call>) {
                return pixels_of(c.pixels);
            } else {
                // The one remaining alternative is the strip image. Its index was set by the
                // reader from a picture it found in the same vector.
                return pixels_of(pictures[c.picture].pixels);
            }
        },
        call);
}

std::int64_t page_drawing_budget(const Page_Geometry& page) {
    return Limits::max_drawing_pages * page.image_pixels();
}

}  // namespace cadhost::plot
