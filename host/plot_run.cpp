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

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <vector>

#include "drawing_watch.h"
#include "interrupt.h"
#include "page_picture.h"
#include "plot_file.h"
#include "plot_file_loading.h"
#include "plot_outputs.h"
#include "plot_progress.h"
#include "plot_setup.h"
#include "plugin_loading.h"
#include "renderer_calls.h"

namespace cadhost {

namespace {

constexpr char create_device_name[] = "HD_Create_Plotter_Device";
using Create_Device = HT_Plotter_Device_Data* (*)();
using Clock = std::chrono::steady_clock;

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

void print_new_message_boxes(std::size_t& shown) {
    const auto boxes = winctl::message_boxes();
    for (; shown < boxes.size(); ++shown) {
        std::cout << "  message box \"" << winctl::u8(boxes[shown].caption) << "\": " << winctl::u8(boxes[shown].text)
                  << "\n";
    }
}

// The rows of the page the device draws: the height of the window the host
// renders into, as the device set it in its current renderer options.
std::int32_t page_rows(const HT_Plotter_Device_Data& device) {
    const std::int32_t current = device.m_current_renderer_options.window_height();
    return current > 0 ? current : device.get_renderer_options().window_height();
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What the host is doing, to say what ran out of memory.
struct Activity {
    const char* what = "setting up the plot";
    std::int32_t page = 0;  // 0: no page

    std::string text() const { return page > 0 ? std::string(what) + " " + std::to_string(page) : what; }
};

// What the plot gave: how many pages were sent whole, how it ended, and for
// each page begun with a picture whether it was written ("" when it was, the
// reason when not; nothing for a page that left no picture to put in place).
struct Plot_Outcome {
    std::size_t pages_sent = 0;
    bool host_error = false;
    bool interrupted = false;
    std::optional<std::string> out_of_memory;  // what the host was doing when memory ran out
    std::vector<std::optional<std::string>> pictures;
};

// The host protocol on a loaded plug-in, one object per plot.
class Protocol_Run {
public:
    Protocol_Run(const plot::Plot_File& plot, Terminal_Progress& progress, Plot_Outputs& outputs, bool timings)
        : m_plot(plot), m_progress(progress), m_outputs(outputs), m_timings(timings) {}

    Plot_Outcome run(HMODULE module);

private:
    void run_pages(HT_Plotter_Device_Data& device, Host_Renderer& renderer);
    void end_page(std::size_t page);

    const plot::Plot_File& m_plot;
    Terminal_Progress& m_progress;
    Plot_Outputs& m_outputs;
    bool m_timings;

    Plot_Outcome m_outcome;
    Activity m_activity;
    std::unique_ptr<Page_Picture> m_picture;  // of the page under way
    Page_Timings m_page_timings;
    std::optional<std::size_t> m_page_under_way;
    std::optional<Clock::time_point> m_sending_since;  // set while end_picture runs
    std::size_t m_boxes_shown = 0;
};

Plot_Outcome Protocol_Run::run(HMODULE module) {
    const auto create =
        reinterpret_cast<Create_Device>(reinterpret_cast<void (*)()>(GetProcAddress(module, create_device_name)));
    if (create == nullptr) {
        std::cout << "  the plug-in exports no " << create_device_name << "\n";
        m_outcome.host_error = true;
        return m_outcome;
    }
    m_boxes_shown = winctl::message_boxes().size();
    std::ostringstream notes;
    std::unique_ptr<HT_Std_Plotter_Definition> definition;
    std::unique_ptr<HT_Plotter_Device_Data> device;
    // The page picture is made of the bands as the engine accepts them.
    engine_probe::set_band_observer([this](const engine_probe::Band_View& band) {
        if (m_picture) m_picture->add_band(band);
    });
    try {
        m_activity = {"creating the device", 0};
        definition.reset(build_definition(m_plot, &m_progress));
        device.reset(create());
        if (!device) {
            std::cout << "  " << create_device_name << " made no device\n";
            m_outcome.host_error = true;
        } else {
            m_activity = {"setting up the device", 0};
            device->set_error_handler(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));
            device->set_plotter_definition(definition.get());
            device->establish_configuration();
            Host_Renderer renderer(*device, m_plot, notes);
            run_pages(*device, renderer);
        }
    } catch (const HT_Exception& error) {
        m_progress.drawing_ended();
        m_progress.page_ended();
        print_new_message_boxes(m_boxes_shown);
        std::cout << "  host error " << error.get_message_number() << " in " << winctl::u8(error.get_where()) << ": "
                  << winctl::u8(error.get_what()) << "\n";
        m_outcome.host_error = true;
    } catch (const std::bad_alloc&) {
        m_progress.drawing_ended();
        m_progress.page_ended();
        m_outcome.out_of_memory = m_activity.text();
    } catch (const std::exception& error) {
        m_progress.drawing_ended();
        m_progress.page_ended();
        std::cout << "  the plot failed: " << error.what() << "\n";
        m_outcome.host_error = true;
    }
    if (m_page_under_way) end_page(*m_page_under_way);
    engine_probe::set_band_observer(nullptr);
    std::istringstream lines(notes.str());
    for (std::string line; std::getline(lines, line);) std::cout << "  note: " << line << "\n";
    device.reset();
    m_outcome.interrupted = interrupted();
    return m_outcome;
}

// Each page: begin_picture, the drawing calls, end_picture. An interrupt
// stops the drawing calls (the device sees the cancel at its next question,
// and end_picture ends the page) and the pages after it.
void Protocol_Run::run_pages(HT_Plotter_Device_Data& device, Host_Renderer& renderer) {
    const std::u16string document = winctl::u16(m_plot.document_path);
    // A long call ends at an interrupt within a row, and shows on a terminal
    // how far it has gone.
    Drawing_Watch::Show show;
    if (m_progress.redraws()) {
        show = [this](std::int64_t filled, std::int64_t triangles, std::int64_t seconds) {
            m_progress.call_progress(filled, triangles, seconds);
        };
    }
    Drawing_Watch watch(std::move(show));
    for (std::size_t page = 0; page < m_plot.pages.size(); ++page) {
        // A page whose bytes cannot be written is not begun.
        if (interrupted() || m_outputs.stream->failed()) return;
        const auto number = static_cast<std::int32_t>(page + 1);
        m_page_timings = Page_Timings{};
        m_page_under_way = page;
        m_outcome.pictures.resize(page + 1);

        m_activity = {"starting page", number};
        HT_Document_Info info(document.c_str());
        Clock::time_point start = Clock::now();
        device.begin_picture(&info);
        m_page_timings.begin_picture = seconds_since(start);
        if (!m_outputs.pictures.empty()) {
            m_picture =
                std::make_unique<Page_Picture>(*m_outputs.pictures[page], m_outputs.picture_format, page_rows(device));
        }

        m_activity = {"drawing page", number};
        const std::vector<plot::Drawing_Call>& calls = m_plot.pages[page].calls;
        m_progress.drawing_started(number, calls.size());
        start = Clock::now();
        for (const plot::Drawing_Call& call : calls) {
            if (interrupted()) break;
            watch.call_started(call);
            renderer.draw(call);
            watch.call_ended();
            ++m_page_timings.calls;
            // A call an interrupt came during may have been ended by it: it
            // was handed to the device, but is not shown as done.
            if (interrupted()) break;
            m_progress.call_done(m_page_timings.calls);
        }
        m_page_timings.drawing = seconds_since(start);
        m_progress.drawing_ended();

        m_activity = {"sending page", number};
        m_progress.page_started(number);
        m_sending_since = Clock::now();
        device.end_picture();
        m_progress.page_ended();
        end_page(page);
        print_new_message_boxes(m_boxes_shown);
        if (interrupted()) return;
        ++m_outcome.pages_sent;
    }
}

// After a page's end_picture, or its failure: its timings and its picture.
void Protocol_Run::end_page(std::size_t page) {
    m_page_under_way.reset();
    if (m_sending_since) {
        m_page_timings.end_picture = seconds_since(*m_sending_since);
        m_sending_since.reset();
        if (m_timings) print_page_timings(std::cout, static_cast<std::int32_t>(page + 1), m_page_timings);
    }
    const std::unique_ptr<Page_Picture> picture = std::move(m_picture);
    // A plot that ran out of memory or was interrupted keeps no picture.
    if (m_outputs.pictures.empty() || m_outcome.out_of_memory || interrupted()) return;
    std::string error = "the engine received no band";
    if (picture && picture->finish(error)) error.clear();
    m_outcome.pictures[page] = error;
}

// Replaces the old output with the new one, or gives the new one up, and says
// how the plot ended; answers the exit code.
int finish_plot(const plot::Plot_File& plot, const Plot_Outcome& outcome, const Terminal_Progress& progress,
                Plot_Outputs& outputs) {
    Output_File& stream = *outputs.stream;
    if (outcome.interrupted || interrupted()) {
        std::cout << "  the plot was interrupted" << old_output_kept(stream) << "\n";
        return interrupted_exit_status();
    }
    if (outcome.out_of_memory) {
        std::cout << "  out of memory while " << *outcome.out_of_memory << old_output_kept(stream) << "\n";
        return plot_failed;
    }
    if (stream.failed()) {
        std::cout << "  cannot write " << stream.path() << ": " << stream.error() << old_output_kept(stream) << "\n";
        return plot_failed;
    }
    // A plot the plug-in failed, or whose output fell short, is no plot: the
    // old output stays, and so do the old pictures.
    if (outcome.host_error || progress.output_failures() > 0) {
        if (progress.output_failures() > 0) {
            std::cout << "  the device reported failed output " << progress.output_failures() << " time(s)\n";
        }
        std::cout << "  the plot failed after " << outcome.pages_sent << " of " << plot.pages.size()
                  << " page(s), " << stream.bytes_written() << " bytes received" << old_output_kept(stream) << "\n";
        return plot_failed;
    }
    Plot_Summary summary;
    summary.pages_sent = outcome.pages_sent;
    summary.pages = plot.pages.size();
    if (progress.cancelled()) summary.cancel_place = progress.cancel_place();
    return put_results_in_place(outcome.pictures, summary, outputs, std::cout) ? plot_done : plot_failed;
}

}  // namespace

int run_plot_command(const Plot_Command& command, int host_version) {
    const std::string program = "cadhost" + std::to_string(host_version);
    std::optional<Loaded_Plot> loaded;
    try {
        loaded = load_plot_file(command.plot_file, host_version);
    } catch (const std::bad_alloc&) {
        std::cerr << program << ": out of memory while reading " << command.plot_file << "\n";
        return plot_failed;
    }
    if (!loaded) return plot_refused;
    const plot::Plot_File& plot = loaded->plot;
    const Plugin_File& plugin = loaded->plugin;

    make_plot_folder(plot);
    const std::vector<Result_Name> results =
        result_names(output_path(command, plot), command.picture, plot.pages.size());
    if (!results_are_distinct(program, command.plot_file, results)) return plot_refused;
    const bool messages_moved = results_take_standard_output(results);
    Plot_Outputs outputs;
    if (command.picture) outputs.picture_format = picture_format_of(*command.picture);
    if (!make_results(program, results, messages_moved ? std::cerr : std::cout, outputs)) {
        return interrupted() ? interrupted_exit_status() : plot_failed;
    }
    if (messages_moved) move_messages_to_standard_error();
    set_up_windows(plot);
    arm_faults(plot.faults);
    hostctl::set_language(plugin.language);
    // The bytes go to the output file as they come; the channel keeps only their count.
    Output_File& stream = *outputs.stream;
    hostctl::set_keep_output_bytes(false);
    engine_probe::set_keep_emitted_bytes(false);
    engine_probe::set_keep_band_checksums(false);
    hostctl::set_record_drawing_calls(false);
    hostctl::set_output_sink([&stream](const void*, const std::uint8_t* bytes, std::int64_t count) -> std::int64_t {
        return stream.write(bytes, static_cast<std::size_t>(count)) ? count : 0;
    });

    std::cout << "plotting " << command.plot_file << " with " << winctl::u8(plugin.stem) << "\n";
    HMODULE module = load_plugin_module(plugin);
    if (module == nullptr) {
        hostctl::set_output_sink(nullptr);
        return plot_failed;
    }
    Terminal_Progress progress(std::cout, plot.faults, isatty(STDOUT_FILENO) != 0);
    const Plot_Outcome outcome = Protocol_Run(plot, progress, outputs, command.timings).run(module);
    FreeLibrary(module);
    hostctl::set_output_sink(nullptr);
    // The imaging library is the host's and stays loaded with it, so what a
    // plug-in leaves alive in it shows after the plug-in is gone.
    if (const std::int32_t images = atilctl::live_images(); images > 0) {
        std::cout << "  note: the plug-in left " << images << " image(s) alive in the imaging library\n";
    }
    const int status = finish_plot(plot, outcome, progress, outputs);
    if (command.timings) print_peak_memory(std::cout);
    return status;
}

}  // namespace cadhost
