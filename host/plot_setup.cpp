/*
 * Prepares a plot from its parsed plot file in three independent steps. set_up_windows fills what
 * the simulated Windows, spooler and printer answer the driver. build_definition turns the device,
 * media, resolution and custom items into a host plotter definition through the host's builder.
 * arm_faults sets failures in the output channel and the engine probe. Small local maps translate
 * the plot file's enumerations into the host's and the probe's values.
 */
#include "plot_setup.h"

#include <engine_probe.h>
#include <host_control.h>
#include <printer_sim.h>
#include <spooler_control.h>
#include <win_control.h>

#include <filesystem>

namespace cadhost {

namespace {

// The printer driver's folder of this processor, where the installed printer
// driver keeps its data file naming the communication library.
#if UINTPTR_MAX > 0xFFFFFFFFu
constexpr char16_t printer_driver_folder[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
#else
constexpr char16_t printer_driver_folder[] = u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3\\";
#endif
// When the plot file lists no printers, set_up_windows joins the driver file and the data file to
// this processor's driver folder.
constexpr char16_t printer_driver_file[] = u"VNDRV.DLL";
constexpr char16_t printer_data_file[] = u"VNRMK42.INI";
constexpr char16_t default_printer_name[] = u"VANTO RMK42K62";

std::u16string u16(const std::string& text) { return winctl::u16(text); }

// Index and bitonal map to their host systems; rgb, and any value outside these cases, gives the
// RGB system.
HT_Color_System color_system_of(plot::Color_System system) {
    switch (system) {
    case plot::Color_System::index:
        return HT_Index_Color_System;
    case plot::Color_System::bitonal:
        return HT_Bitonal_Color_System;
    case plot::Color_System::rgb:
        break;
    }
    return HT_RGB_Color_System;
}

// Each engine call but band_out has its own export; band_out, and any value outside these cases,
// gives the band-out export.
engine_probe::Export export_of(plot::Engine_Call call) {
    switch (call) {
    case plot::Engine_Call::init_job:
        return engine_probe::Export::init_job;
    case plot::Engine_Call::init_page:
        return engine_probe::Export::init_page;
    case plot::Engine_Call::terminate_page_ex:
        return engine_probe::Export::terminate_page_ex;
    case plot::Engine_Call::destroy_job:
        return engine_probe::Export::destroy_job;
    case plot::Engine_Call::band_out:
        break;
    }
    return engine_probe::Export::band_out;
}

}  // namespace

std::string printer_driver_name(const std::string& model_name) {
    const std::size_t last_kept = model_name.find_last_not_of(" HDI");
    return last_kept == std::string::npos ? std::string() : model_name.substr(0, last_kept + 1);
}

void set_up_windows(const plot::Plot_File& plot) {
    const plot::Windows_Setup& windows = plot.windows;
    if (windows.user_name) winctl::set_user_name(u16(*windows.user_name));
    if (windows.computer_name) winctl::set_computer_name(u16(*windows.computer_name));
    if (windows.version) {
        winctl::VersionAnswer answer;
        answer.major = windows.version->major;
        answer.minor = windows.version->minor;
        answer.build = windows.version->build;
        winctl::set_version(answer);
    }
    if (windows.host_program_folder) {
        // The host program keeps its own file name in the folder the plot names.
        const std::u16string program = winctl::host_program_path();
        // Without a backslash, rfind answers npos and npos + 1 wraps to 0, so the whole path is
        // kept as the name.
        const std::u16string name = program.substr(program.rfind(u'\\') + 1);
        std::u16string folder = u16(*windows.host_program_folder);
        // A missing trailing backslash is added, so "C:\Cad" and "C:\Cad\" both give "C:\Cad\"
        // followed by the program's name.
        if (folder.back() != u'\\') folder += u'\\';
        winctl::set_host_program_path(folder + name);
    }

    if (windows.temp_folder) {
        // The user's temporary folder exists; one in the sandbox is made.
        winctl::set_temp_folder(u16(*windows.temp_folder));
        const char drive = (*windows.temp_folder)[0];
        const std::string linux_folder = winctl::to_linux_path(u16(*windows.temp_folder));
        std::error_code ignored;
        // Folders on drive Z, or ones with no Linux path, are only set in Windows and not created.
        // A failure to create is ignored, and the setup goes on.
        if (drive != 'Z' && drive != 'z' && !linux_folder.empty()) {
            std::filesystem::create_directories(linux_folder, ignored);
        }
    }

    if (windows.printers) {
        for (const plot::Printer& printer : *windows.printers) {
            spoolctl::add_printer(spoolctl::Printer{u16(printer.name), u16(printer.driver_name), u16(printer.port),
                                                    u16(printer.driver_path), u16(printer.data_file)});
        }
    } else {
        // The default printer's driver name is the model name as printer_driver_name strips it,
        // and it uses the device's own port.
        const std::u16string folder = printer_driver_folder;
        spoolctl::add_printer(spoolctl::Printer{default_printer_name, u16(printer_driver_name(plot.device.model_name)),
                                                u16(plot.device.port), folder + printer_driver_file,
                                                folder + printer_data_file});
    }

    printer_sim::Script& printer = printer_sim::script();
    // The status payload stays as the printer script has it unless the plot file sets one.
    if (windows.printer_status) printer.status_payload = *windows.printer_status;
    if (!windows.printer_answers) {
        // The request is taken, and nothing ever comes back.
        printer.send_result = static_cast<std::int32_t>(printer_sim::status_request.size());
    }
}

HT_Std_Plotter_Definition* build_definition(const plot::Plot_File& plot, HT_Plot_Progress* progress) {
    hostctl::Definition_Builder builder;
    builder.model_name(u16(plot.device.model_name));
    builder.port(u16(plot.device.port));

    const plot::Media& media = plot.media;
    builder.media_description(u16(media.description_name), static_cast<std::uint8_t>(media.description_kind));
    builder.media_entry(u16(media.name), u16(media.description_name));
    builder.current_media(u16(media.name));
    builder.printable_area(static_cast<float>(media.x0), static_cast<float>(media.x1), static_cast<float>(media.y0),
                           static_cast<float>(media.y1));
    builder.paper_source(u16(media.paper_source));
    builder.roll(media.roll);
    builder.copies(plot.copies);

    const plot::Resolution_Entry& entry = plot.resolution;
    builder.rcm_entry(color_system_of(entry.color_system), entry.color_value,
                      {HT_Resolution_Pair{static_cast<float>(entry.dpi_x), static_cast<float>(entry.dpi_y)}});
    // Only one resolution entry is added, holding a single resolution pair, so it sits at index 0
    // for the selection.
    builder.select_rcm(0, 0);

    for (const plot::Custom_Item& item : plot.custom) {
        const std::u16string key = u16(item.key);
        // Each item is told apart by the type its variant holds: a bool, then a 32-bit integer,
        // and anything else is read as a string.
        if (const bool* value = std::get_if<bool>(&item.value)) {
            builder.custom_boolean(key, *value);
        } else if (const std::int32_t* number = std::get_if<std::int32_t>(&item.value)) {
            builder.custom_long(key, *number);
        } else {
            builder.custom_string(key, u16(std::get<std::string>(item.value)));
        }
    }

    if (plot.plot_path) {
        builder.plot_path(u16(*plot.plot_path));
    } else {
        // Without a plot path, the builder is told explicitly that there is none.
        builder.no_plot_path();
    }
    builder.plot_progress(progress);
    return builder.build();
}

// Each fault is armed only when the plot file names it; an absent fault leaves the host and the
// engine probe as they were.
void arm_faults(const plot::Faults& faults) {
    if (faults.short_write_at) hostctl::set_output_limit(*faults.short_write_at);
    if (faults.engine_failure) {
        engine_probe::set_result(export_of(faults.engine_failure->call), faults.engine_failure->number,
                                 faults.engine_failure->code);
    }
}

}  // namespace cadhost
