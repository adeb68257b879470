// The test SNMP agent: what it answers and what it drops.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "snmp_responder.h"

namespace {

// Sends one datagram to the responder and answers the reply, or nothing
// when none comes within a second.
std::vector<std::uint8_t> ask(std::uint16_t port, const std::vector<std::uint8_t>& request) {
    // The socket is made fresh for each request, so the reply read below can only come back to
    // this request.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::vector<std::uint8_t> reply(2048);
    pollfd ready{fd, POLLIN, 0};
    // The wait for a reply is 1000 ms. A timeout or a failed recv both count as no reply, so a
    // dropped request costs the test a full second.
    ssize_t received = ::poll(&ready, 1, 1000) == 1 ? ::recv(fd, reply.data(), reply.size(), 0) : 0;
    ::close(fd);
    // A negative recv result is clamped to 0, so the result is either the received datagram (cut
    // to 2048 bytes) or empty.
    reply.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
    return reply;
}

// Builds a request from fixed bytes around the community and the status identifier. With
// last_command_byte 0x00 the identifier is the one the first test expects back (snmp_status_oid
// followed by status_request); 0x09 makes a different one.
std::vector<std::uint8_t> get_request(const std::string& community, std::uint8_t last_command_byte) {
    std::vector<std::uint8_t> request;
    request.reserve(128);
    request.insert(request.end(), {0x30, 0, 0x02, 0x01, 0x00, 0x04, static_cast<std::uint8_t>(community.size())});
    for (char c : community) request.push_back(static_cast<std::uint8_t>(c));
    // The inner length bytes here are constants, so they hold only while the community is the one
    // variable part and snmp_status_oid keeps its present size.
    request.insert(request.end(),
                   {0xA0, 38, 0x02, 0x01, 0x07, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 27, 0x30, 25, 0x06, 21});
    request.insert(request.end(), printer_sim::snmp_status_oid.begin(), printer_sim::snmp_status_oid.end());
    request.insert(request.end(), {0x68, 0x63, 0x02, 0x00, 0x01, last_command_byte, 0x05, 0x00});
    // The outer length is patched last as one byte counting everything after the first two, so a
    // request built here must stay under 128 bytes.
    request[1] = static_cast<std::uint8_t>(request.size() - 2);
    return request;
}

TEST(Snmp_Responder, AnswersTheStatusIdentifierWithTheAnswerAndLongFormLengths) {
    // 200 bytes of answer push the reply past 127 bytes, so its outer length needs the long form
    // the last check looks for.
    const std::vector<std::uint8_t> answer(200, 0x42);
    printer_sim::Snmp_Responder agent(answer);
    const auto reply = ask(agent.port(), get_request("gantry", 0x00));
    std::vector<std::uint8_t> oid(printer_sim::snmp_status_oid.size() + printer_sim::status_request.size());
    std::copy(printer_sim::status_request.begin(), printer_sim::status_request.end(),
              std::copy(printer_sim::snmp_status_oid.begin(), printer_sim::snmp_status_oid.end(), oid.begin()));
    // The expected reply passes 0x07, the same byte get_request writes first inside its PDU, so
    // the responder must echo it.
    EXPECT_EQ(reply, printer_sim::snmp_get_response({0x07}, oid, answer));
    ASSERT_GT(reply.size(), 3u);
    EXPECT_EQ(reply[1], 0x81) << "a message over 127 bytes has a long-form length";
}

TEST(Snmp_Responder, AnotherIdentifierGetsNoSuchName) {
    printer_sim::Snmp_Responder agent({0x41});
    const auto reply = ask(agent.port(), get_request("gantry", 0x09));
    // The fixed offsets below assume one-byte lengths throughout, which the one-byte answer keeps.
    ASSERT_GE(reply.size(), 24u);
    EXPECT_EQ(reply[13], 0xA2);                // GetResponse
    EXPECT_EQ(reply[20], 0x02);                // error-status noSuchName
    EXPECT_EQ(reply[reply.size() - 2], 0x05);  // NULL value
}

TEST(Snmp_Responder, DropsOtherCommunitiesAndRecordsEveryRequest) {
    printer_sim::Snmp_Responder agent({0x41});
    // Both dropped requests wait out the full second in ask.
    EXPECT_TRUE(ask(agent.port(), get_request("public", 0x00)).empty());
    EXPECT_TRUE(ask(agent.port(), {0x01, 0x02}).empty());
    // Requests are recorded even when they are dropped, whether for a wrong community or for bytes
    // too short to parse.
    EXPECT_EQ(agent.requests().size(), 2u);
    EXPECT_TRUE(agent.replies().empty());

    // With a raw reply set, even a one-byte request that cannot be parsed gets those exact bytes
    // back.
    agent.set_raw_reply({0x99, 0x98});
    EXPECT_EQ(ask(agent.port(), {0x01}), (std::vector<std::uint8_t>{0x99, 0x98}));
}

}  // namespace
