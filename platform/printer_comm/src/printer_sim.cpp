// The probe library's state: the script of the communication library and the
// printer, the records of what the library saw, and the SNMP agent's address.
#include "printer_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "library_side.h"

namespace printer_sim {

namespace {

// Everything the host side and the library side share. `modules_loaded` counts copies of the
// library loaded now, while `records.module_loads` counts every load since the last reset. So
// after one load and one unload the first is 0 and the second is 1.
struct Probe_State {
    Script script;
    Records records;
    std::optional<library_side::Snmp_Target> target;
    std::int32_t modules_loaded = 0;
};

// A function-local static, built on the first call from either side. Both the host's accessors and
// the `library_side` functions reach the same instance through it.
Probe_State& state() {
    static Probe_State instance;
    return instance;
}

constexpr std::uint8_t frame_prefix[] = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n', 'h', 'c', ':'};
constexpr std::uint8_t frame_trailer[] = {';', 0x0C};

}  // namespace

Script& script() { return state().script; }

const Records& records() { return state().records; }

std::int32_t modules_loaded() { return state().modules_loaded; }

bool is_loopback_address(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

bool set_snmp_target(const std::string& address, std::uint16_t port) {
    // A rejected address or a zero port leaves any earlier target in place.
    if (!is_loopback_address(address) || port == 0) return false;
    state().target = library_side::Snmp_Target{address, port};
    return true;
}

// The length is written low byte first. A 3-byte payload gives the bytes 3, 0 after the prefix, so
// the frame is 12 + 2 + 3 + 2 = 19 bytes.
std::vector<std::uint8_t> status_frame(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame(std::begin(frame_prefix), std::end(frame_prefix));
    frame.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
    frame.push_back(static_cast<std::uint8_t>((payload.size() >> 8) & 0xFF));
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.insert(frame.end(), std::begin(frame_trailer), std::end(frame_trailer));
    return frame;
}

// `modules_loaded` is left alone, because it tracks copies still mapped in the process rather than
// what a test scripted.
void reset() {
    state().script = Script{};
    state().records = Records{};
    state().target.reset();
}

namespace library_side {

Records& records() { return state().records; }

std::optional<Snmp_Target> snmp_target() { return state().target; }

void note_module_loaded() {
    ++state().modules_loaded;
    ++state().records.module_loads;
}

void note_module_unloaded() {
    --state().modules_loaded;
    ++state().records.module_unloads;
}

}  // namespace library_side

}  // namespace printer_sim
