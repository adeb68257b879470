// Test control of the printer communication library stand-in and of the
// printer behind it. The library is loaded and freed for every status query,
// so its script and its records live here, in a library that stays loaded:
// the channel list it offers, what each entry point answers, the answer the
// printer gives, the SNMP agent it talks to, and what was called with what.
// Host thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#define PRINTER_SIM_API __attribute__((visibility("default")))

namespace printer_sim {

// Channel types of the channel list.
inline constexpr std::int32_t channel_type_snmp = 4;
inline constexpr std::int32_t channel_type_raw = 0x10000005;

// The library's answers besides counts and handles.
inline constexpr std::int32_t result_failed = -1;
inline constexpr std::int32_t result_no_answer = -2;    // nothing arrived within the time-out
inline constexpr std::int32_t result_bad_channel = -3;  // not an open channel
inline constexpr std::int32_t result_size_set = -4;     // a size query: the size is set

// The printer's status request: "hc", a little-endian count 2 and the bytes 1, 0.
inline constexpr std::array<std::uint8_t, 6> status_request = {0x68, 0x63, 0x02, 0x00, 0x01, 0x00};

// One entry of the channel list, 8 bytes as the library writes it.
struct Channel_Entry {
    std::int32_t type = channel_type_raw;
    std::int32_t port_number = 1;
};

// What the library and the printer do. Unset optionals leave the behaviour of
// a working library and printer.
struct Script {
    // ZCInitialize's answer.
    std::int32_t initialize_result = 0;
    // The channels ZCGetAvailableChannel lists, in order.
    std::vector<Channel_Entry> channels = {Channel_Entry{}};
    // ZCGetAvailableChannel: the answer of the size query in place of -4, the
    // size it reports in place of 8 per entry, and the count the list read
    // answers in place of the entries written (entries are never written past
    // the room given).
    std::optional<std::int32_t> list_query_result;
    std::optional<std::int32_t> list_size;
    std::optional<std::int32_t> list_count;
    // ZCOpenChannel's answer in place of a new handle (a value above 0 opens a
    // channel with that handle).
    std::optional<std::int32_t> open_result;
    // ZCCloseChannel's answer for an open channel.
    std::int32_t close_result = 0;
    // ZCSend's answer in place of the count sent; when set nothing reaches the
    // printer.
    std::optional<std::int32_t> send_result;
    // ZCReceive without a buffer: the answer in place of -4 and the size it
    // reports in place of the size of the waiting answer.
    std::optional<std::int32_t> receive_query_result;
    std::optional<std::int32_t> receive_query_size;
    // The bytes every request is answered with, on any channel, in place of
    // the printer's own answer (raw channel) or the SNMP agent's (SNMP channel).
    std::optional<std::vector<std::uint8_t>> answer;
    // The payload of the printer's answer to the status request on the raw
    // channel; the printer frames it (see status_frame).
    std::vector<std::uint8_t> status_payload = {0x00, 'R', 'M', 'K', '4', '2'};
    // The longest real wait for an SNMP reply in milliseconds; negative: the
    // time-out the caller gives.
    std::int32_t wait_limit_ms = -1;
};

// What the library saw since reset().
struct Records {
    std::int32_t module_loads = 0;
    std::int32_t module_unloads = 0;
    std::int32_t initialize_calls = 0;
    std::int32_t release_calls = 0;
    std::int32_t list_calls = 0;
    std::int32_t close_calls = 0;
    std::int32_t device_id_calls = 0;
    std::int32_t status_calls = 0;
    std::int32_t channels_opened = 0;             // opens that gave a handle
    std::int32_t channels_closed = 0;             // closes of open channels
    std::vector<std::string> printer_names;       // given to ZCGetAvailableChannel and ZCOpenChannel
    std::vector<std::int32_t> open_types;         // the type of every ZCOpenChannel
    std::vector<std::vector<std::uint8_t>> sent;  // the bytes of every ZCSend
    std::vector<std::int32_t> receive_timeouts;   // the time-out of every ZCReceive
    std::vector<std::int32_t> receive_rooms;      // the room of every ZCReceive with a buffer

    std::int32_t channels_open() const { return channels_opened - channels_closed; }
};

// The script, to change in place; reset() restores the defaults above.
PRINTER_SIM_API Script& script();
PRINTER_SIM_API const Records& records();

// Copies of the library loaded now (not cleared by reset()).
PRINTER_SIM_API std::int32_t modules_loaded();

// The SNMP agent the library sends SNMP requests to, as UDP datagrams. Only
// loopback addresses (127.0.0.0/8, ::1) are accepted; false otherwise.
PRINTER_SIM_API bool set_snmp_target(const std::string& address, std::uint16_t port);
PRINTER_SIM_API bool is_loopback_address(const std::string& address);

// The printer's answer frame around a payload: "@BDC PS\r\nhc:", the payload
// length as a little-endian 16-bit number, the payload, then ";" and a form feed.
PRINTER_SIM_API std::vector<std::uint8_t> status_frame(const std::vector<std::uint8_t>& payload);

// Restores the default script, forgets the SNMP target and clears the records.
PRINTER_SIM_API void reset();

}  // namespace printer_sim
