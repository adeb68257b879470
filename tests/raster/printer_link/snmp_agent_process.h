// Net-SNMP's agent (snmpd) run by a test: on a free UDP port of 127.0.0.1,
// with community "gantry" read-only and a pass handler that answers the
// printer's status identifier with a given printer answer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace link_test {

class Snmp_Agent_Process {
public:
    // The agent program, or empty when it is not installed.
    static std::string find_program();

    // Starts the agent and waits until it serves requests (or has failed).
    Snmp_Agent_Process(const std::string& program, const std::vector<std::uint8_t>& status_answer);
    Snmp_Agent_Process(const Snmp_Agent_Process&) = delete;
    Snmp_Agent_Process& operator=(const Snmp_Agent_Process&) = delete;
    // Stops the agent and removes its files.
    ~Snmp_Agent_Process();

    bool ready() const { return m_ready; }
    std::uint16_t port() const { return m_port; }
    // What the agent wrote to its log.
    std::string log() const;

private:
    bool start(const std::string& program);
    void stop();

    std::filesystem::path m_folder;
    std::uint16_t m_port = 0;
    pid_t m_pid = -1;
    bool m_ready = false;
};

}  // namespace link_test
