// A device that has started a page through begin_picture, with the engine
// stand-in installed in the engine folder, ready for end_picture; what a page
// leaves behind (engine libraries, file handles, page image, row sources,
// windows) is checked by expect_page_closed(), and the stream that reached the
// output channel is read back with the engine stand-in's decoder.
#pragma once

#include <atil_control.h>
#include <engine_probe.h>
#include <engine_stream.h>
#include <gtest/gtest.h>
#include <host_control.h>
#include <win_control.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "configuration/engine_folder.h"
#include "driver_test_environment.h"
#include "output/copy_file.h"
#include "output/spool_status.h"
#include "raster.h"

namespace pagetest {

inline const std::u16string engine_name = sizeof(void*) == 4 ? u"X_QKT8RB.DLL" : u"X_VKT8RB.DLL";
inline const std::u16string where_end_picture = u"RASTER_Driver::end_picture";

// The page a test sends.
struct Page_Setup {
    HT_Color_System color_system = HT_RGB_Color_System;
    std::int32_t color_value = 256;  // negative: grey output
    std::int32_t rows = 130;         // m_image_height
    std::int32_t row_pixels = 16;    // m_row_pixels
    std::int32_t copies = 1;
    std::optional<std::u16string> plot_path;  // none: the host gives no plot path
    bool drawn = true;                        // a drawing action ran on the page
};

// The one copy of a 130-row page sent alone to C:\Plots, and where its frames
// start.
struct First_Copy {
    // Its frames: JOB, PAGE, three BANDs, PEND, JEND.
    enum Frame : std::size_t { job, page, band1, band2, band3, page_end, job_end, frame_count };

    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> starts;  // by Frame, then the end

    // The bytes of the frames from `from` up to `to` (`frame_count`: to the end).
    std::vector<std::uint8_t> frames(std::size_t from, std::size_t to) const {
        return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(starts[from]),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(starts[to]));
    }
};

class Page_Output_Test : public drivertest::Driver_Test {
protected:
    void SetUp() override {
        Driver_Test::SetUp();
        use_plugin();  // the error texts and the window templates
        atilctl::reset();
        engine_probe::reset();
        m_saved_engine_dir = g_engine_dir;
        g_engine_dir = drivertest::drv_folder;
        install_engine(TEST_ENGINE_FILE);
        m_host_window =
            CreateWindowExW(0, u"Static", u"CAD Host", WS_VISIBLE, 0, 0, 1024, 768, nullptr, nullptr, nullptr, nullptr);
        winctl::set_active_window(m_host_window);
    }
    void TearDown() override {
        device.reset();
        g_current_device = nullptr;
        DestroyWindow(m_host_window);
        EXPECT_EQ(winctl::live_window_count(), 0u) << "windows left open";
        EXPECT_EQ(atilctl::live_images(), 0);
        EXPECT_EQ(atilctl::live_contexts(), 0);
        atilctl::reset();
        g_engine_dir = m_saved_engine_dir;
        Driver_Test::TearDown();
    }

public:
    // Installs an engine library file in the engine folder.
    void install_engine(const std::string& linux_file) const {
        sandbox.install(linux_file, drivertest::drv_folder + engine_name);
    }
    // The engine library that lacks one export.
    static std::string engine_without(const std::string& export_name) {
        const std::string prefix = sizeof(void*) == 4 ? "X_Q" : "X_V";
        return std::string(TEST_ENGINE_VARIANTS_DIR) + "/" + prefix + "KT8RB-no" + export_name + ".DLL";
    }
    // Creates a folder of the sandbox.
    void make_folder(const std::u16string& windows_folder) const;

    // A device on a definition of the page's colour system, copies, plot path
    // and this fixture's plot-progress object, after begin_picture. A drawn
    // page carries a pattern whose rows all differ.
    RASTER_Driver& start_page(const Page_Setup& setup);

    // What end_picture threw, if anything.
    drivertest::Caught_Error end_page() {
        return drivertest::catch_host_error([&] { device->end_picture(); });
    }

    // Sends the setup's page made 130 rows high with C:\Plots\ as its plot
    // path (the setup is left so, for the pages the test sends next) and
    // answers its bytes and frames; a page of other frames than the seven of
    // one copy fails the test.
    First_Copy send_first_copy_alone(Page_Setup& setup);

    // Checks that the page left nothing behind: no engine library loaded, no
    // file open, no page image, row source or row buffer, no spool-status
    // window, no copy file or chunk table, no plot-progress object, and the
    // output channel closed.
    void expect_page_closed() const;

    // The bytes the output channel took for the page (its last start...close).
    std::vector<std::uint8_t> page_output() const;
    // The spool-status windows made for the page.
    std::vector<winctl::WindowInfo> spool_windows() const;
    // The progress bars of a window, top to bottom.
    std::vector<winctl::ProgressState> bars_of(HWND window) const;

    hostctl::Scripted_Plot_Progress progress;
    std::unique_ptr<RASTER_Driver> device;

private:
    std::u16string m_saved_engine_dir;
    HWND m_host_window = nullptr;
};

// The stream split into the jobs it holds, each as its bytes.
std::vector<std::vector<std::uint8_t>> jobs_of(const std::vector<std::uint8_t>& stream);
// The frames of a decoded stream, as their kinds.
std::vector<engine_stream::Frame_Kind> frame_kinds(const engine_stream::Decoded_Stream& stream);

}  // namespace pagetest
