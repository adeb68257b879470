// The plot file reader: a complete file read with its defaults, every kind of
// bad file refused with one message naming its field, the limits, and inputs
// cut anywhere refused without harm.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "pixel_rows.h"
#include "plot_file.h"

namespace {

using cadhost::plot::read_plot_file;
using Json = nlohmann::ordered_json;

// A small plot file that uses every kind of call.
const char* const valid_plot = R"({
  "format": "cadhost plot",
  "version": 1,
  "plugin": {"language": "en"},
  "media": {
    "name": "A4_Auto_Sheet_Feeder",
    "printable_area": {"x0": 0, "x1": 210, "y0": 0, "y1": 297},
    "paper_source": "P2"
  },
  "pictures": {
    "logo": {"width": 4, "height": 4, "pattern": {"name": "checker", "cell": 2, "values": ["#000000", "#FFFFFF"]}}
  },
  "pages": [{"calls": [
    {"call": "clear"},
    {"call": "dots", "color": "#FF0000", "points": [[1, 2]]},
    {"call": "triangle_strip", "color": "#00FF00", "width": 0.5, "points": [[0, 0], [10, 0], [0, 10]]},
    {"call": "image", "pixel_bits": 8, "at": [5, 5], "width": 2, "height": 1, "pixels": [1, 2]},
    {"call": "strip_image", "at": [0, 100], "picture": "logo"}
  ]}]
})";

// Parses the text anew on each call, so each case edits its own copy; ordered_json keeps the
// members in file order.
Json valid() { return Json::parse(valid_plot); }

// The bad-file cases show what a default context stands for: it refuses a plot for host 14 with
// "this is cadhost15" and one for 32-bit plug-ins as a 64-bit host. A plot that reads gives
// "(read)".
std::string refusal_of(const std::string& text, const cadhost::plot::Reader_Context& context = {}) {
    const cadhost::plot::Read_Result result = read_plot_file(text, context);
    return result.ok() ? std::string("(read)") : result.refusal.text();
}

// A change of the valid file: the value at a JSON pointer replaced (or added)
// by the text given, as written (so that numbers reach the reader in their
// own form), or removed when `remove` is set.
struct Change {
    // A JSON pointer into the valid file, such as "/pages/0/calls/2/width".
    const char* pointer;
    // Goes into the file text verbatim, so 1e400 or a 30-digit integer reaches the reader as
    // written; cases that remove give "".
    const char* value;  // JSON text
    bool remove = false;
};

// The changes are applied in order to one copy of the valid file; expected is the whole refusal
// text.
struct Bad_File {
    const char* title;
    std::vector<Change> changes;
    std::string expected;
};

// Each value is set as a placeholder string, and the dumped text then has that quoted placeholder
// replaced by the value's own text. Setting the value as JSON would have the library parse it:
// numbers beyond a double would not survive, and 1e3 would come back as 1000.0, losing the form
// the reader must judge.
std::string changed(const std::vector<Change>& changes) {
    Json document = valid();
    std::vector<std::pair<std::string, std::string>> values;  // placeholder, text
    for (const Change& change : changes) {
        const Json::json_pointer pointer(change.pointer);
        if (change.remove) {
            // Removal erases the pointer's last part from its parent object; at() throws if the
            // parent is missing, so removals must name members the valid file has.
            document.at(pointer.parent_pointer()).erase(pointer.back());
        } else {
            // The index keeps each placeholder distinct, and the valid file holds no "@value"
            // text, so find lands only on its own placeholder.
            const std::string placeholder = "@value " + std::to_string(values.size()) + "@";
            // A JSON pointer with operator[] creates missing members, so a change may add a field
            // the valid file lacks, such as /plugin/host_version or /faults.
            document[pointer] = placeholder;
            values.emplace_back("\"" + placeholder + "\"", change.value);
        }
    }
    std::string text = document.dump();
    // The replacement takes the placeholder's quotes with it, so the value is no longer a string
    // in the text.
    for (const auto& [placeholder, value] : values) text.replace(text.find(placeholder), placeholder.size(), value);
    return text;
}

