/*
 * Builds the sandbox each link test runs in. SetUp resets the simulated Windows, spooler and
 * printer, clears g_link_functions, and makes a fresh temporary folder for driver data files,
 * which TearDown removes. install_printer writes a data file carrying both width keys and
 * registers a printer whose driver lies in the library's folder. expect_nothing_left_open checks
 * the state a link must leave behind. run_status_exchange chains the link calls as the status
 * query does: it stops at the first failing step but always unloads.
 */
#include "link_test_support.h"

#include <unistd.h>

#include <cctype>
#include <fstream>

#include "spooler_control.h"
#include "win_control.h"

namespace link_test {

namespace {

std::filesystem::path library_path() { return std::filesystem::path(COMM_LIBRARY_PATH); }

}  // namespace

std::u16string library_file(const std::string& missing_entry_point) {
    std::string name = library_path().filename().string();
    if (!missing_entry_point.empty()) {
        const auto dot = name.rfind('.');
        name = name.substr(0, dot) + "-no" + missing_entry_point + name.substr(dot);
    }
    return winctl::u16(name);
}

std::u16string driver_folder() { return winctl::to_windows_path(library_path().parent_path().string()); }

void Link_Test::SetUp() {
    winctl::reset();
    winctl::set_sandbox_root(LINK_TEST_SANDBOX_ROOT);
    spoolctl::reset();
    printer_sim::reset();
    g_link_functions = Link_Functions{};
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder; if it fails,
    // the ASSERT ends SetUp.
    std::string pattern = (std::filesystem::temp_directory_path() / "printer_link_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_data_folder = pattern;
}

void Link_Test::TearDown() {
    std::error_code ignored;
    // Errors are swallowed so that a folder already gone does not fail the teardown.
    std::filesystem::remove_all(m_data_folder, ignored);
}

std::u16string Link_Test::write_data_file(const std::string& text) {
    // The pre-incremented counter gives each data file of a test its own name: VNDATA1.INI,
    // VNDATA2.INI, and so on.
    const auto file = m_data_folder / ("VNDATA" + std::to_string(++m_data_files) + ".INI");
    std::ofstream(file, std::ios::binary) << text;
    return winctl::to_windows_path(file.string());
}

void Link_Test::install_printer(const std::u16string& name, const std::u16string& driver_name,
                                const std::u16string& port, const Data_File& data) {
    std::string text = "; printer driver data\r\n[PrinterDriverData]\r\nDefaultPaper=A1\r\n";
    if (data.library) text += std::string(this_width_key) + "=" + winctl::u8(*data.library) + "\r\n";
    // The other width's key is always written. By default it names a library without ZCInitialize,
    // so reading the wrong key shows up as a failed load.
    text += std::string(other_width_key) + "=" + winctl::u8(data.other_width_library) + "\r\n";
    spoolctl::add_printer(
        spoolctl::Printer{name, driver_name, port, driver_folder() + u"\\VNDRV.DLL", write_data_file(text)});
}

void Link_Test::expect_nothing_left_open() {
    EXPECT_EQ(printer_sim::modules_loaded(), 0);
    EXPECT_EQ(printer_sim::records().channels_open(), 0);
    EXPECT_EQ(spoolctl::open_handles(), 0);
    for (const auto& module : winctl::loaded_modules()) {
        // Any module loaded from the driver folder counts as left open, whatever the simulated
        // printer's own count says.
        EXPECT_EQ(module.windows_path.find(driver_folder()), std::u16string::npos) << winctl::u8(module.windows_path);
    }
    const Link_Functions& f = g_link_functions;
    EXPECT_TRUE(f.ZCInitialize == nullptr && f.ZCRelease == nullptr && f.ZCGetDeviceID == nullptr &&
                f.ZCGetAvailableChannel == nullptr && f.ZCOpenChannel == nullptr && f.ZCCloseChannel == nullptr &&
                f.ZCSend == nullptr && f.ZCReceive == nullptr && f.ZCGetStatus == nullptr);
}

Exchange run_status_exchange(const char* model_name, const char* port_text) {
    Exchange outcome;
    // Filling the reply with 0xEE shows which bytes transact actually wrote.
    outcome.reply.assign(256, 0xEE);
    Printer_Link link;
    char printer_name[Printer_Link::printer_name_size] = {};
    outcome.find = link.find_printer(model_name, port_text, printer_name);
    // Each step runs only after the previous one succeeded: find answers a positive name length,
    // and load and open answer 0. Steps not reached keep an empty optional.
    if (*outcome.find > 0) {
        outcome.load = link.load_library(printer_name);
        if (*outcome.load == 0) {
            std::int32_t channel = 0;
            outcome.open = link.open_channel(&channel);
            if (*outcome.open == 0) {
                outcome.transact = link.transact(channel, printer_sim::status_request.data(),
                                                 static_cast<std::int32_t>(printer_sim::status_request.size()),
                                                 outcome.reply.data(), static_cast<std::int32_t>(outcome.reply.size()));
                outcome.close = link.close_channel(channel);
            }
        }
    }
    // The library is unloaded whichever step failed, including when find failed and nothing was
    // loaded.
    link.unload_library();
    return outcome;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// gtest allows only letters, digits and underscores in parameter names, so every other character
// of the title becomes '_'.
std::string case_name(const char* title) {
    std::string name;
    for (const char* c = title; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

}  // namespace link_test
