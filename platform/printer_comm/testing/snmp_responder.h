// A small SNMPv1 agent for tests: it listens on a free UDP port of 127.0.0.1
// and answers a GetRequest for the printer's status identifier, as the
// printer's own agent does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "printer_sim.h"

namespace printer_sim {

// The printer's status identifier, 1.3.6.1.4.1.7117.1.2.2.44.1.1.2.1, in its
// encoded form; a request appends its command bytes, one sub-identifier each.
inline constexpr std::array<std::uint8_t, 15> snmp_status_oid = {0x2B, 0x06, 0x01, 0x04, 0x01, 0xB7, 0x4D, 0x01,
                                                                 0x02, 0x02, 0x2C, 0x01, 0x01, 0x02, 0x01};
inline constexpr char snmp_community[] = "gantry";

class PRINTER_SIM_API Snmp_Responder {
public:
    // Starts answering. A GetRequest (version 1, community "gantry") for the
    // status identifier followed by the status request gets a GetResponse
    // whose value is an OCTET STRING holding `answer`; another identifier gets
    // the error noSuchName with a NULL value. Other versions and communities
    // are dropped unanswered, as an agent drops them.
    explicit Snmp_Responder(std::vector<std::uint8_t> answer);
    Snmp_Responder(const Snmp_Responder&) = delete;
    Snmp_Responder& operator=(const Snmp_Responder&) = delete;
    // Stops answering and closes the port.
    ~Snmp_Responder();

    std::uint16_t port() const;
    // From now on every request is answered with `datagram` as it is; an
    // empty one makes the responder drop every request.
    void set_raw_reply(std::vector<std::uint8_t> datagram);
    // The datagrams received and the replies sent so far.
    std::vector<std::vector<std::uint8_t>> requests() const;
    std::vector<std::vector<std::uint8_t>> replies() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The GetResponse the responder sends for a request with the given encoded
// identifier and request-id value bytes (exposed for tests of replies).
PRINTER_SIM_API std::vector<std::uint8_t> snmp_get_response(const std::vector<std::uint8_t>& request_id,
                                                            const std::vector<std::uint8_t>& oid,
                                                            const std::vector<std::uint8_t>& value);

}  // namespace printer_sim
