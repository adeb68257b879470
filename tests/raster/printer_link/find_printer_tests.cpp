// find_printer: which Windows printer belongs to the plotter, and the printer
// name in the ANSI code page.
#include <cstring>
#include <ostream>

#include "link_test_support.h"
#include "spooler_control.h"
#include "win_control.h"

namespace link_test {
namespace {

// One printer put into the spooler before a case runs: its name, the driver name that find_printer
// compares with the model, and the port that is searched for the port text.
struct Installed {
    std::u16string name;
    std::u16string driver;
    std::u16string port;
};

// A find_printer case: the printers installed in enumeration order, the port text passed, and the
// printer name expected to be written, or null when find_printer must answer -1.
struct Selection_Case {
    const char* title;
    std::vector<Installed> printers;
    const char* port_text;
    const char* chosen;  // null: none
};

// Lets gtest show a case by its title alone rather than by the bytes of its printer vector.
void PrintTo(const Selection_Case& c, std::ostream* os) { *os << c.title; }

// Runs each Selection_Case on the freshly reset sandbox that Link_Test::SetUp builds.
class Printer_Selection : public Link_Test, public ::testing::WithParamInterface<Selection_Case> {};

TEST_P(Printer_Selection, TakesTheFirstPrinterWithTheDriverWhosePortContainsTheText) {
    const Selection_Case& c = GetParam();
    for (const auto& printer : c.printers) install_printer(printer.name, printer.driver, printer.port);

    Printer_Link link;
    char name[Printer_Link::printer_name_size];
    // With the buffer filled with 'x', a name written without its terminator fails EXPECT_STREQ
    // instead of passing on leftover zeros.
    std::memset(name, 'x', sizeof name);
    const std::int32_t answer = link.find_printer(model, c.port_text, name);

    if (c.chosen == nullptr) {
        EXPECT_EQ(answer, -1);
    } else {
        // A found printer answers the length of its name including the terminator, e.g. "Plotter
        // B" is 9 bytes, so the answer is 10.
        EXPECT_EQ(answer, static_cast<std::int32_t>(std::strlen(c.chosen) + 1));
        EXPECT_STREQ(name, c.chosen);
    }
    // find_printer must close every spooler handle it opened, whether or not it found a printer.
    EXPECT_EQ(spoolctl::open_handles(), 0);
}

// Together the cases fix these rules. The port text is matched case-sensitively anywhere inside
// the port name. The driver name must equal the model byte for byte. The first match in
// enumeration order wins. Empty port text matches any port of the driver.
INSTANTIATE_TEST_SUITE_P(
    Cases, Printer_Selection,
    ::testing::Values(
        Selection_Case{"port decides between two printers of the driver",
                       {{u"Plotter A", model_u16, u"USB001"}, {u"Plotter B", model_u16, u"USB002"}},
                       "USB002",
                       "Plotter B"},
        Selection_Case{"two printers match: the first in enumeration order",
                       {{u"Plotter A", model_u16, u"USB001"}, {u"Plotter B", model_u16, u"USB001_copy"}},
                       "USB001",
                       "Plotter A"},
        Selection_Case{"empty port text: first printer of the driver",
                       {{u"Office", u"Other Driver", u"USB001"},
                        {u"Plotter A", model_u16, u"LPT1:"},
                        {u"Plotter B", model_u16, u"USB001"}},
                       "",
                       "Plotter A"},
        Selection_Case{
            "port text inside the port name", {{u"Plotter A", model_u16, u"WSD-7f3a-1234-port"}}, "1234", "Plotter A"},
        Selection_Case{"port compared with case", {{u"Plotter A", model_u16, u"usb001"}}, "USB001", nullptr},
        Selection_Case{"port text longer than the port name", {{u"Plotter A", model_u16, u"USB"}}, "USB001", nullptr},
        Selection_Case{"driver name compared byte for byte",
                       {{u"Plotter A", u"vanto rmk42k62", u"USB001"}, {u"Plotter B", u"VANTO RMK42K62 ", u"USB001"}},
                       "USB001",
                       nullptr},
        Selection_Case{"no printer installed", {}, "", nullptr}),
    [](const auto& info) { return case_name(info.param.title); });

// The spooler's printer enumeration is made to fail with an error code, so find_printer answers -1
// even though a matching printer is installed.
TEST_F(Link_Test, AnEnumerationFailureFindsNoPrinter) {
    install_printer(u"Plotter A", model_u16, u"USB001");
    spoolctl::fail_call(spoolctl::Call::enum_printers, 1722);
    Printer_Link link;
    char name[Printer_Link::printer_name_size] = {};
    EXPECT_EQ(link.find_printer(model, "", name), -1);
}

// The ANSI code page is set to 932 while the model and port text carry the code page 1252 bytes
// for ü and ß. The installed names still match, so find_printer reads its inputs as 1252. The port
// text "Anschluß" is only the start of the port name.
TEST_F(Link_Test, DriverNameAndPortTextCompareInCodePage1252WhateverTheAnsiCodePage) {
    winctl::set_ansi_code_page(932);
    install_printer(u"Plotter", u"VANTO RMK42K62 B\u00fcro", u"Anschlu\u00df_1");
    Printer_Link link;
    char name[Printer_Link::printer_name_size] = {};
    // 8 is the 7 bytes of "Plotter" plus the terminator.
    EXPECT_EQ(link.find_printer("VANTO RMK42K62 B\xfcro", "Anschlu\xdf", name), 8);
    EXPECT_STREQ(name, "Plotter");
}

// A name conversion case: the ANSI code page in force, the printer's UTF-16 name, the answer
// expected from find_printer (0 when the converted name does not fit), and the bytes expected
// before the terminator.
struct Name_Case {
    const char* title;
    UINT ansi_code_page;
    std::u16string printer_name;
    std::int32_t answer;
    std::string written;  // the bytes before the terminator
};

void PrintTo(const Name_Case& c, std::ostream* os) { *os << c.title; }

class Printer_Name_Conversion : public Link_Test, public ::testing::WithParamInterface<Name_Case> {};

TEST_P(Printer_Name_Conversion, WritesTheNameInTheAnsiCodePageWhenItFits) {
    const Name_Case& c = GetParam();
    winctl::set_ansi_code_page(c.ansi_code_page);
    install_printer(c.printer_name, model_u16, usb_port);

    Printer_Link link;
    // Eight guard bytes past printer_name_size, all 'x', catch any write beyond the space
    // find_printer may use.
    char name[Printer_Link::printer_name_size + 8];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(link.find_printer(model, "USB", name), c.answer);
    // std::string(name) stops at the first zero byte. For a name that does not fit, an empty
    // string means the first byte was set to zero.
    EXPECT_EQ(std::string(name), c.written);
    EXPECT_EQ(std::string(name + Printer_Link::printer_name_size, 8), std::string(8, 'x')) << "written past 128 bytes";

    // A name that was written opens the printer again.
    if (c.answer > 0 && c.written.find('?') == std::string::npos) {
        // A name containing '?' has replaced characters and would not name the installed printer.
        // Only an exact conversion is fed back to get_library_path, to show the written name
        // reaches the same spooler printer.
        EXPECT_FALSE(link.get_library_path(name).empty());
    }
}

// Each answer counts the terminator. The 15 ASCII bytes answer 16, "Büro-Plotter" is 12 bytes and
// answers 13, and the six 932 characters give 12 bytes and answer 13. 127 bytes plus the
// terminator fill the space exactly. 128 one-byte or 64 two-byte characters would need 129, so
// they answer 0 with an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Printer_Name_Conversion,
    ::testing::Values(Name_Case{"ascii", 1252, u"Large Format 42", 16, "Large Format 42"},
                      Name_Case{"western european in 1252", 1252, u"B\u00fcro-Plotter", 13, "B\xfcro-Plotter"},
                      Name_Case{"japanese in 932", 932, u"\u88fd\u56f3\u30d7\u30ea\u30f3\u30bf", 13,
                                "\x90\xbb\x90\x7d\x83\x76\x83\x8a\x83\x93\x83\x5e"},
                      Name_Case{"characters outside the code page become the default character", 1252, u"\u7ed8\u56fe",
                                3, "??"},
                      Name_Case{"127 bytes fit", 1252, std::u16string(127, u'P'), 128, std::string(127, 'P')},
                      Name_Case{"128 bytes do not fit", 1252, std::u16string(128, u'P'), 0, ""},
                      Name_Case{"64 characters of two bytes do not fit", 932, std::u16string(64, u'\u56f3'), 0, ""}),
    [](const auto& info) { return case_name(info.param.title); });

}  // namespace
}  // namespace link_test
