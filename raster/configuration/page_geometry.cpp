// The device's page geometry: resolution, printable bounds in pixels, page
// extents, the dot action of the resolution, the renderer and plotter options
// that depend on them, and the per-resolution settings of the page.
#include "configuration/page_geometry.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "common/color_formats.h"
#include "common/definition_parts.h"
#include "common/int32_range.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

constexpr float millimetres_per_inch = 25.4f;
// Media not given in millimetres is already in pixels at this resolution.
constexpr std::int32_t pixel_media_resolution = 100;
// The Speed settings belong to exactly this resolution, the Quality settings
// to every other one.
constexpr std::int32_t speed_resolution = 300;
constexpr std::int32_t speed_mode = 0;
constexpr std::int32_t quality_mode = 1;
// Above this resolution a dot is drawn as a 4 x 4 block.
constexpr std::int32_t max_single_pixel_dot_resolution = 400;
// The renderer window is this much wider than the printable width.
constexpr std::int32_t window_extra_columns = 10;
constexpr HT_Bitonal_Format bitonal_format_dark_background = 1;
constexpr HT_Bitonal_Format bitonal_format_light_background = 3;

// Rounding of the bounds: a positive half rounds up, a negative half toward
// zero (-2.5 gives -2, -2.6 gives -3).
constexpr float round_up_half = 0.5f;
constexpr float round_down_half = 0.499999f;

// The largest page extent: the page image is width + 11 pixels by height + 2
// rows, which must stay 32-bit counts.
constexpr std::int64_t max_page_extent = std::int64_t{int32_max} - 11;

const WCHAR* const configuration_place = u"RASTER_Driver::establish_configuration";

// A host object the geometry needs is missing, or the host's numbers give no
// page: HT_Error 101.
[[noreturn]] void refuse_configuration() { refuse_definition(configuration_place); }

// `value` rounded to single precision, also where the compiler keeps wider
// intermediates (x87).
float single(float value) {
    volatile float stored = value;
    return stored;
}

// A bound rounded to whole pixels; nothing when it is not a finite number or
// its pixel does not fit 32 bits.
std::optional<std::int32_t> round_bound(float value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const float shifted = single(value >= 0.0f ? value + round_up_half : value - round_down_half);
    const float whole = std::trunc(shifted);
    if (!fits_int32(whole)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(whole);
}

// Millimetres to pixels at `dots_per_inch`, in single precision.
float millimetres_to_pixels(float millimetres, float dots_per_inch) {
    return single(single(millimetres / millimetres_per_inch) * dots_per_inch);
}

// The resolution pair of the configured resolution/colour/memory entry and
// resolution item; refused when either is missing, not a positive finite
// number, or too large for a whole number of dots per inch.
HT_Resolution_Pair configured_resolution(const Definition_Parts& parts,
                                         const HT_ResColorMem_Configuration& configuration) {
    const HT_Smart_Pointer<HT_Resolution_Item> item =
        parts.selected_res_color_mem_entry()->get_resolution_item(configuration.get_selected_resolution_index());
    if (!item) {
        refuse_configuration();
    }
    const HT_Resolution_Pair dpi = item->get_resolution();
    if (!(std::isfinite(dpi.x) && std::isfinite(dpi.y) && dpi.x > 0.0f && dpi.y > 0.0f && dpi.x < int32_span)) {
        refuse_configuration();
    }
    return dpi;
}

// Width or height of the page from its rounded bounds; refused when the
// bounds give no page or one too large to address.
std::int32_t page_extent(std::int32_t low, std::int32_t high, bool millimetre_media) {
    const std::int64_t extent = std::int64_t{high} - low - (millimetre_media ? 1 : 0);
    if (extent < 0 || extent > max_page_extent) {
        refuse_configuration();
    }
    return static_cast<std::int32_t>(extent);
}

}  // namespace

HT_Smart_Pointer<HT_Media_Description> find_media_description(const HT_Media_Description_List& descriptions,
                                                              const HT_String& name) {
    for (const HT_Smart_Pointer<HT_Media_Description>& candidate : descriptions) {
        if (candidate && candidate->get_name() == name) {
            return candidate;
        }
    }
    return HT_Smart_Pointer<HT_Media_Description>(descriptions.get_default());
}

