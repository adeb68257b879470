// RASTER_Driver: the plotter device. The host creates it through
// HD_Create_Plotter_Device and drives it through the virtual operations of its
// device base classes, in this order: set_error_handler,
// set_plotter_definition, establish_configuration, begin_picture, the drawing
// actions installed in the renderer's action table, end_picture.
#pragma once

#include <engine_api.h>
#include <plotcfg.h>

#include <cstdint>
#include <string>

#include "common/raster_export.h"
#include "page/raster_buffer.h"

class RASTER_Driver : public HT_Plotter_Device_Data {
public:
    // Printable bounds in pixels.
    struct Bounds {
        float x0 = 0.0f;
        float x1 = 0.0f;
        float y0 = 0.0f;
        float y1 = 0.0f;
    };
    // A colour as the device keeps it: red, green, blue.
    using Color_Bytes = std::uint8_t[3];

    static constexpr std::int32_t printer_info_size = 256;  // bytes of the printer's "hc" answer kept
    static constexpr std::int32_t substitution_rows = 3;
    static constexpr std::int32_t resolution_modes = 2;  // Speed (300 dpi), then Quality
    static constexpr std::int32_t paper_kind_modes = 4;  // MK colour, MK mono, PK colour, PK mono
    static constexpr std::int32_t no_index = -1;

    RASTER_Driver();
    RASTER_Driver(const RASTER_Driver&) = delete;
    RASTER_Driver& operator=(const RASTER_Driver&) = delete;
    // Deletes the device's definition, then releases the page image, the
    // palette and the output channel, in this order.
    ~RASTER_Driver() override;

    // Renderer queries: the device has nothing to report (0).
    std::int32_t host_query(std::int32_t query, void* data) override;
    HT_Renderer_Options& get_renderer_options() override;
    const HT_Renderer_Options& get_renderer_options() const override;
    HT_Option_Table& get_base_record() override;
    void update() override;
    void host_notify(std::int32_t event, void* data) override;
    // Keeps the host's error handler and creates the output channel through
    // the host's standard class factory; a channel that cannot be created
    // throws HT_Error 100.
    void set_error_handler(HT_Smart_Pointer<HT_Error_Handler> error_handler) override;
    // A new plotter definition owned by the caller, reporting to the device's
    // error handler; not the device's own definition.
    HT_Plotter_Definition* get_plotter_definition() override;

    // Builds the device's own definition from the host's, reads the custom
    // configuration keys into the settings, fixes the engine folder, asks the
    // printer for its status and sets up the palette (settings_intake.cpp).
    void set_plotter_definition(HT_Plotter_Definition* definition) override;
    // Resolution, printable bounds, page extents, dot action, renderer and
    // plotter options, and the Speed or Quality values (page_geometry.cpp).
    std::int32_t establish_configuration() override;
    // Starts a page: plot progress, document name, grey flags and output
    // colour table, a fresh page image, the engine-library check, the paper of
    // the page and the colour-substitution indexes (page_start.cpp).
    void begin_picture(HT_Document_Info* info) override;
    // Sends the page: converts the page image row by row into bands for the
    // printer engine, forwards the engine's data stream to the output
    // channel, re-sends it for copies 2 to N from the copy file, shows the
    // progress in the spool-status window and frees the page image; failures
    // throw HT_Error 104 (page_output.cpp).
    void end_picture() override;

    // Colour system, device palette, output colour table and the image action
    // of the colour system (palette.cpp).
    virtual void spd_initialize_palette();
    // 1 when a page is running and its plot-progress object reports a cancel.
    virtual std::int32_t check_cancelled();
    // Makes `device` the one that receives the engine's output.
    virtual void set_current_device(RASTER_Driver* device);
    // Writes engine output to the output channel: 0 when written whole or
    // when output already failed on this page (nothing is written then); 1
    // when this write fell short, which the plot-progress object is told and
    // which drops the page's later writes (engine_output.cpp).
    virtual std::int32_t write_output(const std::uint8_t* bytes, std::int32_t count);

    // The paper of the page, read at every page start (paper_selection.cpp):
    // m_is_color from the colour value of the current res/colour/memory setting.
    virtual void read_color_flag();
    // m_paper_source and m_bin_code from the media's paper-source key.
    virtual void read_paper_source();
    // m_paper_index: the row of the paper table of m_device_id and
    // m_paper_source whose key begins the media name. Without a match an
    // earlier row stays while it lies in that table, else the user-defined
    // row (the table's last) is taken.
    virtual void read_paper_index();
    // m_copies: the media's number of copies.
    virtual void read_copies();

