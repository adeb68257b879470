// The printer's status answer, through the device's printer status query: the
// simulated printer answers the status request with the input. Input: one
// byte choosing the channel (even: raw, odd: SNMP, where the rest is the
// agent's reply datagram), then the answer.
#include <host_control.h>
#include <printer_sim.h>
#include <spooler_control.h>
#include <stdlib.h>
#include <win_control.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "printer_link/printer_link.h"
#include "raster.h"

namespace {

// A sandbox with one installed printer whose driver data file names the
// communication library, and a device whose definition names that printer's
// model and port. The library is held loaded, so that each query only counts
// its references.
struct Installed_Printer {
    std::string root;
    std::unique_ptr<RASTER_Driver> device;

    Installed_Printer() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-status-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        root = pattern;
        std::filesystem::create_directories(root + "/C/Drivers");
        winctl::reset();
        winctl::set_sandbox_root(root);
        spoolctl::reset();

        const std::filesystem::path library(COMM_LIBRARY_PATH);
        const std::u16string driver_folder = winctl::to_windows_path(library.parent_path().string());
        const std::string library_name = library.filename().string();
        std::ofstream(root + "/C/Drivers/Plotter.INI", std::ios::binary)
            << "[PrinterDriverData]\r\nZCLibraryName=" << library_name << "\r\nZCLibraryNamex86=" << library_name
            << "\r\n";
        spoolctl::add_printer(
            {u"Plotter", u"VANTO RMK42K62", u"USB001", driver_folder + u"\\VNDRV.DLL", u"C:\\Drivers\\Plotter.INI"});
        if (LoadLibraryW((driver_folder + u"\\" + winctl::u16(library_name)).c_str()) == nullptr) {
            std::abort();
        }

        hostctl::Definition_Builder builder;
        builder.model_name(u"VANTO RMK42K62 HDI").port(u"USB001");
        device = std::make_unique<RASTER_Driver>();
        device->m_plotter_definition = builder.build();
    }
    ~Installed_Printer() {
        device.reset();
        std::filesystem::remove_all(root);
    }
};

Installed_Printer& installed() {
    static Installed_Printer* printer = new Installed_Printer;  // lives as long as the process
    return *printer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool over_snmp = (data[0] & 1) != 0;
    const std::vector<std::uint8_t> answer(data + 1, data + size);

    RASTER_Driver& device = *installed().device;
    printer_sim::reset();
    printer_sim::script().channels = {{over_snmp ? printer_sim::channel_type_snmp : printer_sim::channel_type_raw, 1}};
    printer_sim::script().answer = answer;
    device.query_printer_info();

    const printer_sim::Records& seen = printer_sim::records();
    if (seen.channels_open() != 0 || g_link_functions.ZCReceive != nullptr) {
        std::abort();  // the query left a channel open or the library in use
    }
    if (device.m_printer_info_valid == 0) {
        for (const std::uint8_t byte : device.m_printer_info) {
            if (byte != 0) {
                std::abort();
            }
        }
        return 0;
    }
    if (over_snmp) {
        return 0;
    }
    // A kept raw answer is whole: "@BDC PS\r\nhc:", a length L of at least 1,
    // L payload bytes, ";" and a form feed, all within the 256-byte buffer.
    // The information is the payload after its first byte, then zeros.
    static const std::uint8_t prefix[] = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n', 'h', 'c', ':'};
    if (answer.size() < 16 || !std::equal(std::begin(prefix), std::end(prefix), answer.begin())) {
        std::abort();
    }
    const std::size_t length = answer[12] | (static_cast<std::size_t>(answer[13]) << 8);
    if (length < 1 || 16 + length > 256 || 16 + length > answer.size() || answer[14 + length] != ';' ||
        answer[15 + length] != '\f') {
        std::abort();
    }
    for (std::size_t i = 0; i < sizeof device.m_printer_info; ++i) {
        const std::uint8_t expected = i + 1 < length ? answer[15 + i] : 0;
        if (device.m_printer_info[i] != expected) {
            std::abort();
        }
    }
    return 0;
}
