// The spooler's state: the installed printers in enumeration order, the open
// printer handles and the injected failures. One table per process.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "spooler_control.h"

namespace spooler {

struct Printer_Table {
    std::vector<spoolctl::Printer> printers;
    // Open handles by value, each with a copy of its printer (the handle stays
    // usable when the table changes). Handle values are never reused.
    std::map<std::uintptr_t, spoolctl::Printer> handles;
    std::uintptr_t last_handle = 0;
    std::map<spoolctl::Call, std::uint32_t> failures;
    std::int32_t opens = 0;
};

Printer_Table& table();

// Printer names compare as the platform does: without regard to case (ASCII
// and Latin-1 letters).
bool same_printer_name(std::u16string_view a, std::u16string_view b);

// The failure injected for `call`, or 0.
std::uint32_t injected_failure(spoolctl::Call call);

}  // namespace spooler
