// The work a plot's drawing asks of the host renderer and the driver,
// counted in the pixels its calls can touch: an upper bound of what the
// renderer draws, computed from each call's points and sizes alone. The
// reader refuses a page whose calls pass Limits::max_drawing_pages times the
// pixels of its page image: each page is bounded on its own, so that an
// empty page lends no work to another.
//
// How the renderer draws (the host's rasteriser and the driver's actions):
// - a triangle strip is filled triangle by triangle; each pixel a fill
//   covers goes to the driver's dot action;
// - a triangle with area covers the pixels whose centres lie inside it,
//   scanning its rows; by Pick's theorem those are at most its area plus
//   half the pixels along its edges plus 1;
// - a triangle whose points lie on one line stands for a line as wide as the
//   driver's edge width, one run of that width across each step along it;
// - everything is cut to the renderer's window, the page image;
// - above 400 dpi the driver's dot action writes a block of 4 x 4 pixels;
// - the host makes every pixel of an image (and of a strip-fed picture)
//   before the device draws it; a clear clears the whole page image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plot_file.h"
#include "plot_file_page.h"

namespace cadhost::plot {

// The pixels one dot action writes on the page: 16 above 400 dpi.
std::int64_t dot_pixels(const Page_Geometry& page);

// The width of the line that a strip's triangle without area stands for:
// the driver's edge width, a tenth of the resolution times the line weight
// (1 when the weight is not positive), truncated, at least 1; a millionth
// more covers the driver's single-precision rounding.
std::int64_t strip_edge_width(const Page_Geometry& page, double line_weight);

// The pixels (and rows) filling one triangle of a strip can touch, before
// the window cuts it: with area, its area plus the length of its edges
// (each edge as long as the larger of its width and height) plus 1; without
// area, (the length of its longer side + 1) x `edge_width`.
std::int64_t triangle_pixels(const Device_Point& a, const Device_Point& b, const Device_Point& c,
                             std::int64_t edge_width);

// The pixels one call on a page of `page` can touch.
std::int64_t call_work(const Drawing_Call& call, const Page_Geometry& page, const std::vector<Picture>& pictures);

// The most work the drawing of one page may ask for.
std::int64_t page_drawing_budget(const Page_Geometry& page);

}  // namespace cadhost::plot
