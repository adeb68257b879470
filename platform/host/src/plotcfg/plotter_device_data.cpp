// The host's defaults for a plotter device.
#include <heidi/plotter_device_data.h>

HT_Plotter_Device_Data::HT_Plotter_Device_Data() = default;

// The device owns and deletes its definition; the base only forgets it.
HT_Plotter_Device_Data::~HT_Plotter_Device_Data() = default;

// The argument is ignored, and get_plotter_definition always returns null.
void HT_Plotter_Device_Data::set_plotter_definition(HT_Plotter_Definition*) {}

// The stored handler is not passed on to anything within this type.
void HT_Plotter_Device_Data::set_error_handler(HT_Smart_Pointer<HT_Error_Handler> error_handler) {
    m_error_handler = error_handler;
}

HT_Plotter_Definition* HT_Plotter_Device_Data::get_plotter_definition() { return nullptr; }

// A count of one: the whole window is drawn as a single band.
std::int32_t HT_Plotter_Device_Data::get_banding_requirements() const { return 1; }

// Only band 0 exists; any other band returns false and leaves the rectangle unchanged.
bool HT_Plotter_Device_Data::get_banding_rectangle(std::int32_t band, HT_Int_Rectangle& rectangle) const {
    if (band != 0) {
        return false;
    }
    const HT_Renderer_Options& options = m_current_renderer_options;
    // The edges are inclusive, hence the minus one. For example, an origin x of 10 and a width of
    // 100 give 10 to 109.
    rectangle = HT_Int_Rectangle{options.window_origin_x(), options.window_origin_x() + options.window_width() - 1,
                                 options.window_origin_y(), options.window_origin_y() + options.window_height() - 1};
    return true;
}

bool HT_Plotter_Device_Data::is_preplot_pass() const { return false; }

bool HT_Plotter_Device_Data::can_alpha_blend() const { return false; }

bool HT_Plotter_Device_Data::truetype_text_info(void*) const { return false; }

// Both bounds are only stored here; nothing else in this type reads them.
void HT_Plotter_Device_Data::set_true_bounds(const HT_Int_Rectangle& bounds) { m_true_bounds = bounds; }

void HT_Plotter_Device_Data::set_current_viewport_bounds(const HT_Int_Rectangle& bounds) { m_viewport_bounds = bounds; }

bool HT_Plotter_Device_Data::get_tessellate_text_to_triangles() const { return false; }

void HT_Plotter_Device_Data::set_plot_transparency(bool transparency) { m_plot_transparency = transparency; }

bool HT_Plotter_Device_Data::get_plot_transparency() const { return m_plot_transparency; }
