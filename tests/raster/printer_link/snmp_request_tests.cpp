// build_snmp_request and parse_snmp_reply: the GetRequest's exact bytes, and
// the value read back from replies of every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>

#include "link_test_support.h"
#include "snmp_responder.h"

namespace link_test {
namespace {

// The status identifier prefix followed by the command bytes. For the 6-byte command the
// identifier is 21 bytes, since 53 = 30 header bytes + 21 + 2 trailing bytes.
std::vector<std::uint8_t> status_oid_with(const std::vector<std::uint8_t>& command) {
    std::vector<std::uint8_t> oid(printer_sim::snmp_status_oid.size() + command.size());
    const auto after_prefix =
        std::copy(printer_sim::snmp_status_oid.begin(), printer_sim::snmp_status_oid.end(), oid.begin());
    std::copy(command.begin(), command.end(), after_prefix);
    return oid;
}

// The status request as a vector, used both to build requests and to form the identifier that
// replies must carry.
const std::vector<std::uint8_t> status_command(printer_sim::status_request.begin(), printer_sim::status_request.end());

// The 30 literal bytes, then the identifier, then two closing bytes, 53 in all; every byte after
// the 53rd must still be 0xEE.
TEST(Snmp_Request, A6ByteCommandGivesThe53ByteGetRequest) {
    Printer_Link link;
    std::vector<std::uint8_t> buffer(256, 0xEE);
    ASSERT_EQ(link.build_snmp_request(status_command.data(), 6, buffer.data(), 256), 53);

    std::vector<std::uint8_t> expected = {0x30, 51,   0x02, 0x01, 0x00, 0x04, 0x06, 'g',  'a',  'n',
                                          't',  'r',  'y',  0xA0, 38,   0x02, 0x01, 0x01, 0x02, 0x01,
                                          0x00, 0x02, 0x01, 0x00, 0x30, 27,   0x30, 25,   0x06, 21};
    const auto oid = status_oid_with(status_command);
    expected.insert(expected.end(), oid.begin(), oid.end());
    expected.insert(expected.end(), {0x05, 0x00});
    ASSERT_EQ(expected.size(), 53u);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 53), expected);
    EXPECT_TRUE(std::all_of(buffer.begin() + 53, buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
}

// `answer` is the expected return value; `written` says whether the request must appear in the
// buffer or the buffer must stay untouched.
struct Build_Case {
    const char* title;
    std::int32_t command_length;
    std::int32_t buffer_size;
    std::int32_t answer;
    bool written;
};

void PrintTo(const Build_Case& c, std::ostream* os) { *os << c.title; }

class Snmp_Request_Sizes : public ::testing::TestWithParam<Build_Case> {};

// Each length byte grows with the command length n. For n = 6 they are 51, 38, 27, 25 and 21,
// matching the 53-byte test. The whole request is 47 + n bytes: 48 for n = 1 and 129 for n = 82,
// where buffer[1] is 127, the largest value below 0x80.
TEST_P(Snmp_Request_Sizes, AnswerTheLengthAndWriteOnlyWhenItFits) {
    const Build_Case& c = GetParam();
    std::vector<std::uint8_t> command(200, 0x41);
    std::vector<std::uint8_t> buffer(400, 0xEE);
    Printer_Link link;
    EXPECT_EQ(link.build_snmp_request(command.data(), c.command_length, buffer.data(), c.buffer_size), c.answer);
    // When nothing may be written, the whole buffer must keep 0xEE, including the short-buffer
    // case that still returns 53.
    const auto untouched_from = c.written ? buffer.begin() + c.answer : buffer.begin();
    EXPECT_TRUE(std::all_of(untouched_from, buffer.end(), [](std::uint8_t b) { return b == 0xEE; }));
    if (c.written) {
        const std::int32_t n = c.command_length;
        EXPECT_EQ(buffer[1], 45 + n);
        EXPECT_EQ(buffer[14], 32 + n);
        EXPECT_EQ(buffer[25], 21 + n);
        EXPECT_EQ(buffer[27], 19 + n);
        EXPECT_EQ(buffer[29], 15 + n);
        EXPECT_LT(buffer[1], 0x80) << "every length stays a one-byte length";
    }
}

// 83 would make buffer[1] 128, so it is refused with -1 like zero and negative lengths. A 52-byte
// buffer gets the needed size, 53, but no bytes; a 53-byte buffer is filled.
INSTANTIATE_TEST_SUITE_P(Cases, Snmp_Request_Sizes,
                         ::testing::Values(Build_Case{"one byte", 1, 400, 48, true},
                                           Build_Case{"82 bytes, the longest", 82, 400, 129, true},
                                           Build_Case{"83 bytes refused", 83, 400, -1, false},
                                           Build_Case{"200 bytes refused", 200, 400, -1, false},
                                           Build_Case{"no command", 0, 400, -1, false},
                                           Build_Case{"negative length", -6, 400, -1, false},
                                           Build_Case{"buffer one byte short", 6, 52, 53, false},
                                           Build_Case{"buffer exactly the request", 6, 53, 53, true}),
                         [](const auto& info) { return case_name(info.param.title); });

// A null command is refused. A null buffer with size 0 answers the needed size, 53, as a size
// query.
TEST(Snmp_Request, NullArgumentsAreRefusedOrAnswerTheSize) {
    Printer_Link link;
    EXPECT_EQ(link.build_snmp_request(nullptr, 6, nullptr, 0), -1);
    EXPECT_EQ(link.build_snmp_request(status_command.data(), 6, nullptr, 0), 53);
}

// Replies are judged after the status request was built.
class Snmp_Reply : public ::testing::Test {
protected:
    // The request buffer is discarded; parsing relies on what the link kept from this build, as
    // Snmp_Reply_Without_Request shows.
    void SetUp() override {
        std::vector<std::uint8_t> request(256);
        ASSERT_EQ(m_link.build_snmp_request(status_command.data(), 6, request.data(), 256), 53);
    }
    // Parses into a 256-byte destination with guard bytes behind it; answers
    // the result and leaves the copied bytes in m_value.
    std::int32_t parse(const std::vector<std::uint8_t>& reply, std::int32_t size = -1) {
        // A size of -1 parses the whole reply. The 16 bytes after the 256-byte destination must
        // keep 0xEE, and m_value takes max(result, 0) bytes.
        std::vector<std::uint8_t> destination(256 + 16, 0xEE);
        const std::int32_t result = m_link.parse_snmp_reply(
            reply.data(), size < 0 ? static_cast<std::int32_t>(reply.size()) : size, destination.data(), 256);
        EXPECT_TRUE(std::all_of(destination.begin() + 256, destination.end(), [](auto b) { return b == 0xEE; }));
        m_value.assign(destination.begin(), destination.begin() + std::max(result, 0));
        return result;
    }

    Printer_Link m_link;
    std::vector<std::uint8_t> m_value;
};

// A GetResponse binding the 6-byte status command's identifier to `value`.
std::vector<std::uint8_t> reply_with(const std::vector<std::uint8_t>& value) {
    return printer_sim::snmp_get_response({0x01}, status_oid_with(status_command), value);
}

// The reply up to the identifier, followed by `tail`.
std::vector<std::uint8_t> reply_ending(const std::vector<std::uint8_t>& tail) {
    // reply_with({}) ends with the two bytes of an empty value; removing them leaves a reply that
    // ends right after the identifier.
    auto reply = reply_with({});
    reply.erase(reply.end() - 2, reply.end());  // the empty OCTET STRING
    reply.insert(reply.end(), tail.begin(), tail.end());
    return reply;
}

// first, first + 1, … wrapping at 256; filled(40, 0x20) gives 0x20 to 0x47, with no leading zero
// to be stripped.
std::vector<std::uint8_t> filled(std::size_t count, std::uint8_t first = 1) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// `a` is taken by value, so the caller's vector is not changed.
std::vector<std::uint8_t> joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Reply_Case {
    const char* title;
    std::vector<std::uint8_t> reply;
    std::int32_t answer;
    std::vector<std::uint8_t> value;
};

void PrintTo(const Reply_Case& c, std::ostream* os) { *os << c.title; }

class Snmp_Reply_Cases : public Snmp_Reply, public ::testing::WithParamInterface<Reply_Case> {};

TEST_P(Snmp_Reply_Cases, CopiesTheBoundValueWithinTheReceivedBytes) {
    const Reply_Case& c = GetParam();
    EXPECT_EQ(parse(c.reply), c.answer);
    EXPECT_EQ(m_value, c.value);
}

// A declared length of 100 with 10 bytes present copies those 10. 200 as a single length byte is
// refused. 0x81 followed by 200 gives 200 bytes. 0x82 0x01 0x2C declares 300 bytes, yet only 255
// are copied into the 256-byte destination. A cut long form, 0x80 and a five-byte length form all
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Snmp_Reply_Cases,
    ::testing::Values(
        Reply_Case{"a value", reply_with({0x41, 0x42}), 2, {0x41, 0x42}},
        Reply_Case{"leading zero bytes left out", reply_with({0x00, 0x00, 0x41, 0x42}), 2, {0x41, 0x42}},
        Reply_Case{"zero bytes inside kept", reply_with({0x41, 0x00, 0x42}), 3, {0x41, 0x00, 0x42}},
        Reply_Case{"all zero: none left out", reply_with({0x00, 0x00, 0x00}), 3, {0x00, 0x00, 0x00}},
        Reply_Case{"empty value", reply_with({}), 0, {}},
        Reply_Case{"NULL value of an error reply", reply_ending({0x05, 0x00}), 0, {}},
        Reply_Case{
            "identifier missing",
            printer_sim::snmp_get_response({0x01}, status_oid_with({0x68, 0x64, 0x02, 0x00, 0x01, 0x00}), {0x41}),
            0,
            {}},
        Reply_Case{"cut right after the identifier", reply_ending({}), 0, {}},
        Reply_Case{"cut after the type byte", reply_ending({0x04}), 0, {}},
        Reply_Case{"value running past the received bytes", reply_ending(joined({0x04, 100}, filled(10))), 10,
                   filled(10)},
        Reply_Case{"length byte 200 is no short-form length", reply_ending(joined({0x04, 200}, filled(200))), 0, {}},
        Reply_Case{"long-form length of one byte", reply_ending(joined({0x04, 0x81, 200}, filled(200))), 200,
                   filled(200)},
        Reply_Case{"long-form length beyond 255 bytes", reply_ending(joined({0x04, 0x82, 0x01, 0x2C}, filled(300))),
                   255, filled(255)},
        Reply_Case{"long-form length cut", reply_ending({0x04, 0x82, 0x01}), 0, {}},
        Reply_Case{"indefinite length", reply_ending(joined({0x04, 0x80}, filled(4))), 0, {}},
        Reply_Case{"five length bytes", reply_ending(joined({0x04, 0x85, 0, 0, 0, 0, 4}, filled(4))), 0, {}}),
    [](const auto& info) { return case_name(info.param.title); });

// The value starts 40 bytes before the end. A cut at or before that point gives 0, and a later cut
// gives the bytes present, so value_start + 5 gives 5.
TEST_F(Snmp_Reply, EveryCutOfAReplyStaysWithinTheBytesReceived) {
    const auto reply = reply_with(filled(40, 0x20));
    for (std::size_t cut = 0; cut <= reply.size(); ++cut) {
        const std::int32_t answer = parse(reply, static_cast<std::int32_t>(cut));
        const std::size_t value_start = reply.size() - 40;
        const std::int32_t expected = cut > value_start ? static_cast<std::int32_t>(cut - value_start) : 0;
        EXPECT_EQ(answer, expected) << "cut after " << cut << " bytes";
    }
}

// A 20-byte value with room 4 copies 1 to 4 and returns 4, leaving the rest of the array
// untouched.
TEST_F(Snmp_Reply, ADestinationSmallerThanTheValueIsFilledToItsSize) {
    const auto reply = reply_with(filled(20));
    std::vector<std::uint8_t> destination(8, 0xEE);
    EXPECT_EQ(m_link.parse_snmp_reply(reply.data(), static_cast<std::int32_t>(reply.size()), destination.data(), 4), 4);
    EXPECT_EQ(destination, (std::vector<std::uint8_t>{1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}));
}

// A null reply or a null destination returns -1 rather than 0.
TEST_F(Snmp_Reply, NullArgumentsAreRefused) {
    const auto reply = reply_with({0x41});
    std::uint8_t destination[4];
    EXPECT_EQ(m_link.parse_snmp_reply(nullptr, 10, destination, 4), -1);
    EXPECT_EQ(m_link.parse_snmp_reply(reply.data(), static_cast<std::int32_t>(reply.size()), nullptr, 4), -1);
}

// A link that never built a request finds no identifier and answers 0, not -1.
TEST(Snmp_Reply_Without_Request, FindsNoIdentifier) {
    Printer_Link link;
    const auto reply = reply_with({0x41});
    std::uint8_t destination[4];
    EXPECT_EQ(link.parse_snmp_reply(reply.data(), static_cast<std::int32_t>(reply.size()), destination, 4), 0);
}

}  // namespace
}  // namespace link_test
