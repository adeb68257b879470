// The host's rasteriser of filled polygons and of lines given as polygons
// without area, in device coordinates (y grows upward; the point (x, y) is
// the centre of one device pixel). The rules are those of DRAWING.md.
#pragma once

#include <heidi/points.h>

#include <cstdint>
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

// Receives the pixels a polygon covers, a run of neighbours at a time, in
// the order the rasteriser finds them; each pixel comes once per polygon.
class Pixel_Runs {
public:
    // The pixels (first, y) to (last, y), left to right; first <= last.
    virtual void row_run(std::int32_t y, std::int32_t first, std::int32_t last) = 0;
    // The pixels (x, first) to (x, last), bottom to top; first <= last.
    virtual void column_run(std::int32_t x, std::int32_t first, std::int32_t last) = 0;

protected:
    Pixel_Runs() = default;
    Pixel_Runs(const Pixel_Runs&) = default;
    Pixel_Runs& operator=(const Pixel_Runs&) = default;
    ~Pixel_Runs() = default;
};

// Hands `runs` every pixel of the window that the polygon covers: a polygon
// with area by pixel-centre sampling (even-odd, top-left rule), row by row
// from the bottom, each row's runs left to right; a polygon whose points lie
// on one line as that line, `width` pixels wide across its length, widened
// vertically (a column run per column, left to right) when
// `widen_vertically` is set and horizontally (a row run per row, bottom to
// top) otherwise. Fewer than three points, or a point beyond max_coordinate,
// draws nothing.
void fill_polygon(std::span<const HT_DCI_Point> points, std::int32_t width, bool widen_vertically, const Window& window,
                  Pixel_Runs& runs);

}  // namespace host_raster
