// Printer_Link: finding the printer, locating and loading the communication
// library, opening and closing the channel, the raw exchange, and unloading.
#include "printer_link/printer_link.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "common/code_page_text.h"
#include "winspool.h"

// Finds the local printer whose driver name equals a model and whose port contains a given text,
// reads the communication library's file name from that driver's data file, loads the library from
// the driver's folder and resolves its entry points into the shared g_link_functions table. The
// order of use is load_library, open_channel, any number of transact calls, close_channel, then
// unload_library. The table is global, so every Printer_Link sees the same entry points. The
// channel methods check the entries they call and return link_failure while those are null.
Link_Functions g_link_functions = {};

namespace {

// Model and port text arrive in code page 1252 (the status query converts
// them so); the driver names they are compared with are converted alike.
constexpr int max_driver_name_bytes = 127;
// The converted port text, terminator included, must fit 128 wide characters. A longer text makes
// the conversion fail, and find_printer then fails.
constexpr int max_port_text_chars = 127;

constexpr WCHAR driver_data_section[] = u"PrinterDriverData";
#if RASTER_IS_X86
constexpr WCHAR library_name_key[] = u"ZCLibraryNamex86";
#else
constexpr WCHAR library_name_key[] = u"ZCLibraryName";
#endif
constexpr DWORD library_name_room = 128;  // 127 characters and the terminator

// The communication library's conventions.
constexpr std::int32_t library_kind = 1;         // first argument of the channel calls
constexpr std::int32_t answer_size_set = -4;     // a size query answered: the size is set
constexpr std::int32_t channel_entry_bytes = 8;  // the first 32-bit integer is the channel type
// A channel list larger than 64 KiB is refused before anything is allocated for it.
constexpr std::int32_t max_channel_list_bytes = 64 * 1024;
constexpr std::int32_t answer_query_timeout_ms = 5000;
constexpr std::int32_t answer_receive_timeout_ms = 10000;

// An entry point of the library as the function type the link calls it by.
template <typename Function>
Function resolve(HMODULE library, const char* name) {
    // A name the library lacks gives a null pointer, and load_library tests every entry it
    // resolves for that.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

std::u16string_view text_of(LPCWSTR text) {
    // A null printer field becomes an empty view, so the find and rfind calls still work on it.
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}

// Closes a printer handle when it goes out of scope.
class Open_Printer {
public:
    explicit Open_Printer(HANDLE printer) : m_printer(printer) {}
    Open_Printer(const Open_Printer&) = delete;
    Open_Printer& operator=(const Open_Printer&) = delete;
    // The handle is closed on every return after OpenPrinterW succeeds. Copying is deleted so the
    // handle is closed only once.
    ~Open_Printer() { ClosePrinter(m_printer); }
    HANDLE get() const { return m_printer; }

private:
    HANDLE m_printer;
};

}  // namespace

Printer_Link::Printer_Link() : m_library(nullptr), m_channel_type(0), m_request_oid{}, m_request_oid_length(0) {}

Printer_Link::~Printer_Link() = default;

// Returns the byte count written to printer_name, terminator included, so "Plotter A" gives 10. A
// name that does not convert into printer_name_size bytes gives 0 and an empty string. No match
// gives link_failure.
std::int32_t Printer_Link::find_printer(const char* model, const char* port_text, char* printer_name) {
    if (model == nullptr || port_text == nullptr || printer_name == nullptr) return link_failure;

    DWORD needed = 0;
    DWORD returned = 0;
    // This first call only reports the buffer size in `needed`. Zero means there are no local
    // printers, or the call failed.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned);
    if (needed == 0) return link_failure;
    std::unique_ptr<BYTE[]> enumeration(new (std::nothrow) BYTE[needed]());
    if (!enumeration) return link_failure;
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, enumeration.get(), needed, &needed, &returned)) {
        return link_failure;
    }

    WCHAR port_wide[max_port_text_chars + 1] = {};
    if (MultiByteToWideChar(western_code_page, 0, port_text, -1, port_wide, max_port_text_chars + 1) == 0) {
        return link_failure;
    }

    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(enumeration.get());
    for (DWORD i = 0; i < returned; ++i) {
        const PRINTER_INFO_2W& printer = printers[i];
        char driver_name[max_driver_name_bytes + 1] = {};
        if (WideCharToMultiByte(western_code_page, 0, printer.pDriverName != nullptr ? printer.pDriverName : u"", -1,
                                driver_name, max_driver_name_bytes + 1, nullptr, nullptr) == 0) {
            continue;  // longer than any model name this driver passes
        }
        if (std::strcmp(driver_name, model) != 0) continue;
        // The port test is containment, not equality: a port text of "USB" also matches a port
        // named "USB001".
        if (text_of(printer.pPortName).find(port_wide) == std::u16string_view::npos) continue;

        const int written = WideCharToMultiByte(CP_ACP, 0, printer.pPrinterName != nullptr ? printer.pPrinterName : u"",
                                                -1, printer_name, printer_name_size, nullptr, nullptr);
        if (written <= 0) {
            printer_name[0] = '\0';
            return 0;
        }
        return written;
    }
    return link_failure;
}

