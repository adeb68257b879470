// Shared set-up of the link tests: a sandbox with the communication library
// in the printer driver's folder, printers installed in the spooler with their
// driver data files, and the status exchange run in the order the status
// query runs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "printer_link/printer_link.h"
#include "printer_sim.h"

namespace link_test {

// The driver data file's key that names the communication library for this
// build's width, and the other width's key.
#if RASTER_IS_X86
inline constexpr char this_width_key[] = "ZCLibraryNamex86";
inline constexpr char other_width_key[] = "ZCLibraryName";
#else
inline constexpr char this_width_key[] = "ZCLibraryName";
inline constexpr char other_width_key[] = "ZCLibraryNamex86";
#endif

inline constexpr char model[] = "VANTO RMK42K62";
inline constexpr char16_t model_u16[] = u"VANTO RMK42K62";
inline constexpr char16_t usb_port[] = u"USB001";

// The communication library's file name: the complete one, or the variant
// that lacks `missing_entry_point`.
std::u16string library_file(const std::string& missing_entry_point = "");
// The Windows path of the printer driver's folder that holds the library.
std::u16string driver_folder();

// How a printer's driver data file names the library.
struct Data_File {
    std::optional<std::u16string> library;  // the value of this build's key; none: the key is absent
    // The other width's key, which this build must not read; by default a
    // library that refuses to load.
    std::u16string other_width_library = library_file("ZCInitialize");
};

class Link_Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs a printer whose driver file lies in the library's folder and
    // whose data file names `data.library`.
    void install_printer(const std::u16string& name, const std::u16string& driver_name, const std::u16string& port,
                         const Data_File& data = Data_File{library_file()});
    // Writes a driver data file with the given text; answers its Windows path.
    std::u16string write_data_file(const std::string& text);

    // Nothing of the link left behind: no library loaded, no channel or
    // printer handle open, no entry point resolved.
    static void expect_nothing_left_open();

    std::filesystem::path m_data_folder;
    int m_data_files = 0;
};

// The status exchange as the status query runs it: find_printer, load_library,
// open_channel, transact with the status request into a 256-byte buffer,
// close_channel, and unload_library in every case.
// Each step's answer; steps not run stay empty.
struct Exchange {
    std::optional<std::int32_t> find;
    std::optional<std::int32_t> load;
    std::optional<std::int32_t> open;
    std::optional<std::int32_t> transact;
    std::optional<std::int32_t> close;
    std::vector<std::uint8_t> reply;  // the 256-byte buffer after the exchange
};
Exchange run_status_exchange(const char* model_name, const char* port_text);

std::vector<std::uint8_t> bytes_of(const std::string& text);

// A test name made of the letters and digits of a case's title.
std::string case_name(const char* title);

}  // namespace link_test
