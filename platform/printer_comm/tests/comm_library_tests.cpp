// The communication library stand-in as a loader sees it: its exports and
// variants, its load notices, the channel list, the printer's answer on the
// raw channel and the datagrams of the SNMP channel.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "printer_sim.h"
#include "snmp_responder.h"

namespace {

using Initialize = std::int32_t (*)();
using Get_Available_Channel = std::int32_t (*)(std::int32_t, const char*, void*, std::int32_t*);
using Open_Channel = std::int32_t (*)(std::int32_t, const char*, std::int32_t);
using Close_Channel = std::int32_t (*)(std::int32_t);
using Send = std::int32_t (*)(std::int32_t, const std::uint8_t*, std::int32_t);
using Receive = std::int32_t (*)(std::int32_t, std::uint8_t*, std::int32_t*, std::int32_t);

// The nine exports every full build must have. Each variant library lacks exactly one of them.
constexpr const char* entry_points[] = {"ZCInitialize",  "ZCRelease",      "ZCGetDeviceID", "ZCGetAvailableChannel",
                                        "ZCOpenChannel", "ZCCloseChannel", "ZCSend",        "ZCReceive",
                                        "ZCGetStatus"};

// Inserts "-no" and the missing name before the last dot. For example, a path ending in "comm.so"
// becomes "comm-noZCSend.so" for "ZCSend". An empty name gives the full library.
std::string variant_path(const std::string& missing) {
    std::string path = COMM_LIBRARY_PATH;
    if (missing.empty()) return path;
    const auto dot = path.rfind('.');
    return path.substr(0, dot) + "-no" + missing + path.substr(dot);
}

// The library loaded for one test.
class Comm_Library : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the script, records and SNMP target before loading, so each test starts from the
        // default script.
        printer_sim::reset();
        m_library = dlopen(COMM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
    }
    void TearDown() override {
        if (m_library != nullptr) dlclose(m_library);
        // Unloading must run the library's unload notice; otherwise the count of loaded copies
        // stays above 0.
        EXPECT_EQ(printer_sim::modules_loaded(), 0);
    }
    template <typename Function>
    Function entry(const char* name) {
        // Returns null for an absent export. The tests call the result without checking, so they
        // rely on the full library having every entry point.
        return reinterpret_cast<Function>(dlsym(m_library, name));
    }
    std::int32_t open(std::int32_t type) { return entry<Open_Channel>("ZCOpenChannel")(1, "Plotter", type); }

    void* m_library = nullptr;
};

