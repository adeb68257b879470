// open_channel and close_channel: the channel list, the choice of the channel
// type, and the answers that must not pass for an open channel.
#include <ostream>

#include "link_test_support.h"

namespace link_test {
namespace {

using printer_sim::Channel_Entry;
using printer_sim::channel_type_raw;
using printer_sim::channel_type_snmp;

// Each optional is copied into the simulator's script as it is. The answer field is what
// open_channel must return. The opened_type field is the type the single ZCOpenChannel call must
// receive.
struct Channel_Case {
    const char* title;
    std::vector<Channel_Entry> channels;
    std::optional<std::int32_t> list_query_result;
    std::optional<std::int32_t> list_size;
    std::optional<std::int32_t> list_count;
    std::optional<std::int32_t> open_result;
    std::int32_t answer;
    std::optional<std::int32_t> opened_type;  // none: no ZCOpenChannel call
};

// PrintTo lets googletest print a case by its title in failure messages.
void PrintTo(const Channel_Case& c, std::ostream* os) { *os << c.title; }

class Channel_Selection : public Link_Test, public ::testing::WithParamInterface<Channel_Case> {};

// Among the listed channels, the first raw or snmp entry in list order is opened, and other types
// are skipped. A size query error such as -9 is passed through as the answer. Other bad lists, and
// an open that answers 0 or an error, give -1. In the count-larger case the result is type 0, so
// the snmp entry in second place is not picked up.
TEST_P(Channel_Selection, OpensTheFirstUsableTypeOrFails) {
    const Channel_Case& c = GetParam();
    install_printer(u"Plotter", model_u16, usb_port);
    auto& script = printer_sim::script();
    script.channels = c.channels;
    script.list_query_result = c.list_query_result;
    script.list_size = c.list_size;
    script.list_count = c.list_count;
    script.open_result = c.open_result;

    Printer_Link link;
    ASSERT_EQ(link.load_library("Plotter"), 0);
    // The channel starts at -99. The test can then show that a success sets a positive handle and
    // a failure leaves the value at or below 0.
    std::int32_t channel = -99;
    EXPECT_EQ(link.open_channel(&channel), c.answer);

    const auto& seen = printer_sim::records();
    if (c.opened_type) {
        ASSERT_EQ(seen.open_types.size(), 1u);
        EXPECT_EQ(seen.open_types[0], *c.opened_type);
        EXPECT_EQ(seen.printer_names.back(), "Plotter");
    } else {
        EXPECT_TRUE(seen.open_types.empty());
    }
    if (c.answer == 0) {
        EXPECT_GT(channel, 0);
        // A successful open is closed here so that expect_nothing_left_open finds no channel still
        // open.
        EXPECT_EQ(link.close_channel(channel), 0);
    } else {
        EXPECT_LE(channel, 0);
    }
    link.unload_library();
    expect_nothing_left_open();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Channel_Selection,
    ::testing::Values(
        Channel_Case{"raw only", {{channel_type_raw, 1}}, {}, {}, {}, {}, 0, channel_type_raw},
        Channel_Case{"snmp only", {{channel_type_snmp, 1}}, {}, {}, {}, {}, 0, channel_type_snmp},
        Channel_Case{
            "raw before snmp", {{channel_type_raw, 1}, {channel_type_snmp, 2}}, {}, {}, {}, {}, 0, channel_type_raw},
        Channel_Case{
            "snmp before raw", {{channel_type_snmp, 1}, {channel_type_raw, 2}}, {}, {}, {}, {}, 0, channel_type_snmp},
        Channel_Case{"other types skipped",
                     {{7, 1}, {0x10000004, 2}, {channel_type_snmp, 3}},
                     {},
                     {},
                     {},
                     {},
                     0,
                     channel_type_snmp},
        Channel_Case{"no usable type: a new link opens type 0", {{7, 1}, {9, 2}}, {}, {}, {}, {}, 0, 0},
        Channel_Case{"empty list", {}, {}, {}, {}, {}, -1, {}},
        Channel_Case{"count larger than the list: only the entries the list holds",
                     {{7, 1}, {channel_type_snmp, 2}},
                     {},
                     8,
                     5,
                     {},
                     0,
                     0},
        Channel_Case{"negative count", {{channel_type_raw, 1}}, {}, {}, -3, {}, -1, {}},
        Channel_Case{"size query refused", {{channel_type_raw, 1}}, -9, {}, {}, {}, -9, {}},
        Channel_Case{"size query answering 0", {{channel_type_raw, 1}}, 0, {}, {}, {}, -1, {}},
        Channel_Case{"negative list size", {{channel_type_raw, 1}}, {}, -8, {}, {}, -1, {}},
        Channel_Case{"list size beyond any list", {{channel_type_raw, 1}}, {}, 1 << 24, {}, {}, -1, {}},
        Channel_Case{"open answers 0", {{channel_type_raw, 1}}, {}, {}, {}, 0, -1, channel_type_raw},
        Channel_Case{"open answers an error", {{channel_type_snmp, 1}}, {}, {}, {}, -5, -1, channel_type_snmp}),
    [](const auto& info) { return case_name(info.param.title); });

// A fresh link with no usable type opens type 0. Here the link has already opened snmp, and a
// later list without raw or snmp opens snmp again.
TEST_F(Link_Test, AListWithoutAUsableTypeKeepsTheTypeChosenBefore) {
    install_printer(u"Plotter", model_u16, usb_port);
    Printer_Link link;
    ASSERT_EQ(link.load_library("Plotter"), 0);
    std::int32_t channel = 0;
    printer_sim::script().channels = {{channel_type_snmp, 1}};
    ASSERT_EQ(link.open_channel(&channel), 0);
    link.close_channel(channel);

    printer_sim::script().channels = {{7, 1}};
    ASSERT_EQ(link.open_channel(&channel), 0);
    link.close_channel(channel);
    EXPECT_EQ(printer_sim::records().open_types, (std::vector<std::int32_t>{channel_type_snmp, channel_type_snmp}));
    link.unload_library();
}

TEST_F(Link_Test, CloseAnswersTheLibrarysResult) {
    install_printer(u"Plotter", model_u16, usb_port);
    printer_sim::script().close_result = 12;
    Printer_Link link;
    ASSERT_EQ(link.load_library("Plotter"), 0);
    std::int32_t channel = 0;
    ASSERT_EQ(link.open_channel(&channel), 0);
    EXPECT_EQ(link.close_channel(channel), 12);
    // The second close of the same channel gets result_bad_channel. This shows that the first
    // close reached the library even though it answered 12.
    EXPECT_EQ(link.close_channel(channel), printer_sim::result_bad_channel);
    link.unload_library();
    expect_nothing_left_open();
}

}  // namespace
}  // namespace link_test