// With context {14, 32} and no host_version or width in the file, the plugin takes both from the
// context. Omitted fields get defaults: description kind 1, no roll, rgb with colour value 256,
// 300 dpi, one copy, printer answers on. "#FF0000" gains an opaque alpha, becoming 0xFFFF0000. A
// call's picture name becomes its index in "pictures", here 0.
TEST(PlotFileReader, ReadsACompleteFileWithItsDefaults) {
    const cadhost::plot::Read_Result result = read_plot_file(valid_plot, {14, 32});
    ASSERT_TRUE(result.ok()) << result.refusal.text();
    const cadhost::plot::Plot_File& plot = *result.plot;
    EXPECT_EQ(plot.plugin.language, "en");
    EXPECT_EQ(plot.plugin.host_version, 14);
    EXPECT_EQ(plot.plugin.width, 32);
    // The file has no device field, so model name and port are the reader's defaults.
    EXPECT_EQ(plot.device.model_name, "VANTO RMK42K62 HDI");
    EXPECT_EQ(plot.device.port, "USB001");
    EXPECT_EQ(plot.media.description_name, "A4_Auto_Sheet_Feeder");
    EXPECT_EQ(plot.media.description_kind, 1);
    EXPECT_EQ(plot.media.x1, 210.0);
    EXPECT_EQ(plot.media.paper_source, "P2");
    EXPECT_FALSE(plot.media.roll);
    EXPECT_EQ(plot.resolution.color_system, cadhost::plot::Color_System::rgb);
    EXPECT_EQ(plot.resolution.color_value, 256);
    EXPECT_EQ(plot.resolution.dpi_x, 300.0);
    EXPECT_EQ(plot.copies, 1);
    EXPECT_FALSE(plot.plot_path.has_value());
    EXPECT_FALSE(plot.output.has_value());
    EXPECT_TRUE(plot.windows.printer_answers);
    EXPECT_FALSE(plot.windows.printers.has_value());
    ASSERT_EQ(plot.pages.size(), 1u);
    const auto& calls = plot.pages[0].calls;
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_TRUE(std::holds_alternative<cadhost::plot::Clear_Call>(calls[0]));
    EXPECT_EQ(std::get<cadhost::plot::Dots_Call>(calls[1]).color, 0xFFFF0000u);
    const auto& strip = std::get<cadhost::plot::Triangle_Strip_Call>(calls[2]);
    EXPECT_EQ(strip.width, 0.5);
    ASSERT_EQ(strip.points.size(), 3u);
    EXPECT_EQ(strip.points[1].x, 10);
    const auto& image = std::get<cadhost::plot::Image_Call>(calls[3]);
    // pixel_bits 8 reads as an 8-bit index image whose values are kept as given.
    EXPECT_EQ(image.kind, cadhost::plot::Pixel_Kind::index8);
    EXPECT_EQ(image.pixels.values, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(std::get<cadhost::plot::Strip_Image_Call>(calls[4]).picture, 0u);
    EXPECT_FALSE(plot.faults.cancel_at_row || plot.faults.cancel_in_copy || plot.faults.short_write_at ||
                 plot.faults.engine_failure);
}

// Custom items keep file order and their JSON value's type: true a bool, 1 a 32-bit integer, "x" a
// string. A version of only major and minor gets build 19045. The printer status is read two hex
// digits to a byte, and an engine failure without a number gets number 1. copies is set to 3
// first, as a cancel in copy 3 is refused when the plot makes one copy.
TEST(PlotFileReader, ReadsTypedCustomItemsWindowsAndFaults) {
    Json document = valid();
    document["copies"] = 3;
    document["custom"] = Json::parse(R"({"RASTER_ChangeColor": true, "Device_ID": 1, "Note": "x"})");
    document["windows"] = Json::parse(R"({"user_name": "ana", "version": {"major": 6, "minor": 1},
        "host_program_folder": "D:\\Apps\\Host", "temp_folder": "C:\\Users\\ana\\Temp",
        "printers": [], "printer_status": "00524D"})");
    document["faults"] = Json::parse(R"({"cancel": {"copy": 3}, "short_write_at": 4096,
        "engine_failure": {"call": "InitPage", "code": -5}})");
    const cadhost::plot::Read_Result result = read_plot_file(document.dump());
    ASSERT_TRUE(result.ok()) << result.refusal.text();
    const cadhost::plot::Plot_File& plot = *result.plot;
    ASSERT_EQ(plot.custom.size(), 3u);
    EXPECT_EQ(plot.custom[0].key, "RASTER_ChangeColor");
    EXPECT_EQ(std::get<bool>(plot.custom[0].value), true);
    EXPECT_EQ(std::get<std::int32_t>(plot.custom[1].value), 1);
    EXPECT_EQ(std::get<std::string>(plot.custom[2].value), "x");
    EXPECT_EQ(*plot.windows.user_name, "ana");
    EXPECT_EQ(plot.windows.version->major, 6u);
    EXPECT_EQ(plot.windows.version->build, 19045u);
    EXPECT_EQ(*plot.windows.host_program_folder, "D:\\Apps\\Host");
    EXPECT_EQ(*plot.windows.temp_folder, "C:\\Users\\ana\\Temp");
    EXPECT_TRUE(plot.windows.printers->empty());
    EXPECT_EQ(*plot.windows.printer_status, (std::vector<std::uint8_t>{0x00, 0x52, 0x4D}));
    EXPECT_EQ(*plot.faults.cancel_in_copy, 3);
    EXPECT_EQ(*plot.faults.short_write_at, 4096);
    EXPECT_EQ(plot.faults.engine_failure->call, cadhost::plot::Engine_Call::init_page);
    EXPECT_EQ(plot.faults.engine_failure->number, 1);
    EXPECT_EQ(plot.faults.engine_failure->code, -5);

    // A null printer status reads as the printer not answering, where an absent one, as in the
    // first test, reads as answering.
    document["windows"]["printer_status"] = nullptr;
    const cadhost::plot::Read_Result silent = read_plot_file(document.dump());
    ASSERT_TRUE(silent.ok()) << silent.refusal.text();
    EXPECT_FALSE(silent.plot->windows.printer_answers);
}

