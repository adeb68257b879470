// The spooler calls: EnumPrintersW, OpenPrinterW, GetPrinterDriverW and
// ClosePrinter over the printer table, with the documented two-call size
// protocol and the strings packed into the caller's buffer behind the records.
#include <cstring>
#include <string_view>
#include <vector>

#include "printer_table.h"
#include "winspool.h"

namespace {

#if RASTER_IS_X86
// Fixed at compile time. GetPrinterDriverW accepts only this environment, compared without regard
// to case.
constexpr std::u16string_view environment_of_this_build = u"Windows NT x86";
#else
constexpr std::u16string_view environment_of_this_build = u"Windows x64";
#endif
constexpr std::u16string_view print_processor = u"winprint";
constexpr std::u16string_view data_type = u"RAW";
constexpr DWORD driver_version = 3;

// Counts the terminator: "RAW" is (3 + 1) × 2 = 8 bytes.
std::size_t string_bytes(std::u16string_view text) { return (text.size() + 1) * sizeof(WCHAR); }

// Writes zero-terminated strings one after the other into a caller's buffer.
class String_Packer {
public:
    // The packer does not check bounds. Callers size the buffer with the matching *_bytes function
    // first.
    explicit String_Packer(BYTE* next) : m_next(next) {}

    // Returns a pointer into the caller's buffer, so the strings live as long as that buffer does.
    LPWSTR put(std::u16string_view text) {
        auto* start = reinterpret_cast<LPWSTR>(m_next);
        std::memcpy(m_next, text.data(), text.size() * sizeof(WCHAR));
        const WCHAR terminator = 0;
        std::memcpy(m_next + text.size() * sizeof(WCHAR), &terminator, sizeof terminator);
        m_next += string_bytes(text);
        return start;
    }

private:
    BYTE* m_next;
};

// This must count exactly the strings that pack_printer_info_2 puts. For plotter that is 16 + 14 +
// 30 + 18 + 8 = 86 bytes beyond the record.
std::size_t printer_info_2_bytes(const spoolctl::Printer& printer) {
    return sizeof(PRINTER_INFO_2W) + string_bytes(printer.name) + string_bytes(printer.port_name) +
           string_bytes(printer.driver_name) + string_bytes(print_processor) + string_bytes(data_type);
}

// Value-initialised, so every field not set below stays null or 0.
PRINTER_INFO_2W pack_printer_info_2(const spoolctl::Printer& printer, String_Packer& strings) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = strings.put(printer.name);
    info.pPortName = strings.put(printer.port_name);
    info.pDriverName = strings.put(printer.driver_name);
    info.pPrintProcessor = strings.put(print_processor);
    info.pDatatype = strings.put(data_type);
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    info.Priority = 1;
    return info;
}

// driver_path is counted twice because pack_driver_info_2 writes it both as the driver path and as
// the config file.
std::size_t driver_info_2_bytes(const spoolctl::Printer& printer) {
    return sizeof(DRIVER_INFO_2W) + string_bytes(printer.driver_name) + string_bytes(environment_of_this_build) +
           string_bytes(printer.driver_path) + string_bytes(printer.data_file) + string_bytes(printer.driver_path);
}

DRIVER_INFO_2W pack_driver_info_2(const spoolctl::Printer& printer, String_Packer& strings) {
    DRIVER_INFO_2W info{};
    info.cVersion = driver_version;
    info.pName = strings.put(printer.driver_name);
    info.pEnvironment = strings.put(environment_of_this_build);
    info.pDriverPath = strings.put(printer.driver_path);
    info.pDataFile = strings.put(printer.data_file);
    info.pConfigFile = strings.put(printer.driver_path);
    return info;
}

BOOL fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Points at the handle's own copy of the printer, so the result does not depend on later table
// changes. Unknown or closed handles give null.
const spoolctl::Printer* open_printer_of(HANDLE handle) {
    auto& handles = spooler::table().handles;
    auto found = handles.find(reinterpret_cast<std::uintptr_t>(handle));
    return found == handles.end() ? nullptr : &found->second;
}

}  // namespace

