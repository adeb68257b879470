// Printer_Link's SNMP path: the request wrapped in an SNMPv1 GetRequest for the
// printer's status identifier, and the value read back from the GetResponse.
#include <algorithm>
#include <array>
#include <cstring>

#include "printer_link/printer_link.h"

namespace {

// 1.3.6.1.4.1.7117.1.2.2.44.1.1.2.1; the command bytes follow it, one
// sub-identifier each.
constexpr std::array<BYTE, 15> status_oid = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xB7, 0x4D, 0x01,
                                             0x02, 0x02, 0x2C, 0x01, 0x01, 0x02, 0x01};
// The community goes into the message behind a one-byte length, so its six bytes are counted in
// the fixed 47-byte overhead.
constexpr std::array<BYTE, 6> community = {'g', 'a', 'n', 't', 'r', 'y'};
constexpr std::int32_t snmp_receive_timeout_ms = 5000;
// A long-form length of up to four bytes still fits std::size_t; a reply that announces more is
// treated as carrying no value.
constexpr std::size_t max_length_octets = 4;  // long-form lengths accepted in a reply

// BER tags of the request.
constexpr BYTE tag_integer = 0x02;
constexpr BYTE tag_octet_string = 0x04;
constexpr BYTE tag_null = 0x05;
constexpr BYTE tag_oid = 0x06;
constexpr BYTE tag_sequence = 0x30;
constexpr BYTE tag_get_request = 0xA0;

}  // namespace

std::int32_t Printer_Link::build_snmp_request(const BYTE* command, std::int32_t command_length, BYTE* buffer,
                                              std::int32_t buffer_size) {
    // Above 82 command bytes the message length 45 + n would reach 128 and need a long-form BER
    // length, which this fixed layout does not write.
    if (command == nullptr || command_length <= 0 || command_length > max_snmp_command_length) return link_failure;
    const std::int32_t length = command_length + snmp_request_overhead;
    // With no buffer, or one that is too small, the length is reported and the identifier of the
    // previous request stays remembered.
    if (buffer == nullptr || buffer_size < length) return length;

    std::memcpy(m_request_oid, status_oid.data(), status_oid.size());
    std::memcpy(m_request_oid + status_oid.size(), command, static_cast<std::size_t>(command_length));
    // The identifier is 15 + n bytes, at most 97, so it fits the byte counter and the 256-byte
    // array.
    m_request_oid_length = static_cast<BYTE>(status_oid.size() + static_cast<std::size_t>(command_length));

    const auto n = static_cast<BYTE>(command_length);
    // Each length byte counts what follows its own position. For n = 2 the request is 49 bytes,
    // the message length byte is 47, the PDU's is 34 and the identifier's is 17.
    const BYTE header[] = {
        tag_sequence,
        static_cast<BYTE>(45 + n),  // the message
        tag_integer,
        0x01,
        0x00,  // version 0 (SNMPv1)
        tag_octet_string,
        static_cast<BYTE>(community.size()),
        community[0],
        community[1],
        community[2],
        community[3],
        community[4],
        community[5],
        tag_get_request,
        static_cast<BYTE>(32 + n),  // the PDU
        tag_integer,
        0x01,
        0x01,  // request-id 1
        tag_integer,
        0x01,
        0x00,  // error-status 0
        tag_integer,
        0x01,
        0x00,  // error-index 0
        tag_sequence,
        static_cast<BYTE>(21 + n),  // the variable bindings
        tag_sequence,
        static_cast<BYTE>(19 + n),  // the one binding
        tag_oid,
        static_cast<BYTE>(15 + n),
    };
    static_assert(sizeof header == 30, "the identifier starts at offset 30");
    BYTE* out = buffer;
    std::memcpy(out, header, sizeof header);
    out += sizeof header;
    std::memcpy(out, m_request_oid, m_request_oid_length);
    out += m_request_oid_length;
    *out++ = tag_null;
    *out++ = 0x00;
    return length;
}

std::int32_t Printer_Link::snmp_transact(std::int32_t channel, const BYTE* command, std::int32_t command_length,
                                         BYTE* reply, std::int32_t reply_size) {
    const Link_Functions& f = g_link_functions;
    // unload_library clears the entry points, so this also catches use after unloading.
    if (f.ZCSend == nullptr || f.ZCReceive == nullptr) return link_failure;

    BYTE buffer[snmp_buffer_size] = {};
    const std::int32_t length = build_snmp_request(command, command_length, buffer, snmp_buffer_size);
    // The longest request is 82 + 47 = 129 bytes, inside the 256-byte buffer.
    if (length <= 0 || length > snmp_buffer_size) return link_failure;
    const std::int32_t sent = f.ZCSend(channel, buffer, length);
    // A negative library code is passed through unchanged; a partial send becomes -1.
    if (sent != length) return sent < 0 ? sent : link_failure;

    std::memset(buffer, 0, sizeof buffer);
    // On input this is the room in the buffer; ZCReceive overwrites it with the count it received.
    std::int32_t received = snmp_buffer_size;
    const std::int32_t result = f.ZCReceive(channel, buffer, &received, snmp_receive_timeout_ms);
    // Only a positive receive result goes on to parsing; 0 or a library error code is answered as
    // it is.
    if (result <= 0) return result;
    // The count the library reports is kept inside the buffer before the parser walks it.
    received = std::clamp(received, 0, snmp_buffer_size);
    return parse_snmp_reply(buffer, received, reply, reply_size);
}

std::int32_t Printer_Link::parse_snmp_reply(const BYTE* reply, std::int32_t reply_size, BYTE* destination,
                                            std::int32_t destination_size) {
    if (reply == nullptr || destination == nullptr) return link_failure;
    // With no request built yet there is no identifier to look for.
    if (reply_size <= 0 || destination_size <= 0 || m_request_oid_length == 0) return 0;

    const BYTE* const end = reply + reply_size;
    // The first place where the remembered identifier's bytes occur anywhere in the reply is taken
    // as its binding.
    const BYTE* at = std::search(reply, end, m_request_oid, m_request_oid + m_request_oid_length);
    if (at == end) return 0;
    at += m_request_oid_length;

    // The value's type byte (not checked) and its BER length: one byte below
    // 0x80, or 0x80 plus the count of length bytes that follow.
    if (end - at < 2) return 0;
    ++at;
    std::size_t value_length = *at++;
    if (value_length & 0x80) {
        const std::size_t octets = value_length & 0x7F;
        if (octets == 0 || octets > max_length_octets || static_cast<std::size_t>(end - at) < octets) return 0;
        value_length = 0;
        // For example, the bytes 0x82 0x01 0x00 give a length of 256.
        for (std::size_t i = 0; i < octets; ++i) value_length = (value_length << 8) | *at++;
    }

    // A value running past the received bytes is cut there.
    const BYTE* const value_end = at + std::min(value_length, static_cast<std::size_t>(end - at));
    // For a value of 00 00 41, a single byte 0x41 is copied.
    const BYTE* first = std::find_if(at, value_end, [](BYTE b) { return b != 0x00; });
    // For a value of 00 00, both bytes are copied and 2 is answered.
    if (first == value_end) first = at;  // all zero: none is left out
    const std::size_t available = static_cast<std::size_t>(value_end - first);
    const std::size_t copied = std::min(
        {available, static_cast<std::size_t>(max_snmp_value_length), static_cast<std::size_t>(destination_size)});
    // An empty value answers 0, the same as a missing identifier.
    if (copied == 0) return 0;
    std::memcpy(destination, first, copied);
    return static_cast<std::int32_t>(copied);
}
