// The test SNMP agent: a thread that reads GetRequests from a loopback UDP
// socket and answers them, with a small BER reader and writer.
#include "snmp_responder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace printer_sim {

namespace {

constexpr std::uint8_t tag_integer = 0x02;
constexpr std::uint8_t tag_octet_string = 0x04;
constexpr std::uint8_t tag_null = 0x05;
constexpr std::uint8_t tag_oid = 0x06;
constexpr std::uint8_t tag_sequence = 0x30;
constexpr std::uint8_t tag_get_request = 0xA0;
constexpr std::uint8_t tag_get_response = 0xA2;
constexpr std::uint8_t error_no_such_name = 2;
// Caps a long-form length at three octets, so the shifts in `Ber_Reader::next` stay within 24
// bits.
constexpr std::size_t max_length_octets = 3;
constexpr std::size_t max_datagram_bytes = 65535;

// One BER element: its tag and the bytes of its value.
struct Element {
    std::uint8_t tag = 0;
    std::vector<std::uint8_t> value;
};

// Reads consecutive elements from a span of bytes; every read is bounded.
class Ber_Reader {
public:
    Ber_Reader(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    explicit Ber_Reader(const std::vector<std::uint8_t>& bytes) : Ber_Reader(bytes.data(), bytes.size()) {}

    // Each read first checks that the remaining bytes hold the header, then the length octets,
    // then the value. `m_pos` therefore never passes `m_size`, and `m_size - m_pos` never wraps. A
    // failed read returns nullopt and may leave `m_pos` partly advanced.
    std::optional<Element> next() {
        if (m_size - m_pos < 2) return std::nullopt;
        Element element;
        element.tag = m_bytes[m_pos++];
        std::size_t length = m_bytes[m_pos++];
        // Long form: the low 7 bits give the number of length octets that follow. For example,
        // 0x82 0x01 0x2C gives a length of 300. A count of 0 (indefinite length) or above 3 is
        // refused.
        if (length & 0x80) {
            const std::size_t octets = length & 0x7F;
            if (octets == 0 || octets > max_length_octets || m_size - m_pos < octets) return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < octets; ++i) length = (length << 8) | m_bytes[m_pos++];
        }
        if (m_size - m_pos < length) return std::nullopt;
        element.value.assign(m_bytes + m_pos, m_bytes + m_pos + length);
        m_pos += length;
        return element;
    }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Writes the shortest definite length: 200 becomes 0x81 0xC8, and 300 becomes 0x82 0x01 0x2C. Only
// one or two length octets are ever written.
std::vector<std::uint8_t> encode(std::uint8_t tag, const std::vector<std::uint8_t>& value) {
    std::vector<std::uint8_t> out{tag};
    const std::size_t length = value.size();
    if (length < 0x80) {
        out.push_back(static_cast<std::uint8_t>(length));
    } else if (length <= 0xFF) {
        out.push_back(0x81);
        out.push_back(static_cast<std::uint8_t>(length));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length & 0xFF));
    }
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Builds the whole message: a SEQUENCE of version 0 (SNMPv1), the community, and a GetResponse PDU
// carrying one variable binding. `error_status` and `error_index` are encoded as single-byte
// INTEGERs.
std::vector<std::uint8_t> response(const std::vector<std::uint8_t>& request_id, std::uint8_t error_status,
                                   std::uint8_t error_index, const std::vector<std::uint8_t>& oid,
                                   const std::vector<std::uint8_t>& encoded_value) {
    const std::string_view community = snmp_community;
    auto binding = encode(tag_sequence, joined({encode(tag_oid, oid), encoded_value}));
    auto pdu = encode(tag_get_response, joined({encode(tag_integer, request_id), encode(tag_integer, {error_status}),
                                                encode(tag_integer, {error_index}), encode(tag_sequence, binding)}));
    return encode(tag_sequence, joined({encode(tag_integer, {0}),
                                        encode(tag_octet_string, {community.begin(), community.end()}), pdu}));
}

// The GetRequest's request-id and first identifier, when the datagram is a
// version-1 GetRequest of the right community.
struct Get_Request {
    std::vector<std::uint8_t> request_id;
    std::vector<std::uint8_t> oid;
};

// Walks the nesting message → PDU → binding list → first binding → identifier. Any missing element
// or wrong tag gives nullopt, and the caller then drops the datagram unanswered. Only the first
// binding is looked at.
std::optional<Get_Request> read_get_request(const std::vector<std::uint8_t>& datagram) {
    Ber_Reader outer(datagram);
    auto message = outer.next();
    if (!message || message->tag != tag_sequence) return std::nullopt;
    Ber_Reader fields(message->value);
    auto version = fields.next();
    auto community = fields.next();
    auto pdu = fields.next();
    const std::string_view expected = snmp_community;
    // The version must be the single byte 0, which is SNMPv1. An INTEGER 0 with a leading padding
    // byte does not match.
    if (!version || version->tag != tag_integer || version->value != std::vector<std::uint8_t>{0}) return std::nullopt;
    if (!community || community->tag != tag_octet_string ||
        std::string_view(reinterpret_cast<const char*>(community->value.data()), community->value.size()) != expected) {
        return std::nullopt;
    }
    if (!pdu || pdu->tag != tag_get_request) return std::nullopt;
    Ber_Reader pdu_fields(pdu->value);
    auto request_id = pdu_fields.next();
    // Error-status and error-index are read only to step past them. If either is missing, the
    // bindings read that follows fails.
    pdu_fields.next();  // error-status
    pdu_fields.next();  // error-index
    auto bindings = pdu_fields.next();
    if (!request_id || request_id->tag != tag_integer) return std::nullopt;
    if (!bindings || bindings->tag != tag_sequence) return std::nullopt;
    Ber_Reader binding_list(bindings->value);
    auto binding = binding_list.next();
    if (!binding || binding->tag != tag_sequence) return std::nullopt;
    Ber_Reader binding_fields(binding->value);
    auto oid = binding_fields.next();
    if (!oid || oid->tag != tag_oid) return std::nullopt;
    return Get_Request{request_id->value, oid->value};
}

// The 15 encoded bytes of the status identifier followed by the 6 bytes of `status_request`, 21
// bytes in all. Each request byte is below 0x80, so each one is a whole sub-identifier.
std::vector<std::uint8_t> status_oid_of_request() {
    std::vector<std::uint8_t> oid(snmp_status_oid.begin(), snmp_status_oid.end());
    oid.insert(oid.end(), status_request.begin(), status_request.end());
    return oid;
}

}  // namespace