    // The records of the printer engine for the page (engine_records.cpp).
    // Each record is cleared, then filled; none of them throws.
    // The job record but for its density and job-information links; keeps
    // the print-mode row in m_print_mode_row.
    virtual void fill_job_record(Engine_Job_Record& job);
    // The paper and printable sizes, margin, feed flags, bin code and paper
    // code of the job record, for a media size in millimetres.
    virtual void fill_paper_area(float width_mm, float height_mm, std::int32_t roll, Engine_Job_Record& job);
    virtual void fill_density_record(Engine_Density_Record& density);
    // Converts a code page 1252 string into g_utf8_buffer; the bytes written
    // with the terminator, or the bytes or characters needed when the text
    // does not fit (the buffer is then empty).
    virtual std::int32_t to_utf8(const char* text);
    // Ends a UTF-8 string of `length` bytes after at most `maximum` bytes,
    // before any character the cut would split.
    virtual void truncate_at(char* text, std::int32_t length, std::int32_t maximum);
    virtual void fill_job_info_record(Engine_Job_Info_Record& info);
    virtual void fill_module_record(Engine_Module_Record& module);
    // Needs the print-mode row of fill_job_record.
    virtual void fill_page_record(Engine_Page_Record& page);

    // Asks the printer for its "hc" status through the printer communication
    // link and keeps a valid answer in m_printer_info (printer_status.cpp).
    void query_printer_info();
    // The two names that identify the Windows printer (out): the model name
    // of the definition without its trailing blanks and letters H, D and I,
    // and the port text of its configuration (printer_status.cpp).
    void read_printer_names(std::u16string& model, std::u16string& port) const;

    // ---- Output channel and page progress.
    HT_Smart_Pointer<HT_Plotter_IO> m_plotter_io;
    HT_Plot_Progress* m_plot_progress = nullptr;  // valid during one page only
    std::int32_t m_image_serial = 1;

    // ---- Geometry and image format.
    std::uint8_t m_media_kind = 0;         // 1: media sizes in millimetres
    std::int32_t m_resolution = 0;         // dots per inch
    std::uint32_t m_background_color = 0;  // colour key 0x00BBGGRR with bits 24-31 set
    std::int32_t m_image_bits_per_pixel = 3;
    std::int32_t m_image_data_type = 3;
    std::int32_t m_color_system = HT_Index_Color_System;
    HT_Palette m_palette;
    Bounds m_bounds;
    std::int32_t m_image_width = 0;
    std::int32_t m_image_height = 0;
    std::int32_t m_x_offset = 0;
    std::int32_t m_y_offset = 0;
    std::int32_t m_row_pixels = 0;
    std::uint8_t m_output_failed = 0;

    // ---- Page settings. The settings start at the editor's defaults (0)
    // until set_plotter_definition reads their keys.
    std::int32_t m_is_color = 0;
    std::int32_t m_copies = 0;
    std::int32_t m_color_correct_mode = 0;
    std::int32_t m_paper_kind_mk = 0;
    std::int32_t m_paper_kind_pk = 0;
    std::int32_t m_cartridge_option = 0;
    std::int32_t m_color4_mode = 0;
    std::int32_t m_device_id = 0;
    std::int32_t m_paper_source = 0;
    std::int32_t m_paper_index = no_index;  // no paper row matched yet
    std::int32_t m_print_mode_row = 0;
    std::int32_t m_gamma_mode = 0;
    std::int32_t m_both_side_process = 0;
    std::int32_t m_ink_density = 0;
    std::int32_t m_ink_density2 = 0;
    std::int32_t m_bin_code = 0;
    std::int32_t m_gamma_modes[resolution_modes] = {};
    std::int32_t m_both_side_processes[resolution_modes] = {};
    std::int32_t m_ink_densities[resolution_modes] = {};
    std::int32_t m_ink_densities2[resolution_modes] = {};
    std::int32_t m_paper_kind_mode[paper_kind_modes] = {};

    // ---- Colour substitution.
    std::int32_t m_change_color = 0;
    std::int32_t m_draw_to_black = 0;
    std::int32_t m_convert_color[substitution_rows] = {};
    Color_Bytes m_compare_color[substitution_rows] = {};
    Color_Bytes m_swap_color[substitution_rows] = {};
    std::int32_t m_compare_index[substitution_rows] = {no_index, no_index, no_index};
    std::int32_t m_swap_index[substitution_rows] = {no_index, no_index, no_index};
    std::int32_t m_black_index = 0;

    // ---- The printer's answer to the status query.
    std::int32_t m_printer_info_valid = 0;
    std::uint8_t m_printer_info[printer_info_size] = {};

    // ---- The whole-page image; empty outside a page.
    Raster_Buffer m_page_image;
};

// The device that receives the engine's output; null when the library is
// loaded. A process plots with one device at a time.
extern RASTER_Driver* g_current_device;

// Inline, so that a drawing action that names it sets the pointer with one
// store.
inline void RASTER_Driver::set_current_device(RASTER_Driver* device) { g_current_device = device; }

// Creates the plotter device; the host owns it and destroys it through its
// virtual destructor.
extern "C" RASTER_EXPORT HT_Plotter_Device_Data* HD_Create_Plotter_Device();