// Every failure returns an empty path, and load_library treats an empty path as failure.
std::u16string Printer_Link::get_library_path(const char* printer_name) {
    std::u16string path;
    if (printer_name == nullptr) return path;

    // With these flags, bytes that are invalid in the ANSI code page make the conversion fail
    // instead of being replaced.
    const DWORD strict = MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;
    // This first call measures the name, terminator included. The string is sized to that count,
    // so data() stays terminated for OpenPrinterW.
    const int name_length = MultiByteToWideChar(CP_ACP, strict, printer_name, -1, nullptr, 0);
    if (name_length <= 0) return path;
    std::u16string wide_name(static_cast<std::size_t>(name_length), u'\0');
    if (MultiByteToWideChar(CP_ACP, strict, printer_name, -1, wide_name.data(), name_length) != name_length) {
        return path;
    }

    HANDLE handle = nullptr;
    if (!OpenPrinterW(wide_name.data(), &handle, nullptr)) return path;
    Open_Printer printer(handle);

    DWORD needed = 0;
    GetPrinterDriverW(printer.get(), nullptr, 2, nullptr, 0, &needed);
    if (needed < sizeof(DRIVER_INFO_2W)) return path;
    // Unlike find_printer, this allocation throws std::bad_alloc when memory runs out instead of
    // returning an empty path.
    std::unique_ptr<BYTE[]> information(new BYTE[needed]());
    if (!GetPrinterDriverW(printer.get(), nullptr, 2, information.get(), needed, &needed)) return path;
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(information.get());
    if (driver->pDataFile == nullptr) return path;

    WCHAR library_name[library_name_room] = {};
    // A missing section or key yields the empty default, and so an empty path. A longer name is
    // cut to 127 characters.
    GetPrivateProfileStringW(driver_data_section, library_name_key, u"", library_name, library_name_room,
                             driver->pDataFile);
    if (library_name[0] == u'\0') return path;

    // The library lies in the driver file's folder: the driver path up to its
    // last backslash (the whole path when no backslash follows its first
    // character), then the library's name.
    const std::u16string_view driver_path = text_of(driver->pDriverPath);
    const std::size_t last_backslash = driver_path.rfind(u'\\');
    // For example, "C:\drv\plot.dll" with library name "zc.dll" gives "C:\drv\zc.dll". "\plot.dll"
    // has its only backslash at index 0, so it gives "\plot.dllzc.dll".
    if (last_backslash != std::u16string_view::npos && last_backslash >= 1) {
        path.assign(driver_path.substr(0, last_backslash + 1));
    } else {
        path.assign(driver_path);
    }
    path += library_name;
    return path;
}

std::int32_t Printer_Link::load_library(const char* printer_name) {
    if (printer_name == nullptr) return link_failure;
    // The name is stored before any failure can happen, and open_channel reads it from here. It
    // stays set until unload_library.
    m_printer_name = printer_name;

    const std::u16string path = get_library_path(printer_name);
    if (path.empty()) return link_failure;
    m_library = LoadLibraryW(path.c_str());
    if (m_library == nullptr) return link_failure;

    Link_Functions& f = g_link_functions;
    f.ZCInitialize = resolve<ZCInitialize_Function>(m_library, "ZCInitialize");
    f.ZCRelease = resolve<ZCRelease_Function>(m_library, "ZCRelease");
    // ZCGetDeviceID and ZCGetStatus are kept as plain procedure addresses, and here they are only
    // tested for presence.
    f.ZCGetDeviceID = GetProcAddress(m_library, "ZCGetDeviceID");
    f.ZCGetAvailableChannel = resolve<ZCGetAvailableChannel_Function>(m_library, "ZCGetAvailableChannel");
    f.ZCOpenChannel = resolve<ZCOpenChannel_Function>(m_library, "ZCOpenChannel");
    f.ZCCloseChannel = resolve<ZCCloseChannel_Function>(m_library, "ZCCloseChannel");
    f.ZCSend = resolve<ZCSend_Function>(m_library, "ZCSend");
    f.ZCReceive = resolve<ZCReceive_Function>(m_library, "ZCReceive");
    f.ZCGetStatus = GetProcAddress(m_library, "ZCGetStatus");
    if (f.ZCInitialize == nullptr || f.ZCRelease == nullptr || f.ZCGetDeviceID == nullptr ||
        f.ZCGetAvailableChannel == nullptr || f.ZCOpenChannel == nullptr || f.ZCCloseChannel == nullptr ||
        f.ZCSend == nullptr || f.ZCReceive == nullptr || f.ZCGetStatus == nullptr) {
        return link_failure;  // the library stays loaded until unload_library
    }
    // Success hands back ZCInitialize's own result unchanged.
    return f.ZCInitialize();
}

