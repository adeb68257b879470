// The communication library's open channels. A raw channel holds the answer
// the printer gave to the last request; an SNMP channel sends its requests as
// UDP datagrams to the SNMP agent and holds the datagram that came back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace comm {

struct Channel {
    std::int32_t type = 0;
    std::string printer_name;
    std::optional<std::vector<std::uint8_t>> waiting;  // the answer not yet received
    int socket = -1;                                   // SNMP channels: UDP socket connected to the agent
};

class Channel_Table {
public:
    Channel_Table() = default;
    Channel_Table(const Channel_Table&) = delete;
    Channel_Table& operator=(const Channel_Table&) = delete;
    ~Channel_Table();

    // A new channel under `handle` (greater than 0).
    void open(std::int32_t handle, std::int32_t type, std::string printer_name);
    // The channel of `handle`, or null.
    Channel* find(std::int32_t handle);
    // Closes the channel; false when it is not open.
    bool close(std::int32_t handle);
    // A handle not in use yet.
    std::int32_t next_handle();

private:
    std::map<std::int32_t, Channel> m_channels;
    std::int32_t m_last_handle = 0;
};

// Sends `count` bytes to the SNMP agent, connecting the channel's socket on
// first use; false when there is no agent or the send fails.
bool send_datagram(Channel& channel, const std::uint8_t* bytes, std::size_t count);
// Waits up to `wait_ms` for the agent's datagram and keeps it as the waiting
// answer; false when none came.
bool await_datagram(Channel& channel, std::int32_t wait_ms);

}  // namespace comm