// Paths join members with '.', array entries with [n], and a key that is not a plain word with
// ["..."]. An integer past 64 bits or with an exponent shows as the double it reads as (1e+29,
// 1000001.0). One in range but with an exponent or fraction is refused for its form, and one
// beyond a double is quoted as written, cut to 64 characters and "...".
TEST(PlotFileReader, RefusesEachBadFileNamingItsField) {
    // The common start of each refusal of an output outside the current folder; each ends by
    // quoting the path and pointing to --out.
    const std::string outside =
        R"(output: must be a file under the current folder (a relative name without "..", hidden files or folders, )"
        R"(or a trailing "/"), not )";
    // A 1 followed by 400 zeros, beyond the largest double; its refusal quotes only its first 64
    // characters.
    const std::string number_of_401_digits = "1" + std::string(400, '0');
    const Bad_File cases[] = {
        {"missing format", {{"/format", "", true}}, "format: is missing"},
        {"other format", {{"/format", R"("plot")"}}, "format: must be \"cadhost plot\""},
        {"later version", {{"/version", "2"}}, "version: this host reads plot files of version 1"},
        {"version as text", {{"/version", R"("1")"}}, "version: must be an integer from 1 to 2147483647, not a string"},
        {"unknown language",
         {{"/plugin/language", R"("xx")"}},
         "plugin.language: must be one of \"en\", \"fr\", \"ge\", \"it\", \"sp\", \"sc\", \"tc\", \"ko\", not \"xx\""},
        {"other host version",
         {{"/plugin/host_version", "14"}},
         "plugin.host_version: the plot is for host 14; this is cadhost15"},
        {"other width",
         {{"/plugin/width", R"("32")"}},
         "plugin.width: the plot is for 32-bit plug-ins; this host program is 64-bit"},
        {"unknown field", {{"/plugin/colour", "1"}}, "plugin.colour: is not a field this host knows"},
        {"unknown top field", {{"/pagez", "[]"}}, "pagez: is not a field this host knows"},
        {"odd key",
         {{"/custom", R"({"a b": []})"}},
         "custom[\"a b\"]: must be true, false, an integer (a long item) or a string"},
        {"media without name", {{"/media/name", "", true}}, "media.name: is missing"},
        {"empty area", {{"/media/printable_area/x1", "-1"}}, "media.printable_area.x1: must be greater than x0"},
        {"page too wide",
         {{"/media/printable_area/x1", "10000"},
          {"/media/printable_area/y1", "10000"},
          {"/resolution", R"({"dpi": 600})"}},
         "media.printable_area.x1: the page would be 236219 pixels wide; the engine's bands take pages of at most "
         "65535 pixels wide"},
        {"page too large",
         {{"/media/printable_area/x1", "2000"},
          {"/media/printable_area/y1", "10000"},
          {"/resolution", R"({"dpi": 600})"}},
         "media.printable_area: the page would be 47243 x 236219 = 11159694217 pixels; this host plots pages of at "
         "most 2147483648 pixels"},
        {"dpi pair of three",
         {{"/resolution", R"({"dpi": [300, 300, 300]})"}},
         "resolution.dpi: holds 3 entries; at most 2 are allowed"},
        {"colour system",
         {{"/resolution", R"({"color_system": "cmyk"})"}},
         "resolution.color_system: must be one of \"index\", \"rgb\", \"bitonal\", not \"cmyk\""},
        {"no copies", {{"/copies", "0"}}, "copies: must be an integer from 1 to 999, not 0"},
        {"copies with a fraction",
         {{"/copies", "1.5"}},
         "copies: must be an integer from 1 to 999, not a number with a fraction"},
        {"long out of range",
         {{"/custom", R"({"Device_ID": 4294967296})"}},
         "custom.Device_ID: must be an integer from -2147483648 to 2147483647, not 4294967296"},
        {"no pages", {{"/pages", "[]"}}, "pages: must hold at least one page"},
        {"unknown call",
         {{"/pages/0/calls/0/call", R"("line")"}},
         "pages[0].calls[0].call: must be one of \"clear\", \"dots\", \"triangle_strip\", \"image\", \"strip_image\", "
         "not "
         "\"line\""},
        {"negative width",
         {{"/pages/0/calls/2/width", "-1"}},
         "pages[0].calls[2].width: must be a number from 0 to 1000, not -1"},
        {"width as text",
         {{"/pages/0/calls/2/width", R"("thin")"}},
         "pages[0].calls[2].width: must be a number from 0 to 1000, not a string"},
        {"width on dots", {{"/pages/0/calls/1/width", "1"}}, "pages[0].calls[1].width: is not a field this host knows"},
        {"named colour",
         {{"/pages/0/calls/1/color", R"("red")"}},
         "pages[0].calls[1].color: must be a colour \"#RRGGBB\" or \"#AARRGGBB\", not \"red\""},
        {"short point",
         {{"/pages/0/calls/1/points/0", "[1]"}},
         "pages[0].calls[1].points[0]: must be a point [x, y], not a list of 1"},
        {"far point",
         {{"/pages/0/calls/1/points/0/1", "2000000"}},
         "pages[0].calls[1].points[0][1]: must be an integer from -1000000 to 1000000, not 2000000"},
        {"no points", {{"/pages/0/calls/2/points", "[]"}}, "pages[0].calls[2].points: must hold at least one point"},
        {"pixel count",
         {{"/pages/0/calls/3/pixels", "[1]"}},
         "pages[0].calls[3].pixels: holds 1 values; a 2 x 1 image needs 2"},
        {"too many pixels",
         {{"/pages/0/calls/3/pixels", "[1, 2, 3]"}},
         "pages[0].calls[3].pixels: holds 3 entries; at most 2 are allowed"},
        {"index too large",
         {{"/pages/0/calls/3/pixels/1", "256"}},
         "pages[0].calls[3].pixels[1]: must be an integer from 0 to 255, not 256"},
        {"pixel bits",
         {{"/pages/0/calls/3/pixel_bits", "16"}},
         "pages[0].calls[3].pixel_bits: must be 1, 8 or 32, not 16"},
        {"wide image",
         {{"/pages/0/calls/3/width", "65536"}},
         "pages[0].calls[3].width: must be an integer from 1 to 65535, not 65536"},
        {"large image",
         {{"/pages/0/calls/3/width", "5000"}, {"/pages/0/calls/3/height", "5000"}},
         "pages[0].calls[3].width: the image would have 25000000 pixels; at most 16777216 are allowed"},
        {"pixels and pattern",
         {{"/pages/0/calls/3/pattern", R"({"name": "bands", "values": [1]})"}},
         "pages[0].calls[3]: must give either \"pixels\" or \"pattern\""},
        {"checker of three",
         {{"/pages/0/calls/3/pixels", "", true},
          {"/pages/0/calls/3/pattern", R"({"name": "checker", "values": [1, 2, 3]})"}},
         "pages[0].calls[3].pattern.values: must hold exactly 2 values for this pattern"},
        {"palette on a 32-bit image",
         {{"/pages/0/calls/3/pixel_bits", "32"},
          {"/pages/0/calls/3/pixels", R"(["#000000", "#FFFFFF"])"},
          {"/pages/0/calls/3/palette", "[]"}},
         "pages[0].calls[3].palette: belongs to 8-bit images only"},
        {"missing picture",
         {{"/pages/0/calls/4/picture", R"("nope")"}},
         "pages[0].calls[4].picture: there is no picture named \"nope\" in \"pictures\""},
        {"picture without size", {{"/pictures/logo/width", "", true}}, "pictures.logo.width: is missing"},
        {"cancel of nothing", {{"/faults", R"({"cancel": {}})"}}, "faults.cancel: must name either a row or a copy"},
        {"cancel of row and copy",
         {{"/faults", R"({"cancel": {"row": 1, "copy": 2}})"}},
         "faults.cancel: must name either a row or a copy"},
        {"cancel of a copy not made",
         {{"/faults", R"({"cancel": {"copy": 3}})"}},
         "faults.cancel.copy: the plot makes 1 copy"},
        {"engine success as failure",
         {{"/faults", R"({"engine_failure": {"call": "BandOut", "code": 0}})"}},
         "faults.engine_failure.code: must not be 0 (0 is the engine's success)"},
        {"engine call",
         {{"/faults", R"({"engine_failure": {"call": "ResetJob", "code": -2}})"}},
         "faults.engine_failure.call: must be one of \"InitJob\", \"InitPage\", \"BandOut\", \"TerminatePageEx\", "
         "\"DestroyJob\", not \"ResetJob\""},
        {"printer status digits",
         {{"/windows", R"({"printer_status": "0G"})"}},
         "windows.printer_status: must be hexadecimal digits only"},
        {"host folder",
         {{"/windows", R"({"host_program_folder": "/usr/bin"})"}},
         "windows.host_program_folder: must be a Windows folder such as \"C:\\\\Program Files\\\\CAD Host\""},
        {"temporary folder",
         {{"/windows", R"({"temp_folder": "tmp"})"}},
         "windows.temp_folder: must be a Windows folder such as \"C:\\\\Temp\""},
        {"output going up", {{"/output", R"("../victim.txt")"}}, outside + R"("../victim.txt"; --out takes any path)"},
        {"output down and up",
         {{"/output", R"("prints/../../victim.txt")"}},
         outside + R"("prints/../../victim.txt"; --out takes any path)"},
        {"absolute output",
         {{"/output", R"("/tmp/victim.txt")"}},
         outside + R"("/tmp/victim.txt"; --out takes any path)"},
        {"plot path on the whole machine",
         {{"/plot_path", R"("Z:\\home\\CADUser\\victim.txt")"}},
         R"(plot_path: must be on a drive of the staged tree (A: to Y:), not "Z:\\home\\CADUser\\victim.txt": )"
         "drive Z: is the whole machine; --out takes any path"},
        {"plot folder on the whole machine",
         {{"/plot_path", R"("z:\\tmp\\")"}},
         R"(plot_path: must be on a drive of the staged tree (A: to Y:), not "z:\\tmp\\": drive Z: is the whole )"
         "machine; --out takes any path"},
        {"hidden output", {{"/output", R"(".profile")"}}, outside + R"(".profile"; --out takes any path)"},
        {"output in a hidden folder",
         {{"/output", R"("./.ssh/authorized_keys")"}},
         outside + R"("./.ssh/authorized_keys"; --out takes any path)"},
        {"output naming a folder", {{"/output", R"("prints/")"}}, outside + R"("prints/"; --out takes any path)"},
        {"output of the current folder",
         {{"/output", R"("prints/.")"}},
         outside + R"("prints/."; --out takes any path)"},
        {"output to standard output", {{"/output", R"("-")"}}, outside + R"("-"; --out takes any path)"},
        {"empty output", {{"/output", R"("")"}}, "output: must not be empty"},
        {"output with a NUL", {{"/output", R"("out\u0000.prn")"}}, "output: must not contain a NUL character"},
        // Integers out of range in every form: beyond 64 bits (which JSON
        // readers keep as doubles), with exponents, and beyond a double.
        {"coordinate of 30 digits",
         {{"/pages/0/calls/1/points/0/0", "123456789012345678901234567890"}},
         "pages[0].calls[1].points[0][0]: must be an integer from -1000000 to 1000000, not 1.2345678901234568e+29"},
        {"negative coordinate of 30 digits",
         {{"/pages/0/calls/1/points/0/1", "-123456789012345678901234567890"}},
         "pages[0].calls[1].points[0][1]: must be an integer from -1000000 to 1000000, not -1.2345678901234568e+29"},
        {"coordinate with a large exponent",
         {{"/pages/0/calls/2/points/1/0", "1e30"}},
         "pages[0].calls[2].points[1][0]: must be an integer from -1000000 to 1000000, not 1e+30"},
        {"negative coordinate with a large exponent",
         {{"/pages/0/calls/4/at/1", "-2.5E+20"}},
         "pages[0].calls[4].at[1]: must be an integer from -1000000 to 1000000, not -2.5e+20"},
        {"coordinate just past the range with an exponent",
         {{"/pages/0/calls/1/points/0/0", "1.000001e6"}},
         "pages[0].calls[1].points[0][0]: must be an integer from -1000000 to 1000000, not 1000001.0"},
        {"coordinate beyond a double",
         {{"/pages/0/calls/1/points/0/0", "1e400"}},
         "pages[0].calls[1].points[0][0]: is out of range: 1e400 is too large a number to read"},
        {"negative coordinate beyond a double",
         {{"/pages/0/calls/2/points/2/1", "-1e999"}},
         "pages[0].calls[2].points[2][1]: is out of range: -1e999 is too large a number to read"},
        {"coordinate with an exponent in range",
         {{"/pages/0/calls/1/points/0/0", "1e3"}},
         "pages[0].calls[1].points[0][0]: must be written as an integer (without a fraction or an exponent), not "
         "1000.0"},
        {"coordinate with a fraction",
         {{"/pages/0/calls/1/points/0/0", "0.5"}},
         "pages[0].calls[1].points[0][0]: must be an integer from -1000000 to 1000000, not a number with a fraction"},
        {"coordinate beyond a double, shown cut",
         {{"/pages/0/calls/1/points/0/0", number_of_401_digits.c_str()}},
         "pages[0].calls[1].points[0][0]: is out of range: 1" + std::string(63, '0') +
             "... is too large a number to read"},
        {"image side of 20 digits",
         {{"/pages/0/calls/3/height", "99999999999999999999"}},
         "pages[0].calls[3].height: must be an integer from 1 to 65535, not 1e+20"},
        {"image side with an exponent",
         {{"/pages/0/calls/3/width", "7e4"}},
         "pages[0].calls[3].width: must be an integer from 1 to 65535, not 70000.0"},
        {"palette index of 2^64",
         {{"/pages/0/calls/3/pixels/0", "18446744073709551616"}},
         "pages[0].calls[3].pixels[0]: must be an integer from 0 to 255, not 1.8446744073709552e+19"},
        {"pattern cell of 30 digits",
         {{"/pictures/logo/pattern/cell", "999999999999999999999999999999"}},
         "pictures.logo.pattern.cell: must be an integer from 1 to 4096, not 1e+30"},
        {"pixel bits of 30 digits",
         {{"/pages/0/calls/3/pixel_bits", "800000000000000000000000000000"}},
         "pages[0].calls[3].pixel_bits: must be 1, 8 or 32, not 8e+29"},
        {"version below 64 bits",
         {{"/version", "-9223372036854775809"}},
         "version: must be an integer from 1 to 2147483647, not -9.223372036854776e+18"},
        {"media kind of 30 digits",
         {{"/media/description", R"({"kind": 100000000000000000000000000000})"}},
         "media.description.kind: must be an integer from 0 to 255, not 1e+29"},
        {"colour value of 30 digits",
         {{"/resolution", R"({"color_value": -123456789012345678901234567890})"}},
         "resolution.color_value: must be an integer from -16777216 to 16777216, not -1.2345678901234568e+29"},
        {"dpi beyond a double",
         {{"/resolution", R"({"dpi": [300, 1E+400]})"}},
         "resolution.dpi[1]: is out of range: 1E+400 is too large a number to read"},
        {"custom colour of 30 digits",
         {{"/custom", R"({"RASTER_RGB_Back_Color": 123456789012345678901234567890})"}},
         "custom.RASTER_RGB_Back_Color: must be an integer from -2147483648 to 2147483647, not "
         "1.2345678901234568e+29"},
        {"negative custom colour with an exponent",
         {{"/custom", R"({"RASTER_RGB_Back_Color": -3e9})"}},
         "custom.RASTER_RGB_Back_Color: must be an integer from -2147483648 to 2147483647, not -3000000000.0"},
        {"custom colour with an exponent in range",
         {{"/custom", R"({"RASTER_RGB_Back_Color": 1.6777215e7})"}},
         "custom.RASTER_RGB_Back_Color: must be written as an integer (without a fraction or an exponent), not "
         "16777215.0"},
        {"custom item with a fraction",
         {{"/custom", R"({"RASTER_Gamma": 2.2})"}},
         "custom.RASTER_Gamma: must be true, false, an integer (a long item) or a string"},
        {"Windows build of 30 digits",
         {{"/windows", R"({"version": {"build": 123456789012345678901234567890}})"}},
         "windows.version.build: must be an integer from 0 to 1000000, not 1.2345678901234568e+29"},
        {"short write beyond 2^40 with an exponent",
         {{"/faults", R"({"short_write_at": 1e13})"}},
         "faults.short_write_at: must be an integer from 0 to 1099511627776, not 10000000000000.0"},
        {"cancel row of 30 digits",
         {{"/faults", R"({"cancel": {"row": 123456789012345678901234567890}})"}},
         "faults.cancel.row: must be an integer from 0 to 1000000, not 1.2345678901234568e+29"},
        {"engine failure code of 20 digits",
         {{"/faults", R"({"engine_failure": {"call": "BandOut", "code": -99999999999999999999}})"}},
         "faults.engine_failure.code: must be an integer from -2147483648 to 2147483647, not -1e+20"},
        {"printer without name",
         {{"/windows", R"({"printers": [{"driver_name": "d", "port": "", "driver_path": "", "data_file": ""}]})"}},
         "windows.printers[0].name: is missing"},
    };
    // Each case changes a fresh copy of the valid file, so no case carries a change into the next.
    for (const Bad_File& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(refusal_of(changed(c.changes)), c.expected);
    }
}

// JSON that is not an object, or an object naming a member twice at any depth, gets its own
// refusal. Text that is not JSON is refused with a parse error, of which only the start, up to the
// line, is checked.
TEST(PlotFileReader, RefusesTextThatIsNoPlotDocument) {
    EXPECT_EQ(refusal_of("[1, 2]"), "the plot file must be an object, not a list");
    EXPECT_EQ(refusal_of(R"({"format": "cadhost plot", "format": "cadhost plot"})"),
              "format: appears twice in its object");
    EXPECT_EQ(refusal_of(R"({"pages": [{"calls": [{"call": "clear", "call": "clear"}]}]})"),
              "pages[0].calls[0].call: appears twice in its object");
    for (const char* text : {"", "plot", "{\"format\": \"cadhost plot\"", "{\"a\": \"\xC3\x28\"}"}) {
        SCOPED_TRACE(text);
        // rfind from position 0 can only match at the start, so this checks the prefix.
        EXPECT_EQ(refusal_of(text).rfind("the plot file is not JSON: parse error at line 1", 0), 0u)
            << refusal_of(text);
    }
}

// The parser ends the text at a NUL byte; the reader reads the whole file.
TEST(PlotFileReader, RefusesAnythingButBlanksAfterTheDocumentAndNulBytesAnywhere) {
    using namespace std::string_literals;
    struct Text_Case {
        const char* title;
        std::string text;
        const char* expected;
    };
    const Text_Case cases[] = {
        {"a NUL and more after a valid file", valid_plot + "\0garbage"s,
         "the plot file holds a NUL byte at line 20, column 2; a plot file is text"},
        {"a NUL at the end", valid_plot + "\n\0"s,
         "the plot file holds a NUL byte at line 21, column 1; a plot file is text"},
        {"a NUL in a string", "{\"format\": \"cadhost\0plot\"}"s,
         "the plot file holds a NUL byte at line 1, column 20; a plot file is text"},
        {"a NUL where a value goes", "{\n  \"format\":\0 1}"s,
         "the plot file holds a NUL byte at line 2, column 12; a plot file is text"},
        {"a word after a valid file", valid_plot + " x"s,
         "the plot file goes on after its document at line 20, column 3; only blanks may follow the document"},
        {"a second document", valid_plot + "\n\t{}"s,
         "the plot file goes on after its document at line 21, column 2; only blanks may follow the document"},
        {"one brace too many", "{}}"s,
         "the plot file goes on after its document at line 1, column 3; only blanks may follow the document"},
        {"a control character", "[1]\x01"s,
         "the plot file goes on after its document at line 1, column 4; only blanks may follow the document"},
        {"blanks after a valid file", valid_plot + " \t\r\n\n  "s, "(read)"},
    };
    for (const Text_Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(refusal_of(c.text), c.expected);
    }
}

// A plot file writes its output under the current folder; these names stay there.
TEST(PlotFileReader, ReadsAnOutputUnderTheCurrentFolder) {
    // Accepted: a leading ./, a . part, .. inside a name, a doubled slash, a name starting with -,
    // a - below a folder, and a backslashed drive path with no / at all. Each is kept exactly as
    // written.
    for (const char* name : {"out.prn", "./out.prn", "prints/./page 1.prn", "a..b.prn", "prints//out.prn", "-out.prn",
                             "prints/-", "C:\\Plots\\out.prn"}) {
        SCOPED_TRACE(name);
        Json document = valid();
        document["output"] = name;
        const cadhost::plot::Read_Result result = read_plot_file(document.dump());
        ASSERT_TRUE(result.ok()) << result.refusal.text();
        EXPECT_EQ(*result.plot->output, name);
    }
}

TEST(PlotFileReader, RefusesDocumentsBeyondItsLimits) {
    // Sixteen levels are read (the refusal then concerns the content), the seventeenth is not.
    std::string deep = R"({"a":)" + std::string(15, '[') + std::string(15, ']') + "}";
    EXPECT_EQ(refusal_of(deep), "format: is missing");
    std::string deeper = R"({"a":)" + std::string(16, '[') + std::string(16, ']') + "}";
    // The refusal names the innermost, seventeenth level: a followed by 15 [0].
    EXPECT_EQ(refusal_of(deeper), "a[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nests deeper than 16 levels");

    // A file of blanks one byte past 16 MiB gets the size refusal, not the one for text that is
    // not JSON.
    EXPECT_EQ(refusal_of(std::string(16 * 1024 * 1024 + 1, ' ')), "the plot file is larger than 16777216 bytes");

    Json many_pages = valid();
    many_pages["pages"] = Json::array();
    // 101 empty pages, one past the 100 allowed.
    for (int i = 0; i < 101; ++i) many_pages["pages"].push_back(Json::parse(R"({"calls": []})"));
    EXPECT_EQ(refusal_of(many_pages.dump()), "pages: holds 101 entries; at most 100 are allowed");

    // Images of 16 777 216 pixels each: four fit the plot, the fifth does not.
    Json images = valid();
    Json& calls = images["pages"][0]["calls"];
    calls = Json::array();
    for (int i = 0; i < 5; ++i) {
        // Each image is 4096 x 4096 = 16777216 pixels, the most one image may have. Four make
        // 67108864, the plot's total, so the fifth, calls[4], is refused.
        calls.push_back(Json::parse(R"({"call": "image", "pixel_bits": 1, "at": [0, 0], "width": 4096,
            "height": 4096, "pattern": {"name": "bands", "values": [0, 1]}})"));
    }
    EXPECT_EQ(refusal_of(images.dump()), "pages[0].calls[4]: brings the plot's images to more than 67108864 pixels");
}

TEST(PlotFileReader, RefusesAnObjectOfMoreThan256MembersAsItIsRead) {
    const auto with_custom_items = [](int count) {
        Json plot = valid();
        Json& custom = plot["custom"];
        custom = Json::object();
        for (int i = 0; i < count; ++i) custom["RASTER_Item" + std::to_string(i)] = i;
        return plot.dump();
    };
    // 256 members are read (and then too many custom items), the 257th is not.
    EXPECT_EQ(refusal_of(with_custom_items(256)), "custom: holds 256 items; at most 128 are allowed");
    // The 257th member is refused while the object is read, before the custom items are counted.
    EXPECT_EQ(refusal_of(with_custom_items(257)), "custom: holds more than 256 members");

    Json page = valid();
    // 300 unknown members on a page: the member limit is met before any unknown field is named.
    for (int i = 0; i < 300; ++i) page["pages"][0]["note" + std::to_string(i)] = i;
    EXPECT_EQ(refusal_of(page.dump()), "pages[0]: holds more than 256 members");

    // A document of a million members is refused at its 257th rather than
    // searched through member by member.
    std::string wide = "{";
    // Written as text: "m0":0, "m1":0 and so on. The top object has no path, so the refusal speaks
    // of the plot file.
    for (int i = 0; i < 1000000; ++i) wide += (i == 0 ? "\"m" : ",\"m") + std::to_string(i) + "\":0";
    wide += "}";
    EXPECT_EQ(refusal_of(wide), "the plot file holds more than 256 members");
}

// Every prefix of the dumped valid file, from empty to one byte short, must be refused with a
// message. Each goes in as a string_view of the text, so the reader is given only the bytes before
// the cut.
TEST(PlotFileReader, RefusesEveryCutOfAValidFileWithoutHarm) {
    const std::string text = valid().dump();
    for (std::size_t length = 0; length < text.size(); ++length) {
        const cadhost::plot::Read_Result result = read_plot_file(std::string_view(text).substr(0, length));
        EXPECT_FALSE(result.ok()) << length;
        EXPECT_FALSE(result.refusal.message.empty()) << length;
    }
}

TEST(PlotFileReader, GeneratesPatternPixels) {
    cadhost::plot::Pixels pixels;
    pixels.width = 5;
    pixels.height = 4;
    pixels.pattern = cadhost::plot::Pattern{cadhost::plot::Pattern_Name::checker, 2, {7, 9}};
    // Checker with cell 2 gives values[(x / 2 + y / 2) % 2]: (2, 2) is 1 + 1, even, so 7; (1, 3)
    // is 0 + 1, so 9.
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 0, 0), 7u);
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 2, 0), 9u);
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 2, 2), 7u);
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 1, 3), 9u);

    pixels.pattern = cadhost::plot::Pattern{cadhost::plot::Pattern_Name::stripes, 1, {1, 2, 3}};
    // Stripes change along x every cell: x 4, cell 1, three values gives 4 % 3 = 1, the value 2.
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 4, 0), 2u);
    pixels.pattern = cadhost::plot::Pattern{cadhost::plot::Pattern_Name::bands, 3, {1, 2}};
    // Bands change along y every cell: with cell 3, rows 0 to 2 take the first value and row 3 the
    // second.
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 4, 2), 1u);
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 0, 3), 2u);

    // Each byte runs from the first value to the second across the width.
    pixels.pattern = cadhost::plot::Pattern{cadhost::plot::Pattern_Name::gradient, 1, {0xFF000000u, 0xFFFF8040u}};
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 0, 0), 0xFF000000u);
    // x 2 of width 5 is halfway: 0xFF x 2 / 4 = 127.5 gives 0x80, 0x80 gives 0x40 and 0x40 gives
    // 0x20; alpha stays 0xFF.
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 2, 1), 0xFF804020u);
    EXPECT_EQ(cadhost::plot::pixel_value(pixels, 4, 3), 0xFFFF8040u);
}

