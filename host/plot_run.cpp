#include "plot_run.h"

#include <atil_control.h>
#include <engine_probe.h>
#include <hcreg.h>
#include <heidi.h>
#include <host_control.h>
#include <plotcfg.h>
#include <unistd.h>
#include <win_control.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "page_picture.h"
#include "plot_file.h"
#include "plot_file_loading.h"
#include "plot_progress.h"
#include "plot_setup.h"
#include "plugin_loading.h"
#include "renderer_calls.h"

namespace cadhost {

namespace {

constexpr char create_device_name[] = "HD_Create_Plotter_Device";
using Create_Device = HT_Plotter_Device_Data* (*)();

// The file part of a Windows path ("" for a folder such as C:\Plots\).
std::string file_part(const std::string& windows_path) {
    const std::size_t separator = windows_path.find_last_of("\\:");
    return separator == std::string::npos ? windows_path : windows_path.substr(separator + 1);
}

// Where the received stream goes: --out, the plot file's "output", the file
// the plot path names, or <plot file name>.prn in the current folder.
std::string output_path(const Plot_Command& command, const plot::Plot_File& plot) {
    if (command.out) return *command.out;
    if (plot.output) return *plot.output;
    if (plot.plot_path && !file_part(*plot.plot_path).empty()) {
        const std::string linux_path = winctl::to_linux_path(winctl::u16(*plot.plot_path));
        if (!linux_path.empty()) return linux_path;
    }
    return std::filesystem::path(command.plot_file).stem().string() + ".prn";
}

// The plot path's folder exists in the sandbox, as the user's folder would.
void make_plot_folder(const plot::Plot_File& plot) {
    if (!plot.plot_path || plot.plot_path->size() < 3 || (*plot.plot_path)[0] == 'Z' || (*plot.plot_path)[0] == 'z') {
        return;
    }
    const std::string& path = *plot.plot_path;
    const std::string folder = path.substr(0, path.size() - file_part(path).size());
    const std::string linux_folder = winctl::to_linux_path(winctl::u16(folder));
    std::error_code ignored;
    if (!linux_folder.empty()) std::filesystem::create_directories(linux_folder, ignored);
}

// The picture file of page `page` of `pages`: the name given for one page,
// else the name with "-<page>" before its extension.
std::string picture_path(const std::string& path, std::size_t page, std::size_t pages) {
    if (pages == 1) return path;
    const std::filesystem::path given(path);
    return (given.parent_path() / (given.stem().string() + "-" + std::to_string(page) + given.extension().string()))
        .string();
}

void print_new_message_boxes(std::size_t& shown) {
    const auto boxes = winctl::message_boxes();
    for (; shown < boxes.size(); ++shown) {
        std::cout << "  message box \"" << winctl::u8(boxes[shown].caption) << "\": " << winctl::u8(boxes[shown].text)
                  << "\n";
    }
}

// What the plot gave: the bytes the output channel took for each page begun
// (a page that failed keeps what was sent before the failure), and how many
// pages were sent whole.
struct Plot_Outcome {
    std::vector<std::vector<std::uint8_t>> page_streams;
    std::size_t pages_sent = 0;
    bool host_error = false;
};

// The bytes of the output channel's jobs from `first_job` on.
std::vector<std::uint8_t> stream_since(std::size_t first_job) {
    std::vector<std::uint8_t> stream;
    const auto jobs = hostctl::output_jobs();
    for (std::size_t job = first_job; job < jobs.size(); ++job) {
        stream.insert(stream.end(), jobs[job].bytes.begin(), jobs[job].bytes.end());
    }
    return stream;
}

// Runs the host protocol on a loaded plug-in.
Plot_Outcome plot_with(HMODULE module, const plot::Plot_File& plot, Terminal_Progress& progress) {
    Plot_Outcome outcome;
    const auto create =
        reinterpret_cast<Create_Device>(reinterpret_cast<void (*)()>(GetProcAddress(module, create_device_name)));
    if (create == nullptr) {
        std::cout << "  the plug-in exports no " << create_device_name << "\n";
        outcome.host_error = true;
        return outcome;
    }
    const std::unique_ptr<HT_Std_Plotter_Definition> definition(build_definition(plot, &progress));
    std::unique_ptr<HT_Plotter_Device_Data> device;
    std::size_t boxes_shown = winctl::message_boxes().size();
    std::ostringstream notes;
    bool page_under_way = false;
    std::size_t page_first_job = 0;  // the output channel's first job of the page under way
    try {
        device.reset(create());
        device->set_error_handler(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));
        device->set_plotter_definition(definition.get());
        device->establish_configuration();

        Host_Renderer renderer(*device, plot, notes);
        const std::u16string document = winctl::u16(plot.document_path);
        for (std::size_t page = 0; page < plot.pages.size(); ++page) {
            page_first_job = hostctl::output_jobs().size();
            page_under_way = true;
            HT_Document_Info info(document.c_str());
            device->begin_picture(&info);
            for (const plot::Drawing_Call& call : plot.pages[page].calls) renderer.draw(call);

            progress.page_started(static_cast<std::int32_t>(page + 1));
            device->end_picture();
            progress.page_ended();
            outcome.page_streams.push_back(stream_since(page_first_job));
            page_under_way = false;
            ++outcome.pages_sent;
            print_new_message_boxes(boxes_shown);
        }
    } catch (const HT_Exception& error) {
        progress.page_ended();
        print_new_message_boxes(boxes_shown);
        std::cout << "  host error " << error.get_message_number() << " in " << winctl::u8(error.get_where()) << ": "
                  << winctl::u8(error.get_what()) << "\n";
        outcome.host_error = true;
    } catch (const std::exception& error) {
        progress.page_ended();
        std::cout << "  the plot failed: " << error.what() << "\n";
        outcome.host_error = true;
    }
    if (page_under_way) outcome.page_streams.push_back(stream_since(page_first_job));
    std::istringstream lines(notes.str());
    for (std::string line; std::getline(lines, line);) std::cout << "  note: " << line << "\n";
    device.reset();
    return outcome;
}

bool write_stream(const std::string& path, const std::vector<std::vector<std::uint8_t>>& streams,
                  std::size_t& written) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    written = 0;
    for (const auto& stream : streams) {
        file.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
        written += stream.size();
    }
    return static_cast<bool>(file);
}

}  // namespace

