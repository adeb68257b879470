// The device's colour system: the palette the host renders with, the output
// colour table of the indexed page image, and the image action that belongs
// to the colour system.
#include "configuration/palette.h"

#include <mfcdll1.h>
#include <resource_ids.h>

#include <algorithm>

#include "common/color_formats.h"
#include "common/definition_parts.h"
#include "common/driver_errors.h"
#include "page/rasterdraw.h"
#include "raster.h"

Output_Color g_palette_rgb[output_color_count] = {};

namespace {

// Palette layout: entry 0 is the background, a 6 x 6 x 6 colour cube fills
// entries 1 to 216, and a grey ramp of 39 steps of 7 fills entries 217 to 255
// (the last two steps are clipped to white).
constexpr std::int32_t background_entry = 0;
constexpr HT_Int_RGB cube_levels{6, 6, 6};
constexpr float cube_gamma = 1.0f;
constexpr std::int32_t cube_first_entry = 1;
constexpr std::int32_t grey_ramp_first_entry = 217;
constexpr std::int32_t grey_ramp_steps = 39;
constexpr std::int32_t grey_ramp_step = 7;
constexpr std::int32_t max_component = 255;
constexpr std::uint8_t opaque = 0xFF;

const WCHAR* const palette_place = u"RASTER_Driver::spd_initialize_palette";
// The place the refusal of a colour system has always named.
const WCHAR* const color_system_place = u"raster_plotter_draw_dci_dot";

// The background, a colour key, as an opaque host colour.
std::uint32_t background_host_color(std::uint32_t color_key) { return host_color(rgb_of_color_key(color_key), opaque); }

// Writes the grey ramp into its entries of the palette.
void write_grey_ramp(HT_Palette& palette) {
    for (std::int32_t step = 0; step < grey_ramp_steps; ++step) {
        const auto level = static_cast<std::uint8_t>(std::min(step * grey_ramp_step, max_component));
        palette.set_entry(grey_ramp_first_entry + step, host_color({level, level, level}, opaque));
    }
}

// Fills the output colour table from the palette, entry by entry.
void copy_to_output_colors(const HT_Palette& palette) {
    for (std::int32_t index = 0; index < output_color_count; ++index) {
        const Rgb_Bytes rgb = rgb_of_host_color(palette.get_entry(index));
        g_palette_rgb[index] = Output_Color{rgb.red, rgb.green, rgb.blue};
    }
}

// The colour system of the configured resolution/colour/memory entry. A
// missing part or a selected entry outside the capabilities throws HT_Error
// 101.
HT_Color_System configured_color_system(const HT_Plotter_Definition* definition) {
    return Definition_Parts::required(definition, palette_place).selected_res_color_mem_entry()->get_color_system();
}

}  // namespace

void RASTER_Driver::spd_initialize_palette() {
    m_color_system = configured_color_system(m_plotter_definition);
    m_current_renderer_options.set_color_system(m_color_system);

    switch (m_color_system) {
    case HT_Index_Color_System:
        m_palette.set_entry(background_entry, background_host_color(m_background_color));
        if (!m_palette.install(HT_Color_Cube(cube_levels, cube_gamma, cube_first_entry))) {
            throw_device_failure(IDS_PALETTE_INSTALL_FAILURE, palette_place, unit_raster);
        }
        write_grey_ramp(m_palette);
        copy_to_output_colors(m_palette);
        m_device_renderer_options.set_palette(m_palette);
        m_actions.draw_index8_image = {this, raster_plotter_draw_index8_image, nullptr, 1};
        break;
    case HT_RGB_Color_System:
        m_actions.draw_rgb32_image = {this, raster_plotter_draw_rgb32_image, nullptr, 1};
        break;
    case HT_Bitonal_Color_System:
        // No cube: entries 1 to 216 keep what the palette holds.
        m_palette.set_entry(background_entry, background_host_color(m_background_color));
        write_grey_ramp(m_palette);
        m_device_renderer_options.set_palette(m_palette);
        m_actions.draw_dci_bitonal_image = {this, raster_plotter_draw_dci_bitonal_image, nullptr, 1};
        break;
    default:
        throw_device_failure(IDS_INVALID_COLOR_SYSTEM, color_system_place, unit_raster);
    }
}
