// The printer status query: which printer is asked, which answers are kept,
// and that the communication library is gone again after every query.
#include <printer_sim.h>
#include <snmp_responder.h>
#include <spooler_control.h>
#include <win_control.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver_test_environment.h"
#include "printer_link/printer_link.h"
#include "raster.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The definition's model name in most tests. After read_printer_names trims the trailing " HDI",
// it equals printer_driver, the driver the printers are installed under.
constexpr char16_t plotter_model[] = u"VANTO RMK42K62 HDI";
constexpr char16_t printer_driver[] = u"VANTO RMK42K62";  // the model without " HDI"

// Keeps the letters and digits of a title and turns the rest into '_', as gtest requires of
// parameter names.
std::string case_name(const char* title) {
    std::string name;
    for (const char* c = title; *c != '\0'; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// The communication library in the printer driver's folder.
std::filesystem::path library_path() { return std::filesystem::path(COMM_LIBRARY_PATH); }
// The Windows path of the library's folder, which expect_nothing_left_open searches for among the
// loaded modules.
std::u16string driver_folder() { return winctl::to_windows_path(library_path().parent_path().string()); }
// The library's file name, or that of its variant lacking `missing_entry_point`.
std::u16string library_file(const std::string& missing_entry_point = "") {
    std::string name = library_path().filename().string();
    if (!missing_entry_point.empty()) {
        const auto dot = name.rfind('.');
        name = name.substr(0, dot) + "-no" + missing_entry_point + name.substr(dot);
    }
    return winctl::u16(name);
}

// The printer's "hc" answer around a payload, with the length field it
// states (by default the payload's length).
Bytes status_answer(const Bytes& payload, std::optional<std::uint16_t> stated_length = {}) {
    // status_frame wraps the payload. Bytes 12 and 13 hold the length field, low byte first, so a
    // stated length of 6 writes 0x06 then 0x00.
    Bytes answer = printer_sim::status_frame(payload);
    if (stated_length) {
        answer[12] = static_cast<std::uint8_t>(*stated_length & 0xFF);
        answer[13] = static_cast<std::uint8_t>(*stated_length >> 8);
    }
    return answer;
}
Bytes counting_payload(std::size_t length) {
    Bytes payload(length);
    // The payload bytes count up from 0x20, so a shifted copy shows in the kept information. Past
    // 224 bytes the values wrap through 0xFF to 0x00.
    std::iota(payload.begin(), payload.end(), std::uint8_t{0x20});
    return payload;
}
// The printer information the device keeps for a payload: all but its first
// byte, then zeros.
Bytes kept_information(const Bytes& payload) {
    // e.g. payload5 {00 11 22 33 44} is kept as 11 22 33 44 followed by zeros. A one-byte payload
    // is kept as all zeros.
    Bytes info(RASTER_Driver::printer_info_size, 0);
    if (payload.size() > 1) std::copy(payload.begin() + 1, payload.end(), info.begin());
    return info;
}

class Printer_Status : public drivertest::Driver_Test {
protected:
    // After the base set-up, resets the spooler and the simulated printer, clears the resolved
    // entry points, and gives a new device the default definition: plotter_model on USB001.
    void SetUp() override {
        Driver_Test::SetUp();
        spoolctl::reset();
        printer_sim::reset();
        g_link_functions = Link_Functions{};
        m_device = std::make_unique<RASTER_Driver>();
        use_definition(plotter_model, u"USB001");
    }
    void TearDown() override {
        m_device.reset();
        Driver_Test::TearDown();
    }

    // Gives the device a definition with this model name and port.
    void use_definition(std::u16string_view model, std::u16string_view port) {
        hostctl::Definition_Builder builder;
        builder.model_name(model).port(port);
        // The device's definition is held through a raw pointer that is deleted here, so the old
        // definition is freed before the new one replaces it.
        delete m_device->m_plotter_definition;
        m_device->m_plotter_definition = builder.build();
    }
    // Installs a printer whose driver data file names `library` (none: the
    // file lacks the library's name).
    void install_printer(const std::u16string& name, const std::u16string& driver, const std::u16string& port,
                         const std::optional<std::u16string>& library = library_file()) {
        // Both width keys name the same library, so the query loads it whatever this build's
        // width. With no library, both keys are left out.
        std::string text = "[PrinterDriverData]\r\n";
        if (library) {
            const std::string value = winctl::u8(*library);
            text += "ZCLibraryName=" + value + "\r\nZCLibraryNamex86=" + value + "\r\n";
        }
        // Each printer's data file lies in the simulated C:\Drivers folder under the printer's
        // name, so printers in one test do not share a file.
        const std::u16string data_file = u"C:\\Drivers\\" + name + u".INI";
        write_file(data_file, text);
        spoolctl::add_printer({name, driver, port, driver_folder() + u"\\VNDRV.DLL", data_file});
    }

    // Copies the device's fixed printer_info array so it can be compared as a whole.
    Bytes printer_info() const { return {std::begin(m_device->m_printer_info), std::end(m_device->m_printer_info)}; }
    void expect_no_information() const {
        // Both the valid flag and every byte must be cleared, so that a failed query cannot leave
        // an earlier answer visible.
        EXPECT_EQ(m_device->m_printer_info_valid, 0);
        EXPECT_EQ(printer_info(), Bytes(RASTER_Driver::printer_info_size, 0));
    }
    // No library loaded, channel or printer handle open, entry point resolved.
    static void expect_nothing_left_open() {
        // Any module still loaded from the driver folder, any open channel or spooler handle, or
        // any entry point not cleared fails the test.
        EXPECT_EQ(printer_sim::modules_loaded(), 0);
        EXPECT_EQ(printer_sim::records().channels_open(), 0);
        EXPECT_EQ(spoolctl::open_handles(), 0);
        for (const auto& module : winctl::loaded_modules()) {
            EXPECT_EQ(module.windows_path.find(driver_folder()), std::u16string::npos);
        }
        const Link_Functions& f = g_link_functions;
        EXPECT_TRUE(f.ZCInitialize == nullptr && f.ZCRelease == nullptr && f.ZCGetDeviceID == nullptr &&
                    f.ZCGetAvailableChannel == nullptr && f.ZCOpenChannel == nullptr && f.ZCCloseChannel == nullptr &&
                    f.ZCSend == nullptr && f.ZCReceive == nullptr && f.ZCGetStatus == nullptr);
    }

    std::unique_ptr<RASTER_Driver> m_device;
};

// ---------------------------------------------------------------- the answer

struct Answer_Case {
    const char* title;
    // An answer from the simulated printer, whether query_printer_info keeps it, and the payload
    // it must then keep.
    Bytes answer;  // what the printer sends on the raw channel
    bool kept;
    Bytes payload;  // of a kept answer
};
void PrintTo(const Answer_Case& c, std::ostream* os) { *os << c.title; }

// accepted builds a well-formed frame around the payload and expects it kept; rejected expects the
// given bytes to leave no information.
Answer_Case accepted(const char* title, const Bytes& payload) { return {title, status_answer(payload), true, payload}; }
Answer_Case rejected(const char* title, Bytes answer) { return {title, std::move(answer), false, {}}; }
Bytes with_byte(Bytes bytes, std::size_t offset, std::uint8_t value) {
    // at() throws for an offset past the frame instead of writing outside the vector.
    bytes.at(offset) = value;
    return bytes;
}
Bytes cut(Bytes bytes, std::size_t count) {
    bytes.resize(count);
    return bytes;
}
Bytes followed_by(Bytes bytes, const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

class Answer_Cases : public Printer_Status, public ::testing::WithParamInterface<Answer_Case> {};

TEST_P(Answer_Cases, OnlyAWholeWellFormedAnswerIsKept) {
    const Answer_Case& c = GetParam();
    install_printer(u"Plotter", printer_driver, u"USB001");
    // The scripted answer is what the simulated printer returns to the status request on the raw
    // channel.
    printer_sim::script().answer = c.answer;

    m_device->query_printer_info();

    EXPECT_EQ(m_device->m_printer_info_valid, c.kept ? 1 : 0);
    EXPECT_EQ(printer_info(), c.kept ? kept_information(c.payload) : Bytes(RASTER_Driver::printer_info_size, 0));
    // The first thing sent, kept or not, must be the status request itself.
    EXPECT_EQ(printer_sim::records().sent.at(0),
              Bytes(printer_sim::status_request.begin(), printer_sim::status_request.end()));
    expect_nothing_left_open();
}

const Bytes payload5 = {0x00, 0x11, 0x22, 0x33, 0x44};

// The offsets show the frame layout. A 12-byte prefix is followed by the length L in bytes 12 and
// 13 and the payload from byte 14. Then ';' sits at 14+L and a form feed at 15+L, 16+L bytes in
// all. Against the 256-byte reply buffer, L 240 fills it exactly and L 241 overflows. The length
// field must match where the trailer lies. Bytes after the trailer are ignored.
INSTANTIATE_TEST_SUITE_P(
    Answers, Answer_Cases,
    ::testing::Values(accepted("L 5: four bytes after the first", payload5), accepted("L 1: empty information", {0x7F}),
                      accepted("L 200 with its trailer at 214", counting_payload(200)),
                      accepted("L 240 fills the buffer", counting_payload(240)),
                      Answer_Case{"bytes after the trailer are ignored",
                                  followed_by(status_answer(payload5), {0x01, 0x02}), true, payload5},
                      // No first byte to leave out: no answer.
                      rejected("L 0", status_answer({})),
                      rejected("L 241 leaves no room for the trailer", status_answer(counting_payload(241))),
                      rejected("prefix differs in its first byte", with_byte(status_answer(payload5), 0, '#')),
                      rejected("prefix differs in its last byte", with_byte(status_answer(payload5), 11, ';')),
                      rejected("trailer without semicolon", with_byte(status_answer(payload5), 19, 0x00)),
                      rejected("trailer without form feed", with_byte(status_answer(payload5), 20, 0x0D)),
                      rejected("length field beyond the trailer", status_answer(payload5, 6)),
                      rejected("length field before the trailer", status_answer(payload5, 4)),
                      rejected("fewer bytes than 16 plus L", cut(status_answer(counting_payload(100)), 20)),
                      rejected("trailer cut off", cut(status_answer(payload5), 20)),
                      rejected("shorter than the frame", cut(status_answer(payload5), 13))),
    [](const auto& info) { return case_name(info.param.title); });

// Only an SNMP channel is offered, and the request goes to a local responder. Exactly one request
// arrives, only the SNMP channel type is opened, and the answer is kept as it would be on the raw
// channel.
TEST_F(Printer_Status, AnswerOverSnmpIsKept) {
    install_printer(u"Plotter", printer_driver, u"IP_192.0.2.7");
    use_definition(plotter_model, u"IP_192.0.2.7");
    printer_sim::script().channels = {{printer_sim::channel_type_snmp, 1}};
    printer_sim::Snmp_Responder agent(status_answer(payload5));
    // Points the simulated library at the responder's port; the test stops if that fails.
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));

    m_device->query_printer_info();

    EXPECT_EQ(m_device->m_printer_info_valid, 1);
    EXPECT_EQ(printer_info(), kept_information(payload5));
    EXPECT_EQ(agent.requests().size(), 1u);
    EXPECT_EQ(printer_sim::records().open_types, std::vector<std::int32_t>{printer_sim::channel_type_snmp});
    expect_nothing_left_open();
}

// An L 0 answer is refused over SNMP just as on the raw channel, even with a USB port in the
// definition.
TEST_F(Printer_Status, MalformedAnswerOverSnmpIsNotKept) {
    install_printer(u"Plotter", printer_driver, u"USB001");
    printer_sim::script().channels = {{printer_sim::channel_type_snmp, 1}};
    printer_sim::Snmp_Responder agent(status_answer({}));
    ASSERT_TRUE(printer_sim::set_snmp_target("127.0.0.1", agent.port()));

    m_device->query_printer_info();

    expect_no_information();
    expect_nothing_left_open();
}

// ---------------------------------------------------------------- the printer asked

struct Printer {
    std::u16string name;
    std::u16string driver;
    std::u16string port;
};

// A selection case: the printers installed in order, the definition's model and port, and the
// printer name expected to reach the library first, or empty when no printer may be asked.
struct Selection_Case {
    const char* title;
    std::vector<Printer> printers;
    std::u16string model;
    std::u16string port;
    std::string asked;  // the printer whose channel is opened; empty: none
};
void PrintTo(const Selection_Case& c, std::ostream* os) { *os << c.title; }

class Selection_Cases : public Printer_Status, public ::testing::WithParamInterface<Selection_Case> {};

TEST_P(Selection_Cases, AsksTheFirstPrinterOfTheDriverOnThePort) {
    const Selection_Case& c = GetParam();
    for (const Printer& printer : c.printers) install_printer(printer.name, printer.driver, printer.port);
    // The definition's port serves as the port text of the search, and its model, once trimmed,
    // serves as the driver name.
    use_definition(c.model, c.port);

    m_device->query_printer_info();

    const auto& seen = printer_sim::records();
    if (c.asked.empty()) {
        // With no matching printer, the library is never loaded, no name reaches it, and no
        // information is kept.
        EXPECT_EQ(seen.module_loads, 0);
        EXPECT_TRUE(seen.printer_names.empty());
        expect_no_information();
    } else {
        ASSERT_FALSE(seen.printer_names.empty());
        // printer_names records the printer names the simulated library was given; the first one
        // is the printer whose channel is opened.
        EXPECT_EQ(seen.printer_names.front(), c.asked);
        EXPECT_EQ(m_device->m_printer_info_valid, 1);
    }
    expect_nothing_left_open();
}

const std::vector<Printer> two_plotters = {{u"Plotter USB", printer_driver, u"USB001"},
                                           {u"Plotter Net", printer_driver, u"IP_192.0.2.7"}};

// The port text is matched case-sensitively anywhere inside the port name, and an empty one picks
// the first printer of the driver. The driver must equal the trimmed model exactly, so a driver
// still ending in " HDI" is not found. Names go through code page 1252. A 300-character model,
// beyond 255 bytes, finds no printer.
INSTANTIATE_TEST_SUITE_P(
    Printers, Selection_Cases,
    ::testing::Values(
        Selection_Case{"port text picks the second", two_plotters, plotter_model, u"IP_192", "Plotter Net"},
        Selection_Case{"port text inside the port name", two_plotters, plotter_model, u"192.0.2", "Plotter Net"},
        Selection_Case{"empty port text picks the first", two_plotters, plotter_model, u"", "Plotter USB"},
        Selection_Case{"port text compared with case", two_plotters, plotter_model, u"usb", ""},
        Selection_Case{"other drivers are passed over",
                       {{u"Office", u"Office Laser", u"USB001"}, {u"Plotter", printer_driver, u"USB001"}},
                       plotter_model,
                       u"USB001",
                       "Plotter"},
        Selection_Case{
            "no printer of the model", {{u"Office", u"Office Laser", u"USB001"}}, plotter_model, u"USB001", ""},
        Selection_Case{"the driver name is the trimmed model",
                       {{u"Plotter", u"VANTO RMK42K62 HDI", u"USB001"}},
                       plotter_model,
                       u"USB001",
                       ""},
        Selection_Case{"names in code page 1252",
                       {{u"Traceur \u00E9tage", u"VANTO RMK42K62 \u00C9", u"USB001"}},
                       u"VANTO RMK42K62 \u00C9 HDI",
                       u"USB001",
                       "Traceur \xE9tage"},
        Selection_Case{"model beyond 255 bytes",
                       {{u"Plotter", printer_driver, u"USB001"}},
                       std::u16string(300, u'V'),
                       u"USB001",
                       ""}),
    [](const auto& info) { return case_name(info.param.title); });

// ---------------------------------------------------------------- model and port

struct Names_Case {
    const char* title;
    std::u16string model_name;
    std::u16string model;
};
void PrintTo(const Names_Case& c, std::ostream* os) { *os << c.title; }

class Names_Cases : public Printer_Status, public ::testing::WithParamInterface<Names_Case> {};

// read_printer_names overwrites both stale values: the model with the trimmed model name, and the
// port as the definition gives it.
TEST_P(Names_Cases, ModelLosesTrailingBlanksAndLettersOfHdi) {
    use_definition(GetParam().model_name, u"USB002");
    std::u16string model = u"stale";
    std::u16string port = u"stale";

    m_device->read_printer_names(model, port);

    EXPECT_EQ(winctl::u8(model), winctl::u8(GetParam().model));
    EXPECT_EQ(port, u"USB002");
}

INSTANTIATE_TEST_SUITE_P(
    Models, Names_Cases,
    ::testing::Values(Names_Case{"blank and HDI", u"VANTO RMK42K62 HDI", u"VANTO RMK42K62"},
                      Names_Case{"HD", u"RMK42K62 HD", u"RMK42K62"},
                      Names_Case{"letters in any order", u"RMK42K62 IDH", u"RMK42K62"},
                      Names_Case{"blank after other letters of the set", u"RMK42K62 IH D ", u"RMK42K62"},
                      Names_Case{"letters without a blank", u"RMK42K62HDI", u"RMK42K62"},
                      Names_Case{"inner letters stay", u"HD RMK42K62", u"HD RMK42K62"},
                      Names_Case{"small letters stay", u"RMK42K62 hdi", u"RMK42K62 hdi"},
                      Names_Case{"only letters of the set", u"HDI HDI", u""},
                      Names_Case{"nothing to trim", u"RMK42K62", u"RMK42K62"}, Names_Case{"empty", u"", u""}),
    [](const auto& info) { return case_name(info.param.title); });

TEST_F(Printer_Status, MissingPartsGiveEmptyNames) {
    // Without meta_capabilities the model is empty but the port is still read. Without
    // plotter_configuration or io_configuration the port is empty and the model is still read.
    for (const char* part : {"meta_capabilities", "plotter_configuration", "io_configuration"}) {
        SCOPED_TRACE(part);
        hostctl::Definition_Builder builder;
        builder.model_name(plotter_model).port(u"USB001").without(part);
        delete m_device->m_plotter_definition;
        m_device->m_plotter_definition = builder.build();
        std::u16string model;
        std::u16string port;

        m_device->read_printer_names(model, port);

        const bool model_missing = std::string(part) == "meta_capabilities";
        EXPECT_EQ(model, model_missing ? u"" : u"VANTO RMK42K62");
        EXPECT_EQ(port, model_missing ? u"USB001" : u"");
    }
    // With no definition at all, both names come back empty, replacing the stale values.
    delete m_device->m_plotter_definition;
    m_device->m_plotter_definition = nullptr;
    std::u16string model = u"stale";
    std::u16string port = u"stale";
    m_device->read_printer_names(model, port);
    EXPECT_EQ(model, u"");
    EXPECT_EQ(port, u"");
}

// ---------------------------------------------------------------- failures

// A step of the exchange that fails.
struct Failure_Case {
    // A failing step: the library the data file names (none: no key), a change to the simulated
    // printer's script, and whether a channel gets opened before the failure and so must be
    // closed.
    const char* title;
    std::optional<std::u16string> library = library_file();  // named by the driver data file
    void (*script)(printer_sim::Script&) = nullptr;
    bool channel_opened = false;
};
void PrintTo(const Failure_Case& c, std::ostream* os) { *os << c.title; }

class Failure_Cases : public Printer_Status, public ::testing::WithParamInterface<Failure_Case> {};

TEST_P(Failure_Cases, LeaveNoInformationAndNothingOpen) {
    const Failure_Case& c = GetParam();
    // A good answer first, which the failing query must not leave behind.
    install_printer(u"Plotter", printer_driver, u"USB001");
    // A first, successful query fills the information. The spooler and simulated printer are then
    // reset and the printer reinstalled, so the failing query starts with kept information it must
    // clear.
    m_device->query_printer_info();
    ASSERT_EQ(m_device->m_printer_info_valid, 1);
    spoolctl::reset();
    printer_sim::reset();
    install_printer(u"Plotter", printer_driver, u"USB001", c.library);
    if (c.script != nullptr) c.script(printer_sim::script());

    m_device->query_printer_info();

    expect_no_information();
    expect_nothing_left_open();
    const auto& seen = printer_sim::records();
    // A channel that was opened must be closed exactly once, and every module load must be matched
    // by an unload.
    EXPECT_EQ(seen.channels_opened, c.channel_opened ? 1 : 0);
    EXPECT_EQ(seen.close_calls, c.channel_opened ? 1 : 0);
    EXPECT_EQ(seen.module_loads, seen.module_unloads);
}

// A missing library, a missing file, a missing entry point, a nonzero initialisation result, a
// failed channel list query and a failed open all fail before any channel opens. A send of only 3
// bytes, a send error and no answer in time fail with a channel open.
INSTANTIATE_TEST_SUITE_P(
    Steps, Failure_Cases,
    ::testing::Values(
        Failure_Case{"no library named", std::nullopt}, Failure_Case{"library file missing", u"VZCOMMXX.DLL"},
        Failure_Case{"library without ZCGetStatus", library_file("ZCGetStatus")},
        Failure_Case{"library without ZCReceive", library_file("ZCReceive")},
        Failure_Case{"library not ready", library_file(), [](printer_sim::Script& s) { s.initialize_result = 3; }},
        Failure_Case{"channel list not given", library_file(),
                     [](printer_sim::Script& s) { s.list_query_result = printer_sim::result_failed; }},
        Failure_Case{"channel not opened", library_file(), [](printer_sim::Script& s) { s.open_result = 0; }},
        Failure_Case{"empty channel list and no channel", library_file(),
                     [](printer_sim::Script& s) {
                         s.channels.clear();
                         s.open_result = 0;
                     }},
        Failure_Case{"request sent in part", library_file(), [](printer_sim::Script& s) { s.send_result = 3; }, true},
        Failure_Case{"send error", library_file(), [](printer_sim::Script& s) { s.send_result = -7; }, true},
        Failure_Case{"no answer in time", library_file(),
                     [](printer_sim::Script& s) { s.receive_query_result = printer_sim::result_no_answer; }, true}),
    [](const auto& info) { return case_name(info.param.title); });

// With no printer installed, the query stops before the library's file is even tried.
TEST_F(Printer_Status, NoPrinterLoadsNoLibrary) {
    m_device->query_printer_info();

    expect_no_information();
    EXPECT_EQ(printer_sim::records().module_loads, 0);
    EXPECT_EQ(winctl::load_counts(driver_folder() + u"\\" + library_file()).attempts, 0u);
    expect_nothing_left_open();
}

}  // namespace
