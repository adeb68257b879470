// The printer table and the control calls that tests use to set it up.
#include "printer_table.h"

namespace spooler {

// A function-local static, created on first use. The spooler calls and the spoolctl controls all
// share this one table.
Printer_Table& table() {
    static Printer_Table instance;
    return instance;
}

namespace {

// Adds 0x20 to A–Z and to Latin-1 U+00C0–U+00DE, except U+00D7, the multiplication sign. For
// example 'É' (0xC9) becomes 'é' (0xE9). Every other character compares exactly.
char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 0x20);
    return c;
}

}  // namespace

// Names of different lengths never match, so folding only has to compare position by position.
bool same_printer_name(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// 0 means no failure is injected, which callers treat as false in their if-conditions.
std::uint32_t injected_failure(spoolctl::Call call) {
    auto found = table().failures.find(call);
    return found == table().failures.end() ? 0 : found->second;
}

}  // namespace spooler

namespace spoolctl {

// A replaced printer keeps its place in the order but takes the new spelling of its name.
void add_printer(const Printer& printer) {
    auto& printers = spooler::table().printers;
    for (auto& installed : printers) {
        if (spooler::same_printer_name(installed.name, printer.name)) {
            installed = printer;
            return;
        }
    }
    printers.push_back(printer);
}

void fail_call(Call call, std::uint32_t error) {
    if (error == 0) {
        spooler::table().failures.erase(call);
    } else {
        spooler::table().failures[call] = error;
    }
}

std::int32_t open_handles() { return static_cast<std::int32_t>(spooler::table().handles.size()); }

std::int32_t opens() { return spooler::table().opens; }

// last_handle is not reset, so handle values keep rising and a handle from before a reset can
// never match a later one.
void reset() {
    auto& state = spooler::table();
    state.printers.clear();
    state.failures.clear();
    state.opens = 0;
    state.handles.clear();
}

}  // namespace spoolctl
