#include "plot_file_page.h"

#include <cmath>

namespace cadhost::plot {

namespace {

constexpr float millimetres_per_inch = 25.4f;
// Media in any other kind of unit are already pixels, at this resolution.
constexpr std::int32_t millimetre_kind = 1;
constexpr std::int32_t pixel_media_resolution = 100;
// A bound rounds as the driver rounds it: b + 0.5 (b - 0.499999 when
// negative) in single precision, cut toward zero. A positive half rounds up; a
// negative half toward zero only above -32, where the sum stays short of the
// next whole number; an odd bound of 2^23 pixels or more gains one, the half
// being a tie that single precision rounds to even (PLOT_FILE.md).
constexpr float round_up_half = 0.5f;
constexpr float round_down_half = 0.499999f;

// `value` rounded to single precision, also where the compiler keeps wider
// intermediates.
float single(float value) {
    volatile float stored = value;
    return stored;
}

// The bounds are at most 100 000 mm at 2400 dpi: well inside 64 bits.
std::int64_t rounded(float value) {
    const float shifted = single(value >= 0.0f ? value + round_up_half : value - round_down_half);
    return static_cast<std::int64_t>(std::trunc(shifted));
}

// A bound as the driver has it in pixels: millimetres at `dots_per_inch`, or
// the host's single-precision value itself.
std::int64_t pixel_bound(double bound, bool millimetres, float dots_per_inch) {
    const float value = static_cast<float>(bound);
    if (!millimetres) {
        return rounded(value);
    }
    return rounded(single(single(value / millimetres_per_inch) * dots_per_inch));
}

}  // namespace

Page_Geometry page_geometry(const Media& media, const Resolution_Entry& resolution) {
    const bool millimetres = media.description_kind == millimetre_kind;
    const auto dpi_x = static_cast<float>(resolution.dpi_x);
    const auto dpi_y = static_cast<float>(resolution.dpi_y);
    const std::int64_t reduction = millimetres ? 1 : 0;
    Page_Geometry page;
    page.width = pixel_bound(media.x1, millimetres, dpi_x) - pixel_bound(media.x0, millimetres, dpi_x) - reduction;
    page.height = pixel_bound(media.y1, millimetres, dpi_y) - pixel_bound(media.y0, millimetres, dpi_y) - reduction;
    page.resolution = millimetres ? static_cast<std::int32_t>(dpi_x) : pixel_media_resolution;
    return page;
}

}  // namespace cadhost::plot