int run_plot_command(const Plot_Command& command, int host_version) {
    const std::optional<Loaded_Plot> loaded = load_plot_file(command.plot_file, host_version);
    if (!loaded) return plot_refused;
    const plot::Plot_File& plot = loaded->plot;
    const Plugin_File& plugin = loaded->plugin;
    std::string error;
    const std::string output = output_path(command, plot);

    make_plot_folder(plot);
    set_up_windows(plot);
    arm_faults(plot.faults);
    hostctl::set_language(plugin.language);

    std::cout << "plotting " << command.plot_file << " with " << winctl::u8(plugin.stem) << "\n";
    HMODULE module = load_plugin_module(plugin);
    if (module == nullptr) {
        return plot_failed;
    }
    Terminal_Progress progress(std::cout, plot.faults, isatty(STDOUT_FILENO) != 0);
    const Plot_Outcome outcome = plot_with(module, plot, progress);
    FreeLibrary(module);
    // The imaging library is the host's and stays loaded with it, so what a
    // plug-in leaves alive in it shows after the plug-in is gone.
    if (const std::int32_t images = atilctl::live_images(); images > 0) {
        std::cout << "  note: the plug-in left " << images << " image(s) alive in the imaging library\n";
    }

    std::size_t written = 0;
    if (!write_stream(output, outcome.page_streams, written)) {
        std::cout << "  cannot write " << output << "\n";
        return plot_failed;
    }
    std::cout << "  " << outcome.pages_sent << " of " << plot.pages.size() << " page(s) sent, " << written
              << " bytes written to " << output << "\n";
    if (progress.cancelled()) std::cout << "  the plot was cancelled at " << progress.cancel_place() << "\n";
    if (progress.output_failures() > 0) {
        std::cout << "  the device reported failed output " << progress.output_failures() << " time(s)\n";
    }

    bool pictures_written = true;
    if (command.picture) {
        for (std::size_t page = 0; page < outcome.page_streams.size(); ++page) {
            const std::string path = picture_path(*command.picture, page + 1, outcome.page_streams.size());
            if (write_page_picture(outcome.page_streams[page], path, error)) {
                std::cout << "  page " << page + 1 << " picture written to " << path << "\n";
            } else {
                std::cout << "  page " << page + 1 << " picture not written: " << error << "\n";
                pictures_written = false;
            }
        }
    }
    const bool failed = outcome.host_error || progress.output_failures() > 0 || !pictures_written;
    return failed ? plot_failed : plot_done;
}

}  // namespace cadhost
