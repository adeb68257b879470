// Test control of the print spooler: the table of installed printers that the
// spooler services list and open, counts of open printer handles, and failures
// to inject. Tests and the host program use it; the driver never does.
#pragma once

#include <cstdint>
#include <string>

#define SPOOLER_CONTROL_API __attribute__((visibility("default")))

namespace spoolctl {

// One installed printer. Paths are Windows paths, returned as they are given.
struct Printer {
    std::u16string name;         // the printer (queue) name
    std::u16string driver_name;  // the name of its printer driver
    std::u16string port_name;    // e.g. "USB001", "IP_192.0.2.7" or "LPT1:"
    std::u16string driver_path;  // the driver file, e.g. "C:\Windows\...\3\VNDRV.DLL"
    std::u16string data_file;    // the driver's data file (an ".ini"-style file)
};

// Installs a printer behind the ones already installed; enumeration lists the
// printers in the order they were added. A printer of the same name (case
// ignored) is replaced in place.
SPOOLER_CONTROL_API void add_printer(const Printer& printer);

// The spooler calls whose failure can be injected.
enum class Call : std::int32_t { enum_printers, open_printer, get_printer_driver };

// Makes every later call of `call` answer FALSE with `error` until reset();
// error 0 removes the switch.
SPOOLER_CONTROL_API void fail_call(Call call, std::uint32_t error);

// Printer handles open now, and successful OpenPrinterW calls since reset().
SPOOLER_CONTROL_API std::int32_t open_handles();
SPOOLER_CONTROL_API std::int32_t opens();

// Removes every printer and failure switch and forgets the counts. Handles that
// are still open become invalid.
SPOOLER_CONTROL_API void reset();

}  // namespace spoolctl
