// get_library_path, load_library and unload_library: locating the library
// through the printer driver's data file, resolving the nine entry points,
// and leaving nothing loaded.
#include <ostream>

#include "link_test_support.h"
#include "spooler_control.h"
#include "win_control.h"

namespace link_test {
namespace {

// A get_library_path case: the driver file path the spooler reports, the driver data file text
// with key placeholders, and the expected path, which is empty when no library is named.
struct Path_Case {
    const char* title;
    std::u16string driver_path;
    std::string data;  // "{key}" and "{other}" stand for this width's and the other width's key
    std::u16string expected;
};

void PrintTo(const Path_Case& c, std::ostream* os) { *os << c.title; }

class Library_Path : public Link_Test, public ::testing::WithParamInterface<Path_Case> {};

// Replaces every {key} and {other} mark with this build's and the other width's key name, so one
// case text serves both widths. After each replacement the search starts again from the beginning.
std::string with_keys(std::string text) {
    for (const auto& [mark, key] : {std::pair{std::string("{key}"), std::string(this_width_key)},
                                    std::pair{std::string("{other}"), std::string(other_width_key)}}) {
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.replace(at, mark.size(), key);
        }
    }
    return text;
}

TEST_P(Library_Path, IsTheDriverFilesFolderFollowedByTheNameInTheDataFile) {
    const Path_Case& c = GetParam();
    // The printer is added directly so the driver path can be anything, whereas install_printer
    // always puts the driver in the library's folder.
    spoolctl::add_printer({u"Plotter", model_u16, usb_port, c.driver_path, write_data_file(with_keys(c.data))});
    Printer_Link link;
    // Both sides are compared as UTF-8 strings, so gtest can print the two paths when they differ.
    EXPECT_EQ(winctl::u8(link.get_library_path("Plotter")), winctl::u8(c.expected));
    EXPECT_EQ(spoolctl::open_handles(), 0);
}

// The expected path is the driver path up to and including its last backslash, followed by this
// width's value from [PrinterDriverData]. If there is no backslash, or one only at the first
// character, the whole driver path is kept. The value is cut to 127 characters, so 140 'L's leave
// 127.
INSTANTIATE_TEST_SUITE_P(
    Cases, Library_Path,
    ::testing::Values(Path_Case{"driver folder and value", u"C:\\Drivers\\x64\\3\\VNDRV.DLL",
                                "[PrinterDriverData]\n{key}=VZ.DLL\n", u"C:\\Drivers\\x64\\3\\VZ.DLL"},
                      Path_Case{"key absent", u"C:\\Drivers\\VNDRV.DLL", "[PrinterDriverData]\nOther=VZ.DLL\n", u""},
                      Path_Case{"only the other width's key", u"C:\\Drivers\\VNDRV.DLL",
                                "[PrinterDriverData]\n{other}=VZ.DLL\n", u""},
                      Path_Case{"key in another section", u"C:\\Drivers\\VNDRV.DLL", "[Settings]\n{key}=VZ.DLL\n", u""},
                      Path_Case{"empty value", u"C:\\Drivers\\VNDRV.DLL", "[PrinterDriverData]\n{key}=\n", u""},
                      Path_Case{"driver path without backslash kept whole", u"VNDRV.DLL",
                                "[PrinterDriverData]\n{key}=VZ.DLL\n", u"VNDRV.DLLVZ.DLL"},
                      Path_Case{"backslash only at the first character", u"\\VNDRV.DLL",
                                "[PrinterDriverData]\n{key}=VZ.DLL\n", u"\\VNDRV.DLLVZ.DLL"},
                      Path_Case{"value cut to 127 characters", u"C:\\D\\VNDRV.DLL",
                                "[PrinterDriverData]\n{key}=" + std::string(140, 'L') + "\n",
                                u"C:\\D\\" + std::u16string(127, u'L')}),
    [](const auto& info) { return case_name(info.param.title); });

// Each of these gives an empty path: an unknown name, a null name, a name invalid in the ANSI code
// page, and a failed driver query. The invalid name fails before any printer is opened. The failed
// query still closes its handle.
TEST_F(Link_Test, NoPathWhenThePrinterCannotBeOpenedOrDescribed) {
    install_printer(u"Plotter", model_u16, usb_port);
    Printer_Link link;
    EXPECT_TRUE(link.get_library_path("Another Plotter").empty());
    EXPECT_TRUE(link.get_library_path(nullptr).empty());

    winctl::set_ansi_code_page(932);
    EXPECT_TRUE(link.get_library_path("Plotter\x81").empty()) << "a lead byte without its trail byte";
    EXPECT_EQ(spoolctl::opens(), 0);

    winctl::set_ansi_code_page(1252);
    spoolctl::fail_call(spoolctl::Call::get_printer_driver, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(link.get_library_path("Plotter").empty());
    EXPECT_EQ(spoolctl::open_handles(), 0);
}

// A full load resolves all nine entry points into g_link_functions and calls the library's
// initialisation once. unload_library then calls release once and frees the module once. It calls
// neither the device id nor the status entry point.
TEST_F(Link_Test, LoadsTheLibraryOfThisWidthAndResolvesEveryEntryPoint) {
    install_printer(u"Plotter", model_u16, usb_port);
    Printer_Link link;
    ASSERT_EQ(link.load_library("Plotter"), 0);
    const Link_Functions& f = g_link_functions;
    EXPECT_TRUE(f.ZCInitialize && f.ZCRelease && f.ZCGetDeviceID && f.ZCGetAvailableChannel && f.ZCOpenChannel &&
                f.ZCCloseChannel && f.ZCSend && f.ZCReceive && f.ZCGetStatus);
    EXPECT_EQ(printer_sim::records().initialize_calls, 1);
    EXPECT_EQ(printer_sim::modules_loaded(), 1);

    link.unload_library();
    EXPECT_EQ(printer_sim::records().release_calls, 1);
    EXPECT_EQ(printer_sim::records().device_id_calls + printer_sim::records().status_calls, 0);
    // load_counts is keyed by the library's Windows path in the driver folder.
    EXPECT_EQ(winctl::load_counts(driver_folder() + u"\\" + library_file()).frees, 1u);
    expect_nothing_left_open();
}

// The printer uses the data file kept beside the library instead of one the test writes, so that
// file must name a library of this width that loads.
TEST_F(Link_Test, TheStagedDriverDataFileNamesTheLibraryOfThisWidth) {
    spoolctl::add_printer(
        {u"Plotter", model_u16, usb_port, driver_folder() + u"\\VNDRV.DLL", driver_folder() + u"\\VNRMK42.INI"});
    Printer_Link link;
    EXPECT_EQ(link.load_library("Plotter"), 0);
    link.unload_library();
    expect_nothing_left_open();
}

// load_library passes on the initialisation's nonzero result, 7 here, and the library still counts
// as loaded, since unload_library must call release once.
TEST_F(Link_Test, LoadAnswersWhatTheLibrarysInitialisationAnswers) {
    install_printer(u"Plotter", model_u16, usb_port);
    printer_sim::script().initialize_result = 7;
    Printer_Link link;
    EXPECT_EQ(link.load_library("Plotter"), 7);
    link.unload_library();
    EXPECT_EQ(printer_sim::records().release_calls, 1);
    expect_nothing_left_open();
}

// Each of these answers -1: a data file without this width's key, a key naming a missing file, an
// uninstalled printer, and a null name. The No Key file still names a library under the other
// width's key. module_loads counts across the whole test, so none of the attempts loaded any
// module.
TEST_F(Link_Test, LoadFailsWithoutALibraryToLoad) {
    install_printer(u"No Key", model_u16, usb_port, Data_File{std::nullopt});
    install_printer(u"No File", model_u16, usb_port, Data_File{u"VZMISSING.DLL"});
    for (const char* printer : {"No Key", "No File", "Not Installed"}) {
        Printer_Link link;
        EXPECT_EQ(link.load_library(printer), -1) << printer;
        link.unload_library();
        expect_nothing_left_open();
    }
    Printer_Link link;
    EXPECT_EQ(link.load_library(nullptr), -1);
    EXPECT_EQ(printer_sim::records().module_loads, 0);
}

class Missing_Entry_Point : public Link_Test, public ::testing::WithParamInterface<const char*> {};

// Each variant library lacks one entry point. load_library answers -1 without calling
// initialisation, but the module stays loaded. unload_library then frees it, and calls release
// only when that entry point exists.
TEST_P(Missing_Entry_Point, RefusesTheLibraryWhichStaysLoadedUntilUnload) {
    const std::string missing = GetParam();
    install_printer(u"Plotter", model_u16, usb_port, Data_File{library_file(missing)});
    Printer_Link link;
    EXPECT_EQ(link.load_library("Plotter"), -1);
    EXPECT_EQ(printer_sim::records().initialize_calls, 0);
    EXPECT_EQ(printer_sim::modules_loaded(), 1);

    link.unload_library();
    EXPECT_EQ(printer_sim::records().release_calls, missing == "ZCRelease" ? 0 : 1);
    expect_nothing_left_open();
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, Missing_Entry_Point,
                         ::testing::Values("ZCInitialize", "ZCRelease", "ZCGetDeviceID", "ZCGetAvailableChannel",
                                           "ZCOpenChannel", "ZCCloseChannel", "ZCSend", "ZCReceive", "ZCGetStatus"),
                         [](const auto& info) { return std::string(info.param); });

// unload_library may run with nothing loaded, and twice in a row. With no library loaded,
// close_channel and open_channel answer -1.
TEST_F(Link_Test, UnloadIsHarmlessWithoutALoadAndTwice) {
    Printer_Link link;
    link.unload_library();
    link.unload_library();
    EXPECT_EQ(link.close_channel(1), -1);
    std::int32_t channel = 0;
    EXPECT_EQ(link.open_channel(&channel), -1);
    expect_nothing_left_open();
}

}  // namespace
}  // namespace link_test
