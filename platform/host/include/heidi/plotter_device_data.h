// HT_Plotter_Device_Data: the base of a plotter device. It holds the device's
// plotter definition (a plain pointer that the device owns and deletes), the
// host's error handler and the plotter options, and gives the host's default
// banding, pre-plot and transparency behaviour. HT_Plotter_Options holds the
// plotter-specific rendering options.
#pragma once

#include <cstdint>

#include "device_data.h"
#include "error_handler.h"
#include "host_export.h"
#include "points.h"
#include "smart_pointer.h"

class HT_Plotter_Definition;

class HT_EXPORT HT_Plotter_Options {
public:
    void set_fat_dots_as_squares(bool squares) noexcept { m_fat_dots_as_squares = squares; }
    bool get_fat_dots_as_squares() const noexcept { return m_fat_dots_as_squares; }

private:
    bool m_fat_dots_as_squares = true;
};

class HT_EXPORT HT_Plotter_Device_Data : public HT_Device_Data {
public:
    HT_Plotter_Device_Data();
    ~HT_Plotter_Device_Data() override;

    // The host's default keeps nothing: a device installs its own definition.
    virtual void set_plotter_definition(HT_Plotter_Definition* definition);
    // The host's default keeps the handler in m_error_handler.
    virtual void set_error_handler(HT_Smart_Pointer<HT_Error_Handler> error_handler);
    // A new definition owned by the caller; the host's default has none (null).
    virtual HT_Plotter_Definition* get_plotter_definition();
    // The number of bands a picture is drawn in; the default draws the whole
    // picture as one band.
    virtual std::int32_t get_banding_requirements() const;
    // Band number band (from 0) of the current picture; the default's single
    // band is the renderer window of the current renderer options.
    virtual bool get_banding_rectangle(std::int32_t band, HT_Int_Rectangle& rectangle) const;
    // True while the host makes a pass that only measures; the default: false.
    virtual bool is_preplot_pass() const;
    virtual bool can_alpha_blend() const;
    // Fills the host's TrueType text record; the default has no text support.
    virtual bool truetype_text_info(void* info) const;
    virtual void set_true_bounds(const HT_Int_Rectangle& bounds);
    virtual void set_current_viewport_bounds(const HT_Int_Rectangle& bounds);
    virtual bool get_tessellate_text_to_triangles() const;
    virtual void set_plot_transparency(bool transparency);
    virtual bool get_plot_transparency() const;

    HT_Plotter_Definition* m_plotter_definition = nullptr;
    HT_Smart_Pointer<HT_Error_Handler> m_error_handler;
    HT_Plotter_Options m_plotter_options;

private:
    HT_Int_Rectangle m_true_bounds{};
    HT_Int_Rectangle m_viewport_bounds{};
    bool m_plot_transparency = false;
    HT_Live_Count m_live_count{"HT_Plotter_Device_Data"};
};