// Rows made a row at a time hold what each pixel's value says, whatever the
// order they are asked in: rows of one kind are worked out once and given
// again, a row of another kind is worked out anew.
TEST(PlotFileReader, GivesPatternRowsInAnyOrder) {
    using cadhost::plot::Pattern;
    using cadhost::plot::Pattern_Name;
    using Rows = std::vector<std::vector<std::uint32_t>>;
    struct Case {
        const char* name;
        // Unset means the image's own values, from explicit_rows.
        std::optional<Pattern> pattern;
        Rows rows;  // rows 0 to 3 of a 5 x 4 image
    };
    const Rows explicit_rows{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}, {16, 17, 18, 19, 20}};
    const Case cases[] = {
        {"checker", Pattern{Pattern_Name::checker, 2, {7, 9}},
         {{7, 7, 9, 9, 7}, {7, 7, 9, 9, 7}, {9, 9, 7, 7, 9}, {9, 9, 7, 7, 9}}},
        {"bands", Pattern{Pattern_Name::bands, 3, {1, 2}}, {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}}},
        {"stripes", Pattern{Pattern_Name::stripes, 1, {1, 2, 3}},
         {{1, 2, 3, 1, 2}, {1, 2, 3, 1, 2}, {1, 2, 3, 1, 2}, {1, 2, 3, 1, 2}}},
        {"gradient", Pattern{Pattern_Name::gradient, 1, {0xFF000000u, 0xFFFF8040u}},
         Rows(4, {0xFF000000u, 0xFF402010u, 0xFF804020u, 0xFFBF6030u, 0xFFFF8040u})},
        {"explicit", std::nullopt, explicit_rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cadhost::plot::Pixels pixels;
        pixels.width = 5;
        pixels.height = 4;
        pixels.pattern = c.pattern;
        if (!c.pattern) {
            // The rows laid end to end are the values in row order, row 0 first.
            for (const auto& row : explicit_rows) pixels.values.insert(pixels.values.end(), row.begin(), row.end());
        }
        cadhost::plot::Pixel_Rows rows(pixels);
        // The order goes back and forth and asks for rows 2, 3 and 0 twice, once right after
        // itself and once after other rows.
        for (const std::int32_t y : {3, 0, 2, 2, 1, 3, 0}) {
            const std::span<const std::uint32_t> row = rows.row(y);
            // Each row is copied and compared before the next is asked for; gradient rows are all
            // alike, as the gradient runs only across.
            EXPECT_EQ(std::vector<std::uint32_t>(row.begin(), row.end()), c.rows[static_cast<std::size_t>(y)]) << y;
        }
    }
}

TEST(PlotFileReader, ReadsTheSamplePlotFiles) {
    for (const char* name : {"sample_page.json", "sample_index_page.json"}) {
        SCOPED_TRACE(name);
        // The folder comes from the CADHOST_SAMPLES_DIR macro; each sample is read whole as bytes.
        std::ifstream file(std::string(CADHOST_SAMPLES_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(file) << "missing sample";
        std::ostringstream text;
        text << file.rdbuf();
        // The same context as the complete-file test, {14, 32}.
        const cadhost::plot::Read_Result result = read_plot_file(text.str(), {14, 32});
        EXPECT_TRUE(result.ok()) << result.refusal.text();
    }
}

}  // namespace
