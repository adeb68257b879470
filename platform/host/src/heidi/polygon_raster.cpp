// Filled polygons and wide lines, as runs of pixels.
#include "polygon_raster.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "drawing_check.h"

namespace host_raster {

namespace {

struct Point {
    std::int64_t x;
    std::int64_t y;
};

// floor(numerator / denominator) and its ceiling, for a positive denominator.
std::int64_t floor_div(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t quotient = numerator / denominator;
    return numerator % denominator != 0 && numerator < 0 ? quotient - 1 : quotient;
}

std::int64_t ceil_div(std::int64_t numerator, std::int64_t denominator) { return -floor_div(-numerator, denominator); }

// Twice the signed area of the triangle a, b, c.
std::int64_t cross(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool collinear(const std::vector<Point>& points) {
    const auto other = std::find_if(points.begin(), points.end(),
                                    [&](const Point& p) { return p.x != points[0].x || p.y != points[0].y; });
    if (other == points.end()) {
        return true;
    }
    return std::all_of(points.begin(), points.end(), [&](const Point& p) { return cross(points[0], *other, p) == 0; });
}

// Rows: a centre on a bottom edge is outside, on a top edge inside. Columns:
// a centre on a left edge is inside, on a right edge outside. So two
// polygons that share an edge cover each pixel on it once.
void fill_area(const std::vector<Point>& points, const Window& window, Pixel_Runs& runs) {
    std::int64_t low = points[0].y;
    std::int64_t high = points[0].y;
    for (const Point& p : points) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    std::vector<std::int64_t> crossings;
    for (std::int64_t y = std::max(low + 1, window.bottom); y <= std::min(high, window.top); ++y) {
        if (drawing_stopped()) {
            return;
        }
        crossings.clear();
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point& a = points[j];
            const Point& b = points[i];
            if (std::min(a.y, b.y) < y && y <= std::max(a.y, b.y)) {
                // x = a.x + (y - a.y) (b.x - a.x) / (b.y - a.y): the first
                // centre at or right of it.
                std::int64_t numerator = a.x * (b.y - a.y) + (y - a.y) * (b.x - a.x);
                std::int64_t denominator = b.y - a.y;
                if (denominator < 0) {
                    numerator = -numerator;
                    denominator = -denominator;
                }
                crossings.push_back(ceil_div(numerator, denominator));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const std::int64_t first = std::max(crossings[k], window.left);
            const std::int64_t last = std::min(crossings[k + 1] - 1, window.right);
            if (first <= last) {
                runs.row_run(static_cast<std::int32_t>(y), static_cast<std::int32_t>(first),
                             static_cast<std::int32_t>(last));
            }
        }
    }
}

// A line widened across the axis `across`: for each step along the other
// axis between the line's ends, the pixels whose distance across from the
// line is within half the width. Widened vertically, a step is a column and
// the rows run from above the lower bound to the upper bound inclusive;
// widened horizontally, a step is a row and the columns run from the lower
// bound inclusive to below the upper bound. Each step thus takes `width`
// pixels.
void fill_line(const std::vector<Point>& points, std::int64_t width, bool widen_vertically, const Window& window,
               Pixel_Runs& runs) {
    // Coordinates along the line (u) and across it (v).
    const auto along = [&](const Point& p) { return widen_vertically ? p.x : p.y; };
    const auto across = [&](const Point& p) { return widen_vertically ? p.y : p.x; };
    const auto [first_end, last_end] = std::minmax_element(
        points.begin(), points.end(), [&](const Point& p, const Point& q) { return along(p) < along(q); });
    const Point a = *first_end;
    const Point b = *last_end;
    std::int64_t v_low = across(points[0]);
    std::int64_t v_high = v_low;
    for (const Point& p : points) {
        v_low = std::min(v_low, across(p));
        v_high = std::max(v_high, across(p));
    }
    const std::int64_t u_min = widen_vertically ? window.left : window.bottom;
    const std::int64_t u_max = widen_vertically ? window.right : window.top;
    const std::int64_t v_min = widen_vertically ? window.bottom : window.left;
    const std::int64_t v_max = widen_vertically ? window.top : window.right;
    const std::int64_t du = along(b) - along(a);
    const std::int64_t dv = across(b) - across(a);

    for (std::int64_t u = std::max(along(a), u_min); u <= std::min(along(b), u_max); ++u) {
        if (drawing_stopped()) {
            return;
        }
        // The line's span across at this step, times 2 * denominator.
        std::int64_t denominator = 1;
        std::int64_t low = v_low;
        std::int64_t high = v_high;
        if (du != 0) {
            denominator = du;
            low = high = across(a) * du + (u - along(a)) * dv;
        } else {
            low *= denominator;
            high *= denominator;
        }
        std::int64_t first = 0;
        std::int64_t last = 0;
        if (widen_vertically) {
            first = floor_div(2 * low - width * denominator, 2 * denominator) + 1;
            last = floor_div(2 * high + width * denominator, 2 * denominator);
        } else {
            first = ceil_div(2 * low - width * denominator, 2 * denominator);
            last = ceil_div(2 * high + width * denominator, 2 * denominator) - 1;
        }
        first = std::max(first, v_min);
        last = std::min(last, v_max);
        if (first > last) {
            continue;
        }
        if (widen_vertically) {
            runs.column_run(static_cast<std::int32_t>(u), static_cast<std::int32_t>(first),
                            static_cast<std::int32_t>(last));
        } else {
            runs.row_run(static_cast<std::int32_t>(u), static_cast<std::int32_t>(first),
                         static_cast<std::int32_t>(last));
        }
    }
}

}  // namespace

void fill_polygon(std::span<const HT_DCI_Point> points, std::int32_t width, bool widen_vertically, const Window& window,
                  Pixel_Runs& runs) {
    const Window inside{std::max(window.left, -max_coordinate), std::max(window.bottom, -max_coordinate),
                        std::min(window.right, max_coordinate), std::min(window.top, max_coordinate)};
    if (points.size() < 3 || inside.left > inside.right || inside.bottom > inside.top) {
        return;
    }
    std::vector<Point> outline;
    outline.reserve(points.size());
    for (const HT_DCI_Point& p : points) {
        if (std::abs(static_cast<std::int64_t>(p.x)) > max_coordinate ||
            std::abs(static_cast<std::int64_t>(p.y)) > max_coordinate) {
            return;
        }
        outline.push_back({p.x, p.y});
    }
    if (collinear(outline)) {
        fill_line(outline, std::clamp<std::int64_t>(width, 1, max_line_width), widen_vertically, inside, runs);
    } else {
        fill_area(outline, inside, runs);
    }
}

}  // namespace host_raster
