// The SNMP reply parser of the printer link. Input: one byte choosing the
// command's length (1 to 82), one choosing the destination's size (1 to 256),
// the command, then the reply datagram as the agent sent it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "printer_link/printer_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t command_length = 1 + data[0] % 82;
    const auto destination_size = static_cast<std::int32_t>(1 + data[1]);
    data += 2;
    size -= 2;
    if (size < command_length) {
        return 0;
    }

    Printer_Link link;
    BYTE request[256];
    const std::int32_t length =
        link.build_snmp_request(data, static_cast<std::int32_t>(command_length), request, sizeof request);
    if (length != static_cast<std::int32_t>(command_length) + 47) {
        std::abort();
    }

    // Exact-size copies, so that reading or writing one byte past either is seen.
    const std::vector<BYTE> reply(data + command_length, data + size);
    std::vector<BYTE> destination(static_cast<std::size_t>(destination_size));
    const BYTE* const reply_bytes = reply.empty() ? request : reply.data();
    const std::int32_t copied = link.parse_snmp_reply(reply_bytes, static_cast<std::int32_t>(reply.size()),
                                                      destination.data(), destination_size);
    if (copied < 0 || copied > destination_size || copied > 255 || static_cast<std::size_t>(copied) > reply.size()) {
        std::abort();
    }
    // What is copied is a run of the reply's own bytes.
    if (copied > 0 &&
        std::search(reply.begin(), reply.end(), destination.begin(), destination.begin() + copied) == reply.end()) {
        std::abort();
    }
    return 0;
}
