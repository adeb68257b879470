// The host's rasteriser of filled polygons and of lines given as polygons
// without area, in device coordinates (y grows upward; the point (x, y) is
// the centre of one device pixel). The rules are those of DRAWING.md.
#pragma once

#include <heidi/points.h>

#include <cstdint>
#include <functional>
#include <span>

namespace host_raster {

// Device coordinates the rasteriser takes: within them no product below
// overflows 64 bits. Polygons with a point farther out are not drawn.
inline constexpr std::int64_t max_coordinate = std::int64_t{1} << 29;
// A line wider than this is as wide as this; it covers every window anyway.
inline constexpr std::int64_t max_line_width = std::int64_t{1} << 20;

// The device pixels drawing may reach, edges included.
struct Window {
    std::int64_t left = 0;
    std::int64_t bottom = 0;
    std::int64_t right = -1;
    std::int64_t top = -1;
};

using Pixel_Writer = std::function<void(std::int32_t x, std::int32_t y)>;

// Calls `write` once for every pixel of the window that the polygon covers:
// a polygon with area by pixel-centre sampling (even-odd, top-left rule); a
// polygon whose points lie on one line as that line, `width` pixels wide
// across its length, widened vertically when `widen_vertically` is set and
// horizontally otherwise. Fewer than three points, or a point beyond
// max_coordinate, draws nothing.
void fill_polygon(std::span<const HT_DCI_Point> points, std::int32_t width, bool widen_vertically, const Window& window,
                  const Pixel_Writer& write);

}  // namespace host_raster
