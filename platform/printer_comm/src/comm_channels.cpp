// Channel table and the UDP transport of the SNMP channels. Only loopback
// agents are ever addressed.
#include "comm_channels.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "library_side.h"

namespace comm {

namespace {

// A receive buffer of this size holds any UDP datagram, so recv does not cut one short.
constexpr std::size_t max_datagram_bytes = 65535;

void close_socket(Channel& channel) {
    if (channel.socket >= 0) {
        ::close(channel.socket);
        // Setting -1 after closing prevents a second close here or in the destructor.
        channel.socket = -1;
    }
}

// Connects a UDP socket to the agent named by the probe; -1 when there is
// none or it is not a loopback address.
int connect_to_agent() {
    auto target = printer_sim::library_side::snmp_target();
    // Any target that is missing or not loopback is refused before a socket is made.
    if (!target || !printer_sim::is_loopback_address(target->address)) return -1;

    sockaddr_storage address{};
    socklen_t address_size = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    // The address is tried as IPv4 text, then IPv6. address_size follows the family that parsed.
    if (inet_pton(AF_INET, target->address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(target->port);
        address_size = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, target->address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(target->port);
        address_size = sizeof(sockaddr_in6);
    } else {
        return -1;
    }
    // SOCK_CLOEXEC keeps the socket from being inherited across exec.
    int fd = ::socket(address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // Connecting fixes the peer, so send needs no address and recv takes datagrams only from the
    // agent.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), address_size) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Channel_Table::~Channel_Table() {
    for (auto& [handle, channel] : m_channels) close_socket(channel);
}

void Channel_Table::open(std::int32_t handle, std::int32_t type, std::string printer_name) {
    // operator[] creates the entry or reuses it. Reusing a handle closes its old socket and drops
    // any waiting answer.
    Channel& channel = m_channels[handle];
    close_socket(channel);
    channel = Channel{type, std::move(printer_name), std::nullopt, -1};
}

Channel* Channel_Table::find(std::int32_t handle) {
    auto found = m_channels.find(handle);
    return found == m_channels.end() ? nullptr : &found->second;
}

bool Channel_Table::close(std::int32_t handle) {
    auto found = m_channels.find(handle);
    if (found == m_channels.end()) return false;
    close_socket(found->second);
    m_channels.erase(found);
    return true;
}

std::int32_t Channel_Table::next_handle() {
    do {
        // Handles cycle through 1..0x7FFF, skipping any in use. After 0x7FFF the next candidate is
        // 1.
        m_last_handle = m_last_handle >= 0x7FFF ? 1 : m_last_handle + 1;
    } while (m_channels.count(m_last_handle) != 0);
    return m_last_handle;
}

bool send_datagram(Channel& channel, const std::uint8_t* bytes, std::size_t count) {
    // The socket is connected lazily on first send. A failed connect leaves -1, so the next send
    // tries again.
    if (channel.socket < 0) channel.socket = connect_to_agent();
    if (channel.socket < 0) return false;
    ssize_t sent = ::send(channel.socket, bytes, count, 0);
    // A partial send counts as a failure.
    return sent >= 0 && static_cast<std::size_t>(sent) == count;
}

bool await_datagram(Channel& channel, std::int32_t wait_ms) {
    if (channel.socket < 0) return false;
    pollfd ready{channel.socket, POLLIN, 0};
    int polled = 0;
    do {
        // A negative wait is treated as 0, so poll returns at once.
        polled = ::poll(&ready, 1, wait_ms < 0 ? 0 : wait_ms);
    } while (polled < 0 && errno == EINTR);
    if (polled <= 0) return false;

    std::vector<std::uint8_t> datagram(max_datagram_bytes);
    ssize_t received = ::recv(channel.socket, datagram.data(), datagram.size(), 0);
    if (received < 0) return false;
    // The buffer is trimmed to the bytes received. An empty datagram still leaves a present, empty
    // answer.
    datagram.resize(static_cast<std::size_t>(received));
    // This replaces any answer already waiting.
    channel.waiting = std::move(datagram);
    return true;
}

}  // namespace comm
