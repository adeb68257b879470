// Test support: loads the engine library as the driver does (by path, freed
// again at the end), provides a valid set of records for a small job, a page
// of patterned pixels, and a driver-like run of one page.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine_api.h"

namespace engine_test {

// The engine library, loaded for the object's lifetime, with its exports.
class Engine_Library {
public:
    Engine_Library();
    ~Engine_Library();
    Engine_Library(const Engine_Library&) = delete;
    Engine_Library& operator=(const Engine_Library&) = delete;

    Engine_InitJob_Proc init_job = nullptr;
    Engine_InitPage_Proc init_page = nullptr;
    Engine_BandOut_Proc band_out = nullptr;
    Engine_TerminatePage_Proc terminate_page = nullptr;
    Engine_ResetJob_Proc reset_job = nullptr;
    Engine_TerminatePageEx_Proc terminate_page_ex = nullptr;
    Engine_DestroyJob_Proc destroy_job = nullptr;

private:
    void* library_ = nullptr;
};

// The output callback of these tests: appends to captured_output().
std::int32_t capture_output(std::intptr_t context, const std::uint8_t* bytes, std::int32_t count);
std::vector<std::uint8_t>& captured_output();

// A complete, valid set of records, owning every string they point to.
struct Sample_Job {
    Sample_Job();
    Sample_Job(const Sample_Job&) = delete;
    Sample_Job& operator=(const Sample_Job&) = delete;

    // Points the records at this object's strings again, with matching counts.
    void link();

    std::string engine_path = "C:\\Program Files\\CAD Host\\drv\\X_VKT8RB.DLL";
    std::string first_companion = "C:\\Program Files\\CAD Host\\drv\\X_VDP527.DLL";
    std::string second_companion = "C:\\Program Files\\CAD Host\\drv\\X_VGN349.DLL";
    std::string third_companion = "C:\\Program Files\\CAD Host\\drv\\X_VLA62M.DLL";
    std::string user_name = "Ren\xC3\xA9";  // UTF-8
    std::string document_name = "Site plan - Layout1";
    std::string computer_name = "DRAFTING-07";
    std::string driver_name = "VANTO HDI 1.00";
    std::string system_name = "WinNT.6.1";
    const char* companion_list[2] = {nullptr, nullptr};
    std::array<std::uint8_t, ENGINE_PRINTER_INFO_BYTES> printer_info{};

    Engine_Density_Record density{};
    Engine_Job_Info_Record job_info{};
    Engine_Job_Record job{};
    Engine_Module_Record module{};
    Engine_Page_Record page{};
};

// A page image of patterned pixels (red, green, blue, 0), rows `stride` bytes
// apart; `stride` 0 means rows without padding.
struct Sample_Page {
    Sample_Page(std::int32_t width, std::int32_t height, std::int32_t stride = 0, std::uint32_t seed = 1);

    const std::uint8_t* row(std::int32_t y) const { return pixels.data() + static_cast<std::size_t>(y) * stride; }
    // Rows [top, top + rows) without padding, as the engine copies them.
    std::vector<std::uint8_t> rows(std::int32_t top, std::int32_t rows) const;

    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    std::vector<std::uint8_t> pixels;
};

// The answers of one driver-like page run.
struct Page_Run {
    Engine_Handle handle = nullptr;
    std::int32_t init_job = 0;
    std::int32_t init_page = 0;
    std::vector<std::int32_t> bands;
    std::int32_t terminate_page_ex = 0;
    std::int32_t destroy_job = 0;
};

// One band of `page`: rows [top, top + rows) as BandOut takes them.
std::int32_t send_band(Engine_Library& engine, Engine_Handle handle, const Sample_Page& page, std::int32_t top,
                       std::int32_t rows);

// Sends one page in the driver's order, bands of 64 rows, stopping at the
// first call that fails.
Page_Run run_page(Engine_Library& engine, Sample_Job& job, const Sample_Page& page, std::int32_t cancelled = 0);

// A test with a freshly loaded engine library and empty records, as for a
// new page, with a valid job and a page of the given size.
class Engine_Fixture : public ::testing::Test {
protected:
    Engine_Fixture(std::int32_t width, std::int32_t height, std::int32_t stride = 0) : page(width, height, stride) {}
    void SetUp() override { reload(); }

    void reload();

    std::optional<Engine_Library> engine;
    Sample_Job job;
    Sample_Page page;
};

}  // namespace engine_test