TEST(Comm_Library_Variants, EachVariantLacksExactlyItsEntryPoint) {
    for (const std::string missing : {"", "ZCInitialize", "ZCRelease", "ZCGetDeviceID", "ZCGetAvailableChannel",
                                      "ZCOpenChannel", "ZCCloseChannel", "ZCSend", "ZCReceive", "ZCGetStatus"}) {
        void* library = dlopen(variant_path(missing).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // The test expects loading a variant to register one loaded copy, and closing it to bring
        // the count back to 0.
        EXPECT_EQ(printer_sim::modules_loaded(), 1);
        for (const char* name : entry_points) {
            EXPECT_EQ(dlsym(library, name) == nullptr, missing == name) << missing << " / " << name;
        }
        dlclose(library);
        EXPECT_EQ(printer_sim::modules_loaded(), 0) << "the library really unloads";
    }
}

TEST_F(Comm_Library, ListsItsChannelsWithTheSizeQuery) {
    printer_sim::script().channels = {{printer_sim::channel_type_snmp, 1}, {printer_sim::channel_type_raw, 2}};
    auto list_channels = entry<Get_Available_Channel>("ZCGetAvailableChannel");
    std::int32_t size = 0;
    // With no buffer the call is a size query. Two 8-byte entries report 16.
    ASSERT_EQ(list_channels(1, "Plotter", nullptr, &size), printer_sim::result_size_set);
    ASSERT_EQ(size, 16);

    std::int32_t list[6] = {-1, -1, -1, -1, -1, -1};
    // 12 bytes hold one whole 8-byte entry. `list[0]` and `list[1]` take it, so `list[2]`, the
    // next entry's type, must stay untouched.
    size = 12;  // room for one entry only
    EXPECT_EQ(list_channels(1, "Plotter", list, &size), 1);
    EXPECT_EQ(list[0], printer_sim::channel_type_snmp);
    EXPECT_EQ(list[2], -1) << "nothing written past the room";
    size = 24;
    // 24 bytes have room for three entries, but only the two scripted ones are written, and the
    // count answered is 2.
    EXPECT_EQ(list_channels(1, "Plotter", list, &size), 2);
    EXPECT_EQ(list[2], printer_sim::channel_type_raw);
    EXPECT_EQ(printer_sim::records().printer_names.back(), "Plotter");
}

TEST_F(Comm_Library, ThePrinterAnswersTheStatusRequestOnTheRawChannel) {
    printer_sim::script().status_payload = {0x00, 0x10, 0x20};
    const std::int32_t channel = open(printer_sim::channel_type_raw);
    ASSERT_GT(channel, 0);
    auto send = entry<Send>("ZCSend");
    auto receive = entry<Receive>("ZCReceive");
    ASSERT_EQ(send(channel, printer_sim::status_request.data(), 6), 6);

    std::int32_t size = 0;
    ASSERT_EQ(receive(channel, nullptr, &size, 5000), printer_sim::result_size_set);
    const auto frame = printer_sim::status_frame({0x00, 0x10, 0x20});
    // The frame is 19 bytes: the 12-byte prefix, 2 length bytes, 3 payload bytes and a 2-byte
    // trailer.
    ASSERT_EQ(size, static_cast<std::int32_t>(frame.size()));
    EXPECT_EQ(frame, (std::vector<std::uint8_t>{'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n', 'h', 'c', ':', 3, 0,
                                                0x00, 0x10, 0x20, ';', 0x0C}));

    std::vector<std::uint8_t> answer(32, 0xEE);
    size = 10;
    // With room for 10 of the 19 bytes, only 10 are written and `answer[10]` keeps its fill byte.
    // The next size query then finds nothing waiting, so the rest of the answer is not kept.
    EXPECT_EQ(receive(channel, answer.data(), &size, 10000), 10);
    EXPECT_EQ(std::vector<std::uint8_t>(answer.begin(), answer.begin() + 10),
              std::vector<std::uint8_t>(frame.begin(), frame.begin() + 10));
    EXPECT_EQ(answer[10], 0xEE);
    EXPECT_EQ(receive(channel, nullptr, &size, 5000), printer_sim::result_no_answer) << "the answer was taken";

    ASSERT_EQ(send(channel, reinterpret_cast<const std::uint8_t*>("xy"), 2), 2);
    // Only the exact 6-byte status request gets a printer answer on the raw channel.
    EXPECT_EQ(receive(channel, nullptr, &size, 5000), printer_sim::result_no_answer) << "other requests go unanswered";

    EXPECT_EQ(entry<Close_Channel>("ZCCloseChannel")(channel), 0);
    EXPECT_EQ(printer_sim::records().channels_open(), 0);
    // Every `ZCReceive` time-out is recorded in call order, whether or not a buffer was given:
    // four calls here.
    EXPECT_EQ(printer_sim::records().receive_timeouts, (std::vector<std::int32_t>{5000, 10000, 5000, 5000}));
}

TEST_F(Comm_Library, AnEmptyScriptedAnswerIsReceivedAsNoAnswer) {
    printer_sim::script().answer = std::vector<std::uint8_t>{};
    const std::int32_t channel = open(printer_sim::channel_type_raw);
    ASSERT_GT(channel, 0);
    ASSERT_EQ(entry<Send>("ZCSend")(channel, printer_sim::status_request.data(), 6), 6);

    auto receive = entry<Receive>("ZCReceive");
    std::int32_t size = -1;
    // The size query still reports an empty answer as waiting, with size 0. The read with a buffer
    // then reports no answer, sets `size` to 0 and writes nothing.
    EXPECT_EQ(receive(channel, nullptr, &size, 5000), printer_sim::result_size_set);
    EXPECT_EQ(size, 0);
    std::uint8_t answer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    size = 4;
    EXPECT_EQ(receive(channel, answer, &size, 5000), printer_sim::result_no_answer);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(answer[0], 0xEE);
    EXPECT_EQ(entry<Close_Channel>("ZCCloseChannel")(channel), 0);
}

TEST_F(Comm_Library, TheSnmpChannelCarriesDatagramsToTheAgent) {
    const std::vector<std::uint8_t> value = {'O', 'K'};
    printer_sim::Snmp_Responder agent(value);
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));
    const std::int32_t channel = open(printer_sim::channel_type_snmp);

    std::vector<std::uint8_t> oid(printer_sim::snmp_status_oid.size() + printer_sim::status_request.size());
    std::copy(printer_sim::status_request.begin(), printer_sim::status_request.end(),
              std::copy(printer_sim::snmp_status_oid.begin(), printer_sim::snmp_status_oid.end(), oid.begin()));
    // The length bytes match the 53-byte request: 51 after the outer header, 38 for the PDU from
    // index 15, 27 for the binding list, 25 for the binding, and 21 for the identifier (15 status
    // bytes plus 6 request bytes). The version is 0 and the request-id is 1.
    std::vector<std::uint8_t> request = {0x30, 51,   0x02, 0x01, 0x00, 0x04, 0x06, 'g',  'a',  'n',
                                         't',  'r',  'y',  0xA0, 38,   0x02, 0x01, 0x01, 0x02, 0x01,
                                         0x00, 0x02, 0x01, 0x00, 0x30, 27,   0x30, 25,   0x06, 21};
    request.insert(request.end(), oid.begin(), oid.end());
    request.insert(request.end(), {0x05, 0x00});
    // The SNMP channel sends the whole datagram, so the count sent equals the request's 53 bytes.
    ASSERT_EQ(entry<Send>("ZCSend")(channel, request.data(), static_cast<std::int32_t>(request.size())), 53);

    std::vector<std::uint8_t> reply(256);
    std::int32_t size = 256;
    const std::int32_t received = entry<Receive>("ZCReceive")(channel, reply.data(), &size, 5000);
    ASSERT_GT(received, 0);
    reply.resize(static_cast<std::size_t>(size));
    // The expected reply echoes request-id value 0x01 and the 21-byte identifier, and carries "OK"
    // as its OCTET STRING.
    EXPECT_EQ(reply, printer_sim::snmp_get_response({0x01}, oid, value));
    EXPECT_EQ(agent.requests(), std::vector<std::vector<std::uint8_t>>{request});
    entry<Close_Channel>("ZCCloseChannel")(channel);
}

