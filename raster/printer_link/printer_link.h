// Printer_Link: the device's client of the printer maker's communication
// library. It finds the Windows printer of the plotter, locates the library
// through that printer's driver data file, loads it, opens a channel to the
// printer, exchanges one request and its answer (raw, or wrapped in an SNMPv1
// GetRequest), and unloads the library again.
//
// Calling order: find_printer, load_library, open_channel, transact,
// close_channel, unload_library. Every step answers a code and never reports
// anything itself; unload_library is safe after any failed step.
#pragma once

#include <cstdint>
#include <string>

#include "windows.h"

// The communication library's entry points (all answer 32-bit signed integers).
using ZCInitialize_Function = std::int32_t(WINAPI*)();
using ZCRelease_Function = std::int32_t(WINAPI*)();
using ZCGetAvailableChannel_Function = std::int32_t(WINAPI*)(std::int32_t kind, const char* printer_name, void* list,
                                                             std::int32_t* size);
using ZCOpenChannel_Function = std::int32_t(WINAPI*)(std::int32_t kind, const char* printer_name,
                                                     std::int32_t channel_type);
using ZCCloseChannel_Function = std::int32_t(WINAPI*)(std::int32_t channel);
using ZCSend_Function = std::int32_t(WINAPI*)(std::int32_t channel, const BYTE* bytes, std::int32_t count);
using ZCReceive_Function = std::int32_t(WINAPI*)(std::int32_t channel, BYTE* buffer, std::int32_t* size,
                                                 std::int32_t timeout_ms);

// The nine entry points, resolved by name by load_library. ZCGetDeviceID and
// ZCGetStatus are never called but must be present.
struct Link_Functions {
    ZCInitialize_Function ZCInitialize;
    ZCRelease_Function ZCRelease;
    FARPROC ZCGetDeviceID;
    ZCGetAvailableChannel_Function ZCGetAvailableChannel;
    ZCOpenChannel_Function ZCOpenChannel;
    ZCCloseChannel_Function ZCCloseChannel;
    ZCSend_Function ZCSend;
    ZCReceive_Function ZCReceive;
    FARPROC ZCGetStatus;
};

// Process-wide: between load_library and unload_library the entry points
// belong to the one link in use, so a process runs one link at a time.
extern Link_Functions g_link_functions;

class Printer_Link {
public:
    static constexpr std::int32_t link_failure = -1;
    static constexpr std::int32_t printer_name_size = 128;        // bytes of find_printer's name buffer
    static constexpr std::int32_t channel_type_snmp = 4;          // exchange wrapped in SNMP
    static constexpr std::int32_t channel_type_raw = 0x10000005;  // raw exchange
    static constexpr std::int32_t max_snmp_command_length = 82;   // one-byte lengths throughout the request
    static constexpr std::int32_t snmp_request_overhead = 47;     // request bytes besides the command
    static constexpr std::int32_t snmp_buffer_size = 256;         // request and reply buffer of the SNMP path
    static constexpr std::int32_t max_snmp_value_length = 255;    // bytes parse_snmp_reply copies at most

    Printer_Link();
    Printer_Link(const Printer_Link&) = delete;
    Printer_Link& operator=(const Printer_Link&) = delete;
    // Does nothing: the owner calls unload_library.
    ~Printer_Link();

    // Finds the first local printer whose driver name equals `model` and whose
    // port name contains `port_text` (both narrow, code page 1252) and writes
    // its name in the ANSI code page to `printer_name` (printer_name_size
    // bytes). Answers the bytes written including the terminator, 0 when the
    // name does not fit, -1 when no printer matches.
    std::int32_t find_printer(const char* model, const char* port_text, char* printer_name);
    // The full Windows path of the communication library of the printer (ANSI
    // code page name); empty when it cannot be determined.
    std::u16string get_library_path(const char* printer_name);
    // Loads the printer's communication library and resolves its entry
    // points. Answers ZCInitialize's result (0: ready) or -1.
    std::int32_t load_library(const char* printer_name);
    // Opens a channel of the first usable type the library lists and writes
    // its handle to `channel`. Answers 0 when a channel is open.
    std::int32_t open_channel(std::int32_t* channel);
    // Sends `request` and receives the answer into `reply` (room `reply_size`
    // bytes, cleared first). Answers the number of answer bytes placed in
    // `reply` (more than 0) on success.
    std::int32_t transact(std::int32_t channel, const BYTE* request, std::int32_t request_length, BYTE* reply,
                          std::int32_t reply_size);
    // Writes the SNMPv1 GetRequest for `command` into `buffer` and remembers
    // its identifier. Answers the request length (command length + 47); when
    // the buffer is too small, that length without writing anything; -1 for
    // no command or one longer than 82 bytes.
    std::int32_t build_snmp_request(const BYTE* command, std::int32_t command_length, BYTE* buffer,
                                    std::int32_t buffer_size);
    // The SNMP path of transact.
    std::int32_t snmp_transact(std::int32_t channel, const BYTE* command, std::int32_t command_length, BYTE* reply,
                               std::int32_t reply_size);
    // Copies the value bound to the last request's identifier in the received
    // `reply` (of `reply_size` bytes) to `destination`, leading zero bytes
    // left out. Answers the bytes copied; 0 when the identifier or its value
    // is missing; -1 without a reply or destination.
    std::int32_t parse_snmp_reply(const BYTE* reply, std::int32_t reply_size, BYTE* destination,
                                  std::int32_t destination_size);
    // Answers ZCCloseChannel's result, or -1 when it is not resolved.
    std::int32_t close_channel(std::int32_t channel);
    // Releases and frees the library and forgets the entry points.
    void unload_library();

private:
    HMODULE m_library;
    std::string m_printer_name;  // the printer's name in the ANSI code page
    std::int32_t m_channel_type;
    BYTE m_request_oid[256];  // identifier of the last SNMP request: 15 fixed bytes and the command
    BYTE m_request_oid_length;
};
