// The page a plot's media and resolution give, computed as the driver
// computes it when the host establishes its configuration: the printable
// bounds in pixels (millimetre media at the resolution, in single precision,
// as the host hands them over), rounded, and the page's width and height.
#pragma once

#include <cstdint>

#include "plot_file.h"

namespace cadhost::plot {

struct Page_Geometry {
    // W and H: the rounded printable bounds' width and height, one less each
    // for millimetre media. The engine receives rows of W + 1 pixels and
    // H + 1 rows; zero or less is no page.
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The driver's resolution: the x resolution truncated to whole dots per
    // inch for millimetre media, 100 for media in pixels.
    std::int32_t resolution = 0;

    // The page image the driver draws into and clears, W + 11 by H + 2
    // pixels: the renderer's window, which holds every pixel a call draws.
    std::int64_t image_pixels() const { return (width + 11) * (height + 2); }
};

Page_Geometry page_geometry(const Media& media, const Resolution_Entry& resolution);

}  // namespace cadhost::plot