std::vector<std::uint8_t> snmp_get_response(const std::vector<std::uint8_t>& request_id,
                                            const std::vector<std::uint8_t>& oid,
                                            const std::vector<std::uint8_t>& value) {
    // A success reply has error-status 0 and error-index 0, and the value is wrapped as an OCTET
    // STRING.
    return response(request_id, 0, 0, oid, encode(tag_octet_string, value));
}

struct Snmp_Responder::State {
    std::vector<std::uint8_t> answer;
    int socket = -1;
    // `stop_pipe` is written only by the destructor. Its read end wakes the worker out of poll.
    int stop_pipe[2] = {-1, -1};
    std::uint16_t port = 0;
    mutable std::mutex lock;
    std::optional<std::vector<std::uint8_t>> raw_reply;
    std::vector<std::vector<std::uint8_t>> requests;
    std::vector<std::vector<std::uint8_t>> replies;
    std::thread worker;

    // Runs on the worker thread under `lock`. Every datagram is recorded before any decision,
    // including ones that are then dropped.
    std::optional<std::vector<std::uint8_t>> reply_to(const std::vector<std::uint8_t>& datagram) {
        std::lock_guard<std::mutex> guard(lock);
        requests.push_back(datagram);
        // A raw reply bypasses parsing, so even malformed or wrong-community datagrams are
        // answered with it. An empty raw reply drops everything.
        if (raw_reply) return raw_reply->empty() ? std::nullopt : raw_reply;
        auto request = read_get_request(datagram);
        if (!request) return std::nullopt;
        if (request->oid == status_oid_of_request()) {
            return snmp_get_response(request->request_id, request->oid, answer);
        }
        // The error-index of 1 points at the first and only binding. The value is a NULL, as for
        // an unknown name.
        return response(request->request_id, error_no_such_name, 1, request->oid, encode(tag_null, {}));
    }