std::int32_t Printer_Link::open_channel(std::int32_t* channel) {
    const Link_Functions& f = g_link_functions;
    if (f.ZCGetAvailableChannel == nullptr || f.ZCOpenChannel == nullptr || channel == nullptr) return link_failure;
    *channel = 0;

    std::int32_t list_size = 0;
    // A null list asks for the size. Only answer_size_set counts as an answer; other negative
    // codes are passed back, and non-negative ones become link_failure.
    const std::int32_t query = f.ZCGetAvailableChannel(library_kind, m_printer_name.c_str(), nullptr, &list_size);
    if (query != answer_size_set) return query < 0 ? query : link_failure;
    if (list_size <= 0 || list_size > max_channel_list_bytes) return link_failure;

    std::vector<BYTE> list(static_cast<std::size_t>(list_size));
    std::int32_t room = list_size;
    const std::int32_t count = f.ZCGetAvailableChannel(library_kind, m_printer_name.c_str(), list.data(), &room);
    if (count < 0) return link_failure;

    // The first usable entry decides; none leaves the type as it was.
    const std::int32_t entries = std::min(count, list_size / channel_entry_bytes);
    for (std::int32_t i = 0; i < entries; ++i) {
        std::int32_t type = 0;
        std::memcpy(&type, list.data() + static_cast<std::size_t>(i) * channel_entry_bytes, sizeof type);
        if (type == channel_type_snmp || type == channel_type_raw) {
            m_channel_type = type;
            break;
        }
    }

    // The channel type used may still be 0, or a type kept from an earlier call.
    const std::int32_t handle = f.ZCOpenChannel(library_kind, m_printer_name.c_str(), m_channel_type);
    *channel = handle;
    // The handle is stored even on failure. Only a positive handle counts as open.
    return handle > 0 ? 0 : link_failure;
}

std::int32_t Printer_Link::transact(std::int32_t channel, const BYTE* request, std::int32_t request_length, BYTE* reply,
                                    std::int32_t reply_size) {
    // The reply is zeroed before either path, so bytes that are not received read as zero.
    if (reply != nullptr && reply_size > 0) std::memset(reply, 0, static_cast<std::size_t>(reply_size));
    if (m_channel_type == channel_type_snmp) {
        return snmp_transact(channel, request, request_length, reply, reply_size);
    }

    const Link_Functions& f = g_link_functions;
    if (f.ZCSend == nullptr || f.ZCReceive == nullptr) return link_failure;
    if (request == nullptr || request_length <= 0) return link_failure;
    const std::int32_t sent = f.ZCSend(channel, request, request_length);
    // A partial send fails, while a negative code from the library is returned as it stands.
    if (sent != request_length) return sent < 0 ? sent : link_failure;

    std::int32_t waiting = 0;
    const std::int32_t query = f.ZCReceive(channel, nullptr, &waiting, answer_query_timeout_ms);
    if (query != answer_size_set) return query < 0 ? query : 0;  // nothing was received
    // Without a reply buffer, the caller gets answer_size_set instead of a byte count.
    if (reply == nullptr || reply_size <= 0) return query;
    if (waiting <= 0) return link_failure;

    // An answer larger than the reply buffer is cut to the buffer.
    const std::int32_t room = std::min(waiting, reply_size);
    std::int32_t received = room;
    const std::int32_t result = f.ZCReceive(channel, reply, &received, answer_receive_timeout_ms);
    if (result <= 0) return result;
    // A positive result counts as success, and the returned count is kept between 0 and room.
    return std::clamp(received, 0, room);
}

std::int32_t Printer_Link::close_channel(std::int32_t channel) {
    if (g_link_functions.ZCCloseChannel == nullptr) return link_failure;
    return g_link_functions.ZCCloseChannel(channel);
}

void Printer_Link::unload_library() {
    // ZCRelease is called before FreeLibrary, because it lives in the library that FreeLibrary
    // unloads.
    if (g_link_functions.ZCRelease != nullptr) g_link_functions.ZCRelease();
    if (m_library != nullptr) FreeLibrary(m_library);
    std::string().swap(m_printer_name);
    m_library = nullptr;
    // Clearing the table makes later channel calls return link_failure until load_library runs
    // again.
    g_link_functions = Link_Functions{};
}
