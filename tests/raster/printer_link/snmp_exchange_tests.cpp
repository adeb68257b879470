// transact on the SNMP channel: the GetRequest goes through the communication
// library as a UDP datagram to an SNMP agent on the loopback interface, and
// the value of its GetResponse is the answer.
#include <algorithm>

#include "link_test_support.h"
#include "snmp_responder.h"

namespace link_test {
namespace {

// The room given to transact; m_reply has 16 guard bytes of 0xEE behind it.
constexpr std::int32_t reply_room = 256;

// The script offers an SNMP channel and a raw channel, and SetUp asserts that the channel opened
// last was the SNMP one. Teardown order matches the raw tests: the channel is closed, then the
// library unloaded.
class Snmp_Exchange : public Link_Test {
protected:
    void SetUp() override {
        Link_Test::SetUp();
        install_printer(u"Plotter", model_u16, usb_port);
        printer_sim::script().channels = {{printer_sim::channel_type_snmp, 1}, {printer_sim::channel_type_raw, 2}};
        ASSERT_EQ(m_link.load_library("Plotter"), 0);
        ASSERT_EQ(m_link.open_channel(&m_channel), 0);
        ASSERT_EQ(printer_sim::records().open_types.back(), printer_sim::channel_type_snmp);
        m_reply.assign(reply_room + 16, 0xEE);
    }
    void TearDown() override {
        m_link.close_channel(m_channel);
        m_link.unload_library();
        expect_nothing_left_open();
        Link_Test::TearDown();
    }

    std::int32_t send_status_request() {
        const auto length = static_cast<std::int32_t>(printer_sim::status_request.size());
        return m_link.transact(m_channel, printer_sim::status_request.data(), length, m_reply.data(), reply_room);
    }
    // A negative result becomes an empty vector instead of a bad range.
    std::vector<std::uint8_t> reply_bytes(std::int32_t count) const {
        return {m_reply.begin(), m_reply.begin() + std::max(count, 0)};
    }
    bool guard_untouched() const {
        return std::all_of(m_reply.begin() + reply_room, m_reply.end(), [](std::uint8_t b) { return b == 0xEE; });
    }

    Printer_Link m_link;
    std::int32_t m_channel = 0;
    std::vector<std::uint8_t> m_reply;
};

// A 6-byte command becomes a 53-byte GetRequest. The agent must have received exactly the bytes
// recorded as sent, and the answer must come from one receive with timeout 5000 and room 256.
TEST_F(Snmp_Exchange, TheAgentsValueIsTheAnswer) {
    const auto frame = printer_sim::status_frame({0x00, 'R', 'M', 'K', '4', '2'});
    printer_sim::Snmp_Responder agent(frame);
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));

    const std::int32_t answer = send_status_request();
    ASSERT_EQ(answer, static_cast<std::int32_t>(frame.size()));
    EXPECT_EQ(reply_bytes(answer), frame);
    EXPECT_TRUE(guard_untouched());

    const auto requests = agent.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].size(), 53u);
    EXPECT_EQ(requests[0], printer_sim::records().sent.at(0));
    EXPECT_EQ(printer_sim::records().receive_timeouts, std::vector<std::int32_t>{5000});
    EXPECT_EQ(printer_sim::records().receive_rooms, std::vector<std::int32_t>{256});
}

// A 4-byte value with two leading zeros yields 2 bytes.
TEST_F(Snmp_Exchange, LeadingZeroBytesOfTheValueAreLeftOut) {
    printer_sim::Snmp_Responder agent({0x00, 0x00, 0x41, 0x42});
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));
    ASSERT_EQ(send_status_request(), 2);
    EXPECT_EQ(reply_bytes(2), (std::vector<std::uint8_t>{0x41, 0x42}));
}

// The GetResponse carries more than the 256-byte receive room, so only part of the value arrives.
// The answer is the prefix that did arrive, shorter than the frame, and nothing is written past
// the room.
TEST_F(Snmp_Exchange, AReplyLongerThanTheReceiveBufferIsCutThere) {
    const auto frame = printer_sim::status_frame(std::vector<std::uint8_t>(250, 0x33));
    printer_sim::Snmp_Responder agent(frame);
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));

    const std::int32_t answer = send_status_request();
    ASSERT_GT(answer, 0);
    EXPECT_LT(answer, static_cast<std::int32_t>(frame.size()));
    EXPECT_EQ(reply_bytes(answer), std::vector<std::uint8_t>(frame.begin(), frame.begin() + answer));
    EXPECT_TRUE(guard_untouched());
}

// The reply binds a different identifier, so the answer is 0 and the whole room is left zeroed.
TEST_F(Snmp_Exchange, AReplyForAnotherIdentifierGivesNoAnswer) {
    printer_sim::Snmp_Responder agent({0x41});
    agent.set_raw_reply(
        printer_sim::snmp_get_response({0x01}, {0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x05, 0x00}, {0x41, 0x42}));
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));
    EXPECT_EQ(send_status_request(), 0);
    EXPECT_TRUE(std::all_of(m_reply.begin(), m_reply.begin() + reply_room, [](std::uint8_t b) { return b == 0; }));
}

// An empty raw reply makes the responder send nothing; wait_limit_ms 0 makes the wait end at once
// with result_no_answer.
TEST_F(Snmp_Exchange, AnAgentThatDropsTheRequestGivesNoAnswer) {
    printer_sim::Snmp_Responder agent({0x41});
    agent.set_raw_reply({});
    printer_sim::script().wait_limit_ms = 0;
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));
    EXPECT_EQ(send_status_request(), printer_sim::result_no_answer);
}

// A send of 20 bytes, fewer than the 53 of the request, returns -1, and no receive is attempted.
TEST_F(Snmp_Exchange, AShortSendReceivesNothing) {
    printer_sim::script().send_result = 20;
    EXPECT_EQ(send_status_request(), -1);
    EXPECT_TRUE(printer_sim::records().receive_timeouts.empty());
}

// The request builder rejects commands longer than 82 bytes, so nothing reaches the channel.
TEST_F(Snmp_Exchange, ACommandTooLongForTheRequestIsNotSent) {
    std::vector<std::uint8_t> command(83, 0x41);
    EXPECT_EQ(m_link.transact(m_channel, command.data(), 83, m_reply.data(), reply_room), -1);
    EXPECT_TRUE(printer_sim::records().sent.empty());
}

}  // namespace
}  // namespace link_test
