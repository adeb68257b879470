#include "raster.h"

#include <resource_ids.h>

#include <memory>

#include "common/driver_errors.h"
#include "frame/rasterpldef.h"
#include "page/rasterdraw.h"

namespace {

// The device renderer options: an 8-bit buffer of square pixels in the
// largest window the renderer allows.
constexpr std::int32_t buffer_depth_bits = 8;
constexpr float pixel_aspect = 1.0f;
constexpr std::int32_t max_window_extent = 0x7FFF;

// An entry of the renderer's action table, active, routed to the device.
template <class Routine>
HT_Action<Routine> device_action(RASTER_Driver* device, Routine routine) {
    return HT_Action<Routine>{device, routine, nullptr, 1};
}

}  // namespace

RASTER_Driver* g_current_device = nullptr;

RASTER_Driver::RASTER_Driver() {
    m_device_renderer_options.set_buffer_depth(buffer_depth_bits);
    m_device_renderer_options.set_pixel_aspect(pixel_aspect);
    m_device_renderer_options.set_window_origin(0, 0);
    m_device_renderer_options.set_window_size(max_window_extent, max_window_extent);

    // The image actions of the colour system come with the palette.
    set_standard_actions(false);
    m_actions.draw_dci_dot = device_action(this, raster_plotter_draw_dci_dot);
    m_actions.draw_dci_polytriangle = device_action(this, raster_plotter_draw_dci_polytriangle);
    m_actions.draw_dc_image = device_action(this, raster_plotter_draw_dc_image);
    m_actions.draw_dci_image = device_action(this, raster_plotter_draw_dci_image);
    m_actions.clear_drawing_buffer = device_action(this, raster_plotter_clear_drawing_buffer);
}

RASTER_Driver::~RASTER_Driver() {
    delete m_plotter_definition;
    m_plotter_definition = nullptr;
    // The engine's output must never reach a destroyed device.
    if (g_current_device == this) {
        g_current_device = nullptr;
    }
    // The members go in reverse order: page image, palette, output channel.
}

std::int32_t RASTER_Driver::host_query(std::int32_t, void*) { return 0; }

HT_Renderer_Options& RASTER_Driver::get_renderer_options() { return m_device_renderer_options; }

const HT_Renderer_Options& RASTER_Driver::get_renderer_options() const { return m_device_renderer_options; }

HT_Option_Table& RASTER_Driver::get_base_record() { return m_option_table; }

void RASTER_Driver::update() {}

void RASTER_Driver::host_notify(std::int32_t, void*) {}

void RASTER_Driver::set_error_handler(HT_Smart_Pointer<HT_Error_Handler> error_handler) {
    m_error_handler = error_handler;
    const auto factory = std::make_unique<HT_Std_Plotter_Class_Factory>();
    m_plotter_io = factory->HD_Create_Plotter_IO(error_handler);
    if (!m_plotter_io) {
        throw_driver_error(IDS_ERROR_MEMORY_ALLOCATION, unit_raster.file, u"m_plotter_io", unit_raster);
    }
}

HT_Plotter_Definition* RASTER_Driver::get_plotter_definition() {
    return new HT_RASTER_Plotter_Definition(m_error_handler);
}

std::int32_t RASTER_Driver::check_cancelled() {
    return m_plot_progress != nullptr && m_plot_progress->query(HT_Plot_Progress::query_cancelled) != 0 ? 1 : 0;
}

HT_Plotter_Device_Data* HD_Create_Plotter_Device() { return new RASTER_Driver; }
