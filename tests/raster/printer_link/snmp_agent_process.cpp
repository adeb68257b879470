/*
 * Runs Net-SNMP's snmpd as a child process for a test. The constructor makes a private temporary
 * folder and writes two files into it: a shell pass handler that prints the given answer as hex
 * octets for one identifier, and a configuration naming that handler. It then tries up to
 * start_attempts times to launch the agent on a loopback UDP port that was just found free. start
 * forks, sends the child's output to snmpd.log in the folder, and polls that log for the ready
 * line while watching for an early exit. stop asks the child to end and then forces it, and the
 * destructor stops the agent before deleting the folder.
 */
#include "snmp_agent_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// The process environment, filtered and passed on to the agent in start.
extern char** environ;

namespace link_test {

namespace {

// The printer's status identifier with the status request "hc" 2 0 1 0, and
// the subtree the pass handler serves.
constexpr char status_oid_text[] = ".1.3.6.1.4.1.7117.1.2.2.44.1.1.2.1.104.99.2.0.1.0";
// A prefix of status_oid_text. The agent hands the whole subtree to the handler, which prints
// nothing for any other identifier, so those requests get no value.
constexpr char served_subtree[] = ".1.3.6.1.4.1.7117.1.2.2.44";
// start treats the agent as serving once this text appears in its log.
constexpr char ready_line[] = "NET-SNMP version";
constexpr int start_attempts = 3;
// 500 checks of 20 ms allow about 10 s to start; stop_checks allows about 5 s for SIGTERM before
// SIGKILL.
constexpr int readiness_checks = 500;
constexpr auto readiness_pause = std::chrono::milliseconds(20);
constexpr int stop_checks = 250;

// A UDP port of 127.0.0.1 that was free a moment ago.
std::uint16_t free_loopback_port() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    std::uint16_t port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}

// Two uppercase hex digits and a space per byte, so {0x0D, 0xFF} becomes "0D FF "; `pair` holds
// those three characters plus the terminator.
std::string hex_bytes(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", b);
        text += pair;
    }
    return text;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Tries the fixed paths first, then each PATH folder in order, and returns the first executable
// found. The empty result lets callers skip the test.
std::string Snmp_Agent_Process::find_program() {
    std::vector<std::string> candidates = {"/usr/sbin/snmpd", "/usr/local/sbin/snmpd"};
    if (const char* path = std::getenv("PATH")) {
        std::stringstream folders(path);
        for (std::string folder; std::getline(folders, folder, ':');) candidates.push_back(folder + "/snmpd");
    }
    for (const auto& candidate : candidates) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// If mkdtemp fails, the constructor returns with m_folder empty and m_ready false. The handler
// answers only "-g" with the exact status identifier. The handler is run through /bin/sh, so it
// needs no execute bit.
Snmp_Agent_Process::Snmp_Agent_Process(const std::string& program, const std::vector<std::uint8_t>& status_answer) {
    std::string pattern = (std::filesystem::temp_directory_path() / "snmp_agent_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    std::filesystem::create_directory(m_folder / "persistent");

    const auto handler = m_folder / "status_pass.sh";
    std::ofstream(handler) << "#!/bin/sh\n"
                              "# Answers the printer's status identifier with the printer's status answer.\n"
                              "if [ \"$1\" = \"-g\" ] && [ \"$2\" = \""
                           << status_oid_text
                           << "\" ]; then\n"
                              "  printf '%s\\n%s\\n%s\\n' \""
                           << status_oid_text << "\" octet \"" << hex_bytes(status_answer)
                           << "\"\n"
                              "fi\n"
                              "exit 0\n";
    std::ofstream(m_folder / "snmpd.conf") << "rocommunity gantry 127.0.0.1\n"
                                           << "pass " << served_subtree << " /bin/sh " << handler.string() << "\n";

    // After each failed start, stop reaps or kills any child still running before the next
    // attempt, which uses a new port.
    for (int attempt = 0; attempt < start_attempts && !m_ready; ++attempt) {
        m_ready = start(program);
        if (!m_ready) stop();
    }
}

// remove_all with an error_code reports failures through `ignored` rather than throwing from the
// destructor.
Snmp_Agent_Process::~Snmp_Agent_Process() {
    stop();
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

std::string Snmp_Agent_Process::log() const { return read_file(m_folder / "snmpd.log"); }

// Fails at once if no port could be found. The child logs to standard output (-Lo), and that
// output is redirected to snmpd.log, where readiness is detected.
bool Snmp_Agent_Process::start(const std::string& program) {
    m_port = free_loopback_port();
    if (m_port == 0) return false;

    const std::string config = (m_folder / "snmpd.conf").string();
    const std::string endpoint = "udp:127.0.0.1:" + std::to_string(m_port);
    std::vector<std::string> arguments = {program, "-f", "-C", "-c", config, "-Lo", "-I", "-smux", endpoint};
    // Points the persistent and MIB directories into the private folder and drops every inherited
    // variable starting with SNMP or MIB, so the host's settings cannot override these.
    std::vector<std::string> environment = {"SNMP_PERSISTENT_DIR=" + (m_folder / "persistent").string(),
                                            "MIBS=", "MIBDIRS=" + (m_folder / "mibs").string()};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (variable.rfind("SNMP", 0) != 0 && variable.rfind("MIB", 0) != 0) environment.push_back(variable);
    }
    // argv and envp point into the strings of `arguments` and `environment`, which stay alive
    // through execve; all of this is built before fork.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string log_file = (m_folder / "snmpd.log").string();

    // The child truncates the log, reads standard input from /dev/null and replaces itself with
    // the agent. If execve fails it exits with 127, which the parent sees as an early exit.
    m_pid = ::fork();
    if (m_pid == 0) {
        int log = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int nothing = ::open("/dev/null", O_RDONLY);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // fork failed, so there is no child to wait for.
    if (m_pid < 0) return false;

    // An exited child clears m_pid and fails. The ready line succeeds. If all checks pass without
    // either, the result is false while m_pid stays set, so the constructor's stop still ends that
    // child.
    for (int check = 0; check < readiness_checks; ++check) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;  // it exited: the port was taken or the configuration refused
            return false;
        }
        if (log().find(ready_line) != std::string::npos) return true;
        std::this_thread::sleep_for(readiness_pause);
    }
    return false;
}

// Does nothing when no child is running, so calling it twice, or after a failed start, is
// harmless.
void Snmp_Agent_Process::stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    for (int check = 0; check < stop_checks; ++check) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(readiness_pause);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

}  // namespace link_test