extern "C" {

BOOL WINAPI EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE printer_enum, DWORD buffer_size, LPDWORD needed,
                          LPDWORD returned) {
    // The outputs are zeroed before any other check, so every later failure leaves needed and
    // returned at 0.
    if (needed == nullptr || returned == nullptr) return fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    *returned = 0;
    // An injected failure wins over the level check.
    if (DWORD error = spooler::injected_failure(spoolctl::Call::enum_printers)) return fail(error);
    if (level != 2) return fail(ERROR_INVALID_LEVEL);

    // Every installed printer is local; connections and remote servers have none.
    static const std::vector<spoolctl::Printer> none;
    // Without PRINTER_ENUM_LOCAL nothing is listed; name is never consulted.
    const auto& listed = (flags & PRINTER_ENUM_LOCAL) != 0 ? spooler::table().printers : none;
    std::size_t total = 0;
    for (const auto& printer : listed) total += printer_info_2_bytes(printer);
    *needed = static_cast<DWORD>(total);
    // An empty list passes even with a null buffer, so that case answers TRUE with needed 0.
    if (total > buffer_size || (total > 0 && printer_enum == nullptr)) return fail(ERROR_INSUFFICIENT_BUFFER);

    // Records fill the front of the buffer and the strings start right after the last record,
    // which matches how total was summed.
    String_Packer strings(printer_enum + listed.size() * sizeof(PRINTER_INFO_2W));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        PRINTER_INFO_2W info = pack_printer_info_2(listed[i], strings);
        std::memcpy(printer_enum + i * sizeof(PRINTER_INFO_2W), &info, sizeof info);
    }
    *returned = static_cast<DWORD>(listed.size());
    return TRUE;
}

// The handle is cleared first, so each failure path returns a null handle.
BOOL WINAPI OpenPrinterW(LPWSTR printer_name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
    if (printer == nullptr) return fail(ERROR_INVALID_PARAMETER);
    *printer = nullptr;
    // Injected failures are checked before the name, so a null name with an injected failure
    // reports the injected error.
    if (DWORD error = spooler::injected_failure(spoolctl::Call::open_printer)) return fail(error);
    if (printer_name == nullptr) return fail(ERROR_INVALID_PRINTER_NAME);

    auto& state = spooler::table();
    for (const auto& installed : state.printers) {
        if (spooler::same_printer_name(installed.name, printer_name)) {
            // Handles step by 0x10 from 0 (0x10, 0x20, …), so they are never null and never
            // repeat.
            state.last_handle += 0x10;
            state.handles.emplace(state.last_handle, installed);
            // Only successful opens are counted.
            ++state.opens;
            *printer = reinterpret_cast<HANDLE>(state.last_handle);
            return TRUE;
        }
    }
    return fail(ERROR_INVALID_PRINTER_NAME);
}

BOOL WINAPI GetPrinterDriverW(HANDLE printer, LPWSTR environment, DWORD level, LPBYTE driver_info, DWORD buffer_size,
                              LPDWORD needed) {
    if (needed == nullptr) return fail(ERROR_INVALID_PARAMETER);
    *needed = 0;
    // The handle is checked before the injected failure, so a closed handle gives
    // ERROR_INVALID_HANDLE even while a failure is injected.
    const spoolctl::Printer* opened = open_printer_of(printer);
    if (opened == nullptr) return fail(ERROR_INVALID_HANDLE);
    if (DWORD error = spooler::injected_failure(spoolctl::Call::get_printer_driver)) return fail(error);
    if (environment != nullptr && !spooler::same_printer_name(environment, environment_of_this_build)) {
        return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    }
    if (level != 2) return fail(ERROR_INVALID_LEVEL);

    const std::size_t total = driver_info_2_bytes(*opened);
    *needed = static_cast<DWORD>(total);
    // total always includes the record size, so a null buffer always fails here, unlike in
    // EnumPrintersW.
    if (total > buffer_size || driver_info == nullptr) return fail(ERROR_INSUFFICIENT_BUFFER);

    String_Packer strings(driver_info + sizeof(DRIVER_INFO_2W));
    DRIVER_INFO_2W info = pack_driver_info_2(*opened, strings);
    std::memcpy(driver_info, &info, sizeof info);
    return TRUE;
}

BOOL WINAPI ClosePrinter(HANDLE printer) {
    // erase returns 0 for an unknown or already closed handle.
    if (spooler::table().handles.erase(reinterpret_cast<std::uintptr_t>(printer)) == 0) {
        return fail(ERROR_INVALID_HANDLE);
    }
    return TRUE;
}

}  // extern "C"