TEST_F(Comm_Library, AnSnmpChannelWithoutAnAgentFailsToSend) {
    const std::int32_t channel = open(printer_sim::channel_type_snmp);
    const std::uint8_t request[] = {0x30, 0x00};
    // No target was set after reset, so sending on the SNMP channel fails rather than being
    // dropped silently.
    EXPECT_EQ(entry<Send>("ZCSend")(channel, request, 2), printer_sim::result_failed);
    entry<Close_Channel>("ZCCloseChannel")(channel);
}

TEST(Snmp_Target, OnlyLoopbackAddressesAreAccepted) {
    printer_sim::reset();
    for (const char* address : {"127.0.0.1", "127.12.0.9", "::1"}) {
        EXPECT_TRUE(printer_sim::set_snmp_target(address, 161)) << address;
    }
    // These cover a public address, a private address, the unspecified IPv4 and IPv6 addresses, a
    // host name and an empty string; none is a numeric loopback address.
    for (const char* address : {"192.0.2.10", "10.0.0.1", "0.0.0.0", "::", "2001:db8::1", "localhost", ""}) {
        EXPECT_FALSE(printer_sim::set_snmp_target(address, 161)) << address;
    }
    EXPECT_FALSE(printer_sim::set_snmp_target("127.0.0.1", 0));
}

}  // namespace
