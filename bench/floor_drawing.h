// The drawing calls the drawing floor measures: the triangle strips of a plot
// file, drawn into a dense page with one dot call a pixel through a function
// pointer, as the host draws them into the driver's page. Each strip's
// triangles are found with the host's own rasteriser, each a polygon of the
// driver's edge width; above 400 dpi a dot is the 4 x 4 block placed as the
// driver places it.
#pragma once

#include <heidi/points.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dense_page.h"

namespace bench {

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

// The triangle strips of every page of a plot file, given as its text; a
// message when it cannot be read.
std::optional<Drawing> drawing_of(std::string_view text, std::string& message);

// The same for the plot file at `path`, at most 16 MiB.
std::optional<Drawing> read_drawing(const char* path, std::string& message);

// Draws every strip into the page, which has the drawing's format and at
// least 4 x 4 pixels; the dots made, which are the dot calls the host makes.
std::uint64_t draw(const Drawing& drawing, Page& page);

}  // namespace bench
