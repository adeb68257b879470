/*
 * Helpers for the page-output fixture. start_page builds a RASTER_Driver from a host definition,
 * runs begin_picture and can fill the page image with a pattern. end_page runs end_picture.
 * page_output, spool_windows and bars_of then read back what the host controls recorded, and
 * expect_page_closed checks that nothing was left held. start_page must run before any helper that
 * dereferences `device`. jobs_of and frame_kinds split or summarise an engine stream once it is
 * decoded.
 */
#include "page_output_test.h"

#include <filesystem>

namespace pagetest {

void Page_Output_Test::make_folder(const std::u16string& windows_folder) const {
    // Maps the Windows-style folder to its sandbox path and creates every missing parent folder
    // too.
    std::filesystem::create_directories(sandbox.linux_path(windows_folder));
}

RASTER_Driver& Page_Output_Test::start_page(const Page_Setup& setup) {
    hostctl::Definition_Builder builder;
    // The 300 by 300 resolution given to the definition matches the m_resolution set below.
    builder.rcm_entry(setup.color_system, setup.color_value, {{300.0f, 300.0f}});
    builder.copies(setup.copies);
    if (setup.plot_path) {
        builder.plot_path(*setup.plot_path);
    } else {
        builder.no_plot_path();
    }
    builder.plot_progress(&progress);
    // Replaces any device from an earlier case, so a test that loops over cases starts each page
    // on a fresh driver.
    device = std::make_unique<RASTER_Driver>();
    device->m_plotter_definition = builder.build();
    device->m_background_color = 0xFFFFFFFFu;
    device->spd_initialize_palette();
    device->set_error_handler(HT_Smart_Pointer<HT_Error_Handler>(new HT_Error_Handler));
    device->m_resolution = 300;
    // The image is made 9 pixels wider than m_row_pixels; the band tests expect a stride of
    // row_pixels * 4 bytes, so only m_row_pixels of each row reach the engine.
    device->m_image_width = setup.row_pixels + 9;
    device->m_image_height = setup.rows;
    device->m_row_pixels = setup.row_pixels;
    // begin_picture runs only after the size and resolution fields are set, and the page image
    // must then accept pixel writes.
    device->begin_picture(nullptr);
    EXPECT_TRUE(device->m_page_image.has_write_context());
    if (setup.drawn) {
        device->set_current_device(device.get());
        for (std::int32_t y = 0; y < setup.rows; ++y) {
            for (std::int32_t x = 0; x < setup.row_pixels; ++x) {
                // The pattern makes rows differ: for RGB, red is the low byte of x * 13 + y and
                // green is y, so x = 2, y = 5 stores 0x0000051F; indexed pages store the low byte
                // of the same value, and other systems set one bit where (x + y) % 3 == 0.
                const auto value = static_cast<std::uint32_t>(x * 13 + y);
                if (setup.color_system == HT_RGB_Color_System) {
                    device->m_page_image.put_pixel32(x, y,
                                                     (value & 0xFFu) | ((static_cast<std::uint32_t>(y) & 0xFFu) << 8));
                } else if (setup.color_system == HT_Index_Color_System) {
                    device->m_page_image.put_pixel8(x, y, static_cast<std::uint8_t>(value));
                } else {
                    device->m_page_image.put_pixel1(x, y, static_cast<std::uint8_t>((x + y) % 3 == 0 ? 1 : 0));
                }
            }
        }
    }
    return *device;
}

First_Copy Page_Output_Test::send_first_copy_alone(Page_Setup& setup) {
    // The folder must exist before the page is sent, because the copy file is written into the
    // plot path.
    make_folder(u"C:\\Plots");
    // The setup is changed in place, so later pages in the test keep 130 rows and this plot path.
    setup.rows = 130;
    setup.plot_path = u"C:\\Plots\\";
    start_page(setup);
    First_Copy first;
    EXPECT_FALSE(end_page().thrown);
    first.bytes = page_output();
    // Collects the offset of each decoded frame, in stream order.
    for (const engine_stream::Frame& frame : engine_stream::decode(first.bytes).frames) {
        first.starts.push_back(frame.offset);
    }
    // A single copy gives seven frames; any other count fails the test, but the function still
    // returns.
    EXPECT_EQ(first.starts.size(), std::size_t{First_Copy::frame_count});
    // Appends the stream length as the end, so First_Copy::frames(from, frame_count) slices to the
    // end of the bytes.
    first.starts.push_back(first.bytes.size());
    return first;
}

void Page_Output_Test::expect_page_closed() const {
    EXPECT_FALSE(engine_probe::engine_loaded()) << "engine library left loaded";
    // Counts loads and frees of the engine file in the driver folder; each load needs a matching
    // free.
    const winctl::LoadCounts counts = winctl::load_counts(drivertest::drv_folder + engine_name);
    EXPECT_EQ(counts.loads, counts.frees) << "engine loads without a free";
    EXPECT_EQ(winctl::open_file_count(), 0u) << "file handles left open";
    EXPECT_FALSE(device->m_page_image.has_image()) << "page image not freed";
    EXPECT_EQ(atilctl::live_row_sources(), 0) << "row source not deleted";
    EXPECT_EQ(atilctl::live_data_buffers(), 0) << "row buffer not freed";
    EXPECT_EQ(g_spool_window, nullptr);
    for (const winctl::WindowInfo& window : spool_windows()) {
        EXPECT_TRUE(window.destroyed) << "spool-status window left";
    }
    EXPECT_EQ(g_copy_chunks, nullptr);
    EXPECT_EQ(g_copy_file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(device->m_plot_progress, nullptr);
    const std::vector<hostctl::Output_Job> jobs = hostctl::output_jobs();
    // With no output job (for example a page cancelled before anything was sent) there is no
    // channel to check.
    if (!jobs.empty()) {
        EXPECT_TRUE(jobs.back().closed) << "output channel left open";
    }
}

std::vector<std::uint8_t> Page_Output_Test::page_output() const {
    const std::vector<hostctl::Output_Job> jobs = hostctl::output_jobs();
    // Only the last output job counts, so a page gives its own bytes even when earlier pages in
    // the test made jobs too.
    return jobs.empty() ? std::vector<std::uint8_t>() : jobs.back().bytes;
}

std::vector<winctl::WindowInfo> Page_Output_Test::spool_windows() const {
    std::vector<winctl::WindowInfo> found;
    for (const winctl::WindowInfo& window : winctl::windows()) {
        // Keeps windows of the three templates the tests expect: 112 for copies sent to a folder,
        // 116 for a plot to a file, 117 for a page with nothing drawn.
        if (window.template_id == 112 || window.template_id == 116 || window.template_id == 117) {
            found.push_back(window);
        }
    }
    return found;
}

std::vector<winctl::ProgressState> Page_Output_Test::bars_of(HWND window) const {
    std::vector<winctl::ProgressState> bars;
    for (const winctl::WindowInfo& child : winctl::child_windows(window)) {
        if (child.class_name == PROGRESS_CLASSW) {
            // Keeps only children of the progress-bar class, in the order child_windows gives
            // them.
            bars.push_back(*winctl::progress_state(child.handle));
        }
    }
    return bars;
}

std::vector<std::vector<std::uint8_t>> jobs_of(const std::vector<std::uint8_t>& stream) {
    const engine_stream::Decoded_Stream decoded = engine_stream::decode(stream);
    std::vector<std::size_t> starts;
    for (const engine_stream::Frame& frame : decoded.frames) {
        // Only JOB frames start a job; the PAGE, BAND and end frames stay inside the job they
        // follow.
        if (frame.kind == engine_stream::Frame_Kind::job) {
            starts.push_back(frame.offset);
        }
    }
    std::vector<std::vector<std::uint8_t>> jobs;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // A job runs up to the next JOB frame, and the last one runs to the end of the stream; a
        // stream with no JOB frame gives no jobs.
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : stream.size();
        jobs.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                          stream.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return jobs;
}

std::vector<engine_stream::Frame_Kind> frame_kinds(const engine_stream::Decoded_Stream& stream) {
    std::vector<engine_stream::Frame_Kind> kinds;
    for (const engine_stream::Frame& frame : stream.frames) {
        kinds.push_back(frame.kind);
    }
    return kinds;
}

}  // namespace pagetest
