// transact on the raw channel: send, ask for the answer's size, receive at
// most the reply buffer's room.
#include <algorithm>
#include <numeric>
#include <ostream>

#include "link_test_support.h"

namespace link_test {
namespace {

// The room handed to transact; m_reply is guard_bytes longer, so any write past the room lands in
// bytes that still hold `guard` and is caught by guard_untouched.
constexpr std::int32_t reply_room = 256;
constexpr std::size_t guard_bytes = 64;
constexpr std::uint8_t guard = 0xA5;

// Each test gets a loaded library and an open channel; TearDown closes the channel before
// unloading the library, then checks that no handle is still open.
class Raw_Exchange : public Link_Test {
protected:
    void SetUp() override {
        Link_Test::SetUp();
        install_printer(u"Plotter", model_u16, usb_port);
        ASSERT_EQ(m_link.load_library("Plotter"), 0);
        ASSERT_EQ(m_link.open_channel(&m_channel), 0);
        // Every byte starts as `guard`, so a zero found inside the room later shows that transact
        // cleared it.
        m_reply.assign(reply_room + guard_bytes, guard);
    }
    void TearDown() override {
        m_link.close_channel(m_channel);
        m_link.unload_library();
        expect_nothing_left_open();
        Link_Test::TearDown();
    }

    // Sends the whole status request and offers exactly reply_room bytes for the answer.
    std::int32_t send_status_request() {
        const auto length = static_cast<std::int32_t>(printer_sim::status_request.size());
        return m_link.transact(m_channel, printer_sim::status_request.data(), length, m_reply.data(), reply_room);
    }
    // Looks only at the bytes behind the room, never at the room itself.
    bool guard_untouched() const {
        return std::all_of(m_reply.begin() + reply_room, m_reply.end(), [](std::uint8_t b) { return b == guard; });
    }

    Printer_Link m_link;
    std::int32_t m_channel = 0;
    std::vector<std::uint8_t> m_reply;
};

// Gives 1, 2, 3, … and wraps after 255, so 1000 bytes run 1…255, 0, 1, …; a cut answer can then be
// checked byte by byte.
std::vector<std::uint8_t> counting_bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

// An empty optional leaves that script field at its default; `result` is what transact must
// return, `answer_bytes_in_reply` how many leading reply bytes must equal the answer, and
// `timeouts` and `rooms` list what each recorded receive call was given.
struct Raw_Case {
    const char* title;
    std::optional<std::vector<std::uint8_t>> answer;  // none: the printer's own status answer
    std::optional<std::int32_t> send_result;
    std::optional<std::int32_t> receive_query_result;
    std::optional<std::int32_t> receive_query_size;
    std::int32_t result;
    std::size_t answer_bytes_in_reply;
    std::vector<std::int32_t> timeouts;
    std::vector<std::int32_t> rooms;
};

// Makes failing cases print their title instead of the whole struct.
void PrintTo(const Raw_Case& c, std::ostream* os) { *os << c.title; }

class Raw_Exchange_Cases : public Raw_Exchange, public ::testing::WithParamInterface<Raw_Case> {};

TEST_P(Raw_Exchange_Cases, ReceivesAtMostTheReplyBuffer) {
    const Raw_Case& c = GetParam();
    auto& script = printer_sim::script();
    script.answer = c.answer;
    script.send_result = c.send_result;
    script.receive_query_result = c.receive_query_result;
    script.receive_query_size = c.receive_query_size;

    EXPECT_EQ(send_status_request(), c.result);

    const auto& seen = printer_sim::records();
    ASSERT_EQ(seen.sent.size(), 1u);
    EXPECT_EQ(seen.sent[0],
              std::vector<std::uint8_t>(printer_sim::status_request.begin(), printer_sim::status_request.end()));
    EXPECT_EQ(seen.receive_timeouts, c.timeouts);
    EXPECT_EQ(seen.receive_rooms, c.rooms);

    // With no scripted answer, the expected bytes are the status frame built from the script's own
    // payload.
    const auto expected_answer = c.answer.value_or(printer_sim::status_frame(script.status_payload));
    const std::size_t n = c.answer_bytes_in_reply;
    EXPECT_TRUE(std::equal(m_reply.begin(), m_reply.begin() + n, expected_answer.begin()));
    EXPECT_TRUE(std::all_of(m_reply.begin() + n, m_reply.begin() + reply_room, [](std::uint8_t b) { return b == 0; }))
        << "the reply buffer is cleared before the exchange";
    EXPECT_TRUE(guard_untouched());
}

// The status answer gives two receives, timed out at 5000 and then 10000, the second with room 22,
// and transact returns 22. A 1000-byte answer is received with room 256 and cut there. A reported
// size of 1000 with only 20 bytes still offers room 256 and returns 20. A 3-byte send returns -1,
// and a send error of -7 comes back as -7, neither receiving anything. No answer gives -2, a size
// query returning 5 gives 0, and a size of 0 gives -1, each after a single receive.
INSTANTIATE_TEST_SUITE_P(
    Cases, Raw_Exchange_Cases,
    ::testing::Values(
        Raw_Case{"the printer's status answer", {}, {}, {}, {}, 22, 22, {5000, 10000}, {22}},
        Raw_Case{"answer larger than the buffer is cut to it",
                 counting_bytes(1000),
                 {},
                 {},
                 {},
                 reply_room,
                 256,
                 {5000, 10000},
                 {reply_room}},
        Raw_Case{
            "size reported beyond the answer", counting_bytes(20), {}, {}, 1000, 20, 20, {5000, 10000}, {reply_room}},
        Raw_Case{"short send", {}, 3, {}, {}, -1, 0, {}, {}}, Raw_Case{"send error", {}, -7, {}, {}, -7, 0, {}, {}},
        Raw_Case{"no answer within the time-out", {}, {}, printer_sim::result_no_answer, {}, -2, 0, {5000}, {}},
        Raw_Case{"size query answering a count: nothing received", {}, {}, 5, {}, 0, 0, {5000}, {}},
        Raw_Case{"answer of size 0", {}, {}, printer_sim::result_size_set, 0, -1, 0, {5000}, {}}),
    [](const auto& info) { return case_name(info.param.title); });

// With no reply buffer and no room, only the first receive runs and transact returns -4.
TEST_F(Raw_Exchange, WithoutAReplyBufferOnlyTheSizeIsAskedFor) {
    EXPECT_EQ(m_link.transact(m_channel, printer_sim::status_request.data(), 6, nullptr, 0), -4);
    EXPECT_EQ(printer_sim::records().receive_timeouts, std::vector<std::int32_t>{5000});
}

// A null request or a zero length returns -1 before anything is sent.
TEST_F(Raw_Exchange, WithoutARequestNothingIsSent) {
    EXPECT_EQ(m_link.transact(m_channel, nullptr, 6, m_reply.data(), reply_room), -1);
    EXPECT_EQ(m_link.transact(m_channel, printer_sim::status_request.data(), 0, m_reply.data(), reply_room), -1);
    EXPECT_TRUE(printer_sim::records().sent.empty());
}

}  // namespace
}  // namespace link_test