std::int32_t RASTER_Driver::establish_configuration() {
    const Definition_Parts parts = Definition_Parts::required(m_plotter_definition, configuration_place);

    // The configured media and its description.
    const HT_Smart_Pointer<HT_Media_Configuration> media_configuration = parts.media_configuration();
    const HT_Smart_Pointer<HT_Media_Capabilities> media_capabilities = parts.media_capabilities();
    const HT_Smart_Pointer<HT_Media_Entry> media_entry =
        media_capabilities->get_media_entry(media_configuration->get_media_name().c_str());
    if (!media_entry) {
        refuse_configuration();
    }
    const HT_Smart_Pointer<HT_Media_Description> description =
        find_media_description(media_capabilities->get_media_descriptions(), media_entry->get_description_name());
    if (!description) {
        refuse_configuration();
    }
    m_media_kind = description->get_kind();

    // Both resolution/colour/memory parts are needed, whatever the media.
    static_cast<void>(parts.res_color_mem_capabilities());
    const HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm_configuration = parts.res_color_mem_configuration();
    const HT_Smart_Pointer<HT_Printable_Area> area = media_configuration->get_printable_area();
    if (!area) {
        refuse_configuration();
    }

    // Printable bounds in pixels: millimetre media at the configured
    // resolution, other media as given.
    const bool millimetre_media = m_media_kind == HT_Media_Description::kind_millimetres;
    std::int32_t resolution = pixel_media_resolution;
    Bounds bounds{area->x0, area->x1, area->y0, area->y1};
    if (millimetre_media) {
        const HT_Resolution_Pair dpi = configured_resolution(parts, *rcm_configuration);
        resolution = static_cast<std::int32_t>(dpi.x);
        bounds = Bounds{millimetres_to_pixels(area->x0, dpi.x), millimetres_to_pixels(area->x1, dpi.x),
                        millimetres_to_pixels(area->y0, dpi.y), millimetres_to_pixels(area->y1, dpi.y)};
    }
    const std::optional<std::int32_t> x0 = round_bound(bounds.x0);
    const std::optional<std::int32_t> x1 = round_bound(bounds.x1);
    const std::optional<std::int32_t> y0 = round_bound(bounds.y0);
    const std::optional<std::int32_t> y1 = round_bound(bounds.y1);
    if (!x0 || !x1 || !y0 || !y1) {
        refuse_configuration();
    }
    const std::int32_t width = page_extent(*x0, *x1, millimetre_media);
    const std::int32_t height = page_extent(*y0, *y1, millimetre_media);

    m_resolution = resolution;
    m_bounds = bounds;
    m_image_width = width + window_extra_columns;
    m_image_height = height + 1;
    m_row_pixels = width + 1;
    m_x_offset = 0;
    m_y_offset = 0;

    m_actions.draw_dci_dot = {this,
                              m_resolution > max_single_pixel_dot_resolution ? raster_plotter_draw_over400dpi_dci_dot
                                                                             : raster_plotter_draw_dci_dot,
                              nullptr, 1};

    m_current_renderer_options.set_pattern_scale(static_cast<float>(m_resolution) * 0.5f);
    m_plotter_options.set_fat_dots_as_squares(false);
    m_current_renderer_options.set_color_system(m_color_system);
    m_current_renderer_options.set_window_size(m_image_width, m_image_height);
    if (m_color_system == HT_Bitonal_Color_System) {
        m_current_renderer_options.set_bitonal_format(
            (m_background_color & rgb_bits) != 0 ? bitonal_format_light_background : bitonal_format_dark_background);
    }

    const std::int32_t mode = m_resolution == speed_resolution ? speed_mode : quality_mode;
    m_gamma_mode = m_gamma_modes[mode];
    m_both_side_process = m_both_side_processes[mode];
    m_ink_density = m_ink_densities[mode];
    m_ink_density2 = m_ink_densities2[mode];
    return 0;
}