    void serve() {
        std::vector<std::uint8_t> buffer(max_datagram_bytes);
        for (;;) {
            pollfd ready[2] = {{socket, POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
            // No time-out is given, so the worker sleeps until a datagram or the stop byte
            // arrives. A poll interrupted by a signal is retried; any other poll error ends the
            // thread.
            if (::poll(ready, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The stop byte is checked before the socket, so a datagram still waiting at shutdown
            // is not served.
            if (ready[1].revents != 0) return;
            if ((ready[0].revents & POLLIN) == 0) continue;
            sockaddr_storage peer{};
            socklen_t peer_size = sizeof peer;
            ssize_t received =
                ::recvfrom(socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&peer), &peer_size);
            if (received < 0) continue;
            // `reply_to` takes the lock itself. The lock is therefore not held across the `sendto`
            // call.
            auto reply = reply_to({buffer.begin(), buffer.begin() + received});
            if (!reply) continue;
            ::sendto(socket, reply->data(), reply->size(), 0, reinterpret_cast<sockaddr*>(&peer), peer_size);
            // The reply is recorded after `sendto` whatever `sendto` returned.
            std::lock_guard<std::mutex> guard(lock);
            replies.push_back(*reply);
        }
    }
};

Snmp_Responder::Snmp_Responder(std::vector<std::uint8_t> answer) : m_state(std::make_unique<State>()) {
    m_state->answer = std::move(answer);
    // The socket is bound with port 0, so the system picks a free loopback port, and `getsockname`
    // then reads which one.
    m_state->socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t address_size = sizeof address;
    if (m_state->socket < 0 || ::bind(m_state->socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(m_state->socket, reinterpret_cast<sockaddr*>(&address), &address_size) != 0 ||
        ::pipe2(m_state->stop_pipe, O_CLOEXEC) != 0) {
        // The pipe ends start at -1, so only the descriptors actually opened are closed before
        // throwing.
        if (m_state->socket >= 0) ::close(m_state->socket);
        for (int end : m_state->stop_pipe) {
            if (end >= 0) ::close(end);
        }
        throw std::runtime_error("the SNMP responder cannot open its loopback port");
    }
    m_state->port = ntohs(address.sin_port);
    // The worker gets a raw pointer to the state. It stays valid because the destructor joins the
    // thread before `m_state` is released.
    m_state->worker = std::thread([state = m_state.get()] { state->serve(); });
}

// The order matters: stop byte, then join, then close. The worker never polls or receives on a
// descriptor that has been closed.
Snmp_Responder::~Snmp_Responder() {
    const char stop = 1;
    [[maybe_unused]] auto written = ::write(m_state->stop_pipe[1], &stop, 1);
    m_state->worker.join();
    ::close(m_state->socket);
    ::close(m_state->stop_pipe[0]);
    ::close(m_state->stop_pipe[1]);
}

std::uint16_t Snmp_Responder::port() const { return m_state->port; }

void Snmp_Responder::set_raw_reply(std::vector<std::uint8_t> datagram) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->raw_reply = std::move(datagram);
}

std::vector<std::vector<std::uint8_t>> Snmp_Responder::requests() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->requests;
}

std::vector<std::vector<std::uint8_t>> Snmp_Responder::replies() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->replies;
}

}  // namespace printer_sim
