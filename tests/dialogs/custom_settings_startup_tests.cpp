// Start-up of the custom properties dialog: the working file, the device's
// kind and resolution with its paper and quality lists, the enable rules of
// the conversion switches, a host definition lacking parts, help and the
// dialog palette.
#include <gmock/gmock.h>
#include <win_control.h>
#include <win_display.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "custom_settings_test.h"
#include "dialog_palette.h"

namespace settingstest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int default_file_size = 10563;
const char16_t incorrect_file_message[] = u"The contents of the definition file are incorrect.\nDefaults will be used.";

using Working_File = Custom_Settings_Test;

// With no working file, opening and cancelling still writes the defaults without a message box,
// and the written text must begin with the paper01 entry of dpiSpeed.
TEST_F(Working_File, MissingFileIsCreatedWithTheDefaultsWithoutAMessage) {
    const auto edited = definition(*device());
    // Cancel makes CustomConfigure answer false, so the file is written at start-up and not by OK.
    EXPECT_FALSE(configure(*edited, "snapshot start\ncancel\n"));
    EXPECT_THAT(winctl::message_boxes(), IsEmpty());
    const auto text = working_file_text();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), static_cast<std::size_t>(default_file_size));
    // rfind from position 0 can only match at the very start, so this checks a prefix of the text.
    EXPECT_EQ(text->rfind("<vanto>\n  <dpiSpeed>\n    <paper01>\n      <gamma>1</gamma><bothway>1</bothway>", 0), 0u);
}

// A dpiSpeed element without any paper entry counts as incorrect: exactly one error box, then the
// defaults overwrite the file.
TEST_F(Working_File, InvalidFileIsReportedOnceAndReplacedByTheDefaults) {
    write_file(working_file(), "<vanto>\n  <dpiSpeed>\n  </dpiSpeed>\n</vanto>\n");
    const auto edited = definition(*device());
    // The answer action comes before the snapshot because the error box is raised before the
    // dialog reaches the user.
    EXPECT_FALSE(configure(*edited, "answer OK\nsnapshot start\ncancel\n"));
    const auto boxes = winctl::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, incorrect_file_message);
    EXPECT_EQ(boxes[0].caption, u"Custom Properties Error");
    // The box has an error icon and a single OK button.
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_EQ(working_file_text()->size(), static_cast<std::size_t>(default_file_size));
}

// A valid file that differs from the defaults is kept: a second run that cancels leaves every byte
// as the test wrote it, and shows no message.
TEST_F(Working_File, ValidFileIsReadButNotWritten) {
    const auto edited = definition(*device());
    // The first run writes the defaults, which the test then edits.
    configure(*edited, "cancel\n");
    std::string text = *working_file_text();
    const std::size_t gamma = text.find("<gamma>1</gamma>");
    // 16 is the length of "<gamma>1</gamma>" (7 + 1 + 8 characters), so only the first gamma value
    // turns from 1 to 0.
    text.replace(gamma, 16, "<gamma>0</gamma>");
    write_file(working_file(), text);
    configure(*edited, "cancel\n");
    EXPECT_EQ(*working_file_text(), text);
    EXPECT_THAT(winctl::message_boxes(), IsEmpty());
}

// A file larger than the working text is refused as incorrect.
TEST_F(Working_File, FileLargerThanTheWorkingTextIsIncorrect) {
    const auto edited = definition(*device());
    configure(*edited, "cancel\n");
    const std::string text = *working_file_text();
    // Pads the valid defaults with spaces up to 40960 bytes. Afterwards the file equals the
    // defaults again, so the padded file was replaced and not merely reported.
    write_file(working_file(), text + std::string(40960 - text.size(), ' '));
    configure(*edited, "answer OK\ncancel\n");
    ASSERT_EQ(winctl::message_boxes().size(), 1u);
    EXPECT_EQ(winctl::message_boxes()[0].text, incorrect_file_message);
    EXPECT_EQ(*working_file_text(), text);
}

// A working file that cannot be written is not reported: the dialog works on
// the values in memory, and OK still writes the items.
TEST_F(Working_File, FileThatCannotBeWrittenIsNotReported) {
    // A Quality gamma item of 7 lets the test see that OK writes the default value 1 in its place.
    auto builder = device(256, 300.0f);
    builder->custom_long(u"GammaMode_Quality", 7);
    const auto edited = definition(*builder);
    // A write budget of 0 lets no write succeed. It is reset right after the run so that later
    // steps write normally.
    winctl::set_write_budget(0);
    EXPECT_TRUE(configure(*edited, "snapshot start\npress OK\n"));
    winctl::set_write_budget(std::nullopt);
    EXPECT_THAT(winctl::message_boxes(), IsEmpty());
    EXPECT_EQ(long_item(*edited, u"GammaMode_Quality"), 1);
    // No working file is left behind, so the failed write leaves no partial file either.
    EXPECT_FALSE(working_file_text().has_value());
}

// A file read short ends where the reading ended; the text read before
// must not complete it.
TEST_F(Working_File, FileReadShortIsIncorrect) {
    const auto edited = definition(*device());
    configure(*edited, "cancel\n");
    const std::string text = *working_file_text();
    // 10000 is below the 10563 bytes of the defaults, so the reading stops early and the partial
    // text has to be judged incorrect.
    winctl::set_read_budget(10000);
    configure(*edited, "answer OK\ncancel\n");
    winctl::set_read_budget(std::nullopt);
    ASSERT_EQ(winctl::message_boxes().size(), 1u);
    EXPECT_EQ(winctl::message_boxes()[0].text, incorrect_file_message);
    // The file that was read short is replaced by the full defaults once more.
    EXPECT_EQ(*working_file_text(), text);
}

// Without a temporary folder, or with one whose path leaves no room for the
// file's name, there is no working file: the dialog works on the default
// values in memory and touches no file.
class Temporary_Folder : public Custom_Settings_Test, public ::testing::WithParamInterface<int> {
protected:
    // The parameter's folder: none for 0, else a path under C:\Temp of at
    // least that many characters.
    static std::u16string temporary_folder() {
        // Parameter 0 leaves the folder empty. Otherwise each step adds a separator and 99
        // letters, 100 characters in all: for 1500 the path grows from the 7 characters of C:\Temp
        // to 1507 after fifteen steps, since fourteen give only 1407.
        std::u16string folder;
        if (GetParam() > 0) {
            folder = u"C:\\Temp";
            while (folder.size() < static_cast<std::size_t>(GetParam())) {
                folder += u"\\" + std::u16string(99, u't');
            }
        }
        return folder;
    }
};

// Both parameters must open the dialog with no box and no file opened, and OK writes paper 0's
// default Quality value over the item's 7.
TEST_P(Temporary_Folder, UnusableFolderOpensTheDialogWithTheDefaults) {
    auto builder = device(256, 300.0f);
    builder->custom_long(u"GammaMode_Quality", 7);
    const auto edited = definition(*builder);
    const std::u16string folder = temporary_folder();
    winctl::set_temp_folder(folder);
    EXPECT_TRUE(configure(*edited, "snapshot start\npress OK\n"));
    EXPECT_THAT(winctl::message_boxes(), IsEmpty());
    // Zero opened files shows that no working file was even tried, for reading or for writing.
    EXPECT_EQ(winctl::open_file_count(), 0u);
    EXPECT_FALSE(working_file_text().has_value());
    if (!folder.empty()) {
        // The long folder must stay empty, so no file was made in it.
        EXPECT_TRUE(std::filesystem::is_empty(sandbox.linux_path(folder)));
    }
    // The Quality entry of paper 0 from the default values.
    EXPECT_EQ(long_item(*edited, u"GammaMode_Quality"), 1);
}

// Every file and folder of the sandbox with its time set back an hour: a file
// made, written or removed since then shows as a change of these times.
using File_Times = std::map<std::string, std::filesystem::file_time_type>;

// The root's own time is recorded as well, so a file made or removed directly under the root shows
// as a change of the root. Symbolic links are left out.
File_Times file_times(const std::string& root) {
    File_Times times{{root, std::filesystem::last_write_time(root)}};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_symlink()) {
            times[entry.path().string()] = entry.last_write_time();
        }
    }
    return times;
}

// Setting everything an hour back makes any write during the test, stamped with the current time,
// differ from the stored time even on a coarse file clock.
File_Times set_file_times_back(const std::string& root) {
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& [path, time] : file_times(root)) {
        std::filesystem::last_write_time(path, past);
    }
    // Reads the times back instead of returning past, so later comparisons use the times as the
    // file system keeps them.
    return file_times(root);
}

// The files and folders made, removed or changed since the times were taken.
std::vector<std::string> changed_since(const File_Times& before, const std::string& root) {
    const File_Times now = file_times(root);
    std::vector<std::string> changed;
    // Entries that are new since then or whose time changed.
    for (const auto& [path, time] : now) {
        const auto found = before.find(path);
        if (found == before.end() || found->second != time) changed.push_back(path);
    }
    // Entries that have gone since then.
    for (const auto& [path, time] : before) {
        if (now.count(path) == 0) changed.push_back(path);
    }
    return changed;
}

// Import without a working file takes the file's values into the dialog and
// writes no file anywhere: neither a working file nor a temporary one.
TEST_P(Temporary_Folder, ImportWithoutAWorkingFileWritesNoFile) {
    // Speed items of 1 for gamma and two-way printing, so the import has to change both to 0
    // visibly.
    auto builder = device(256, 300.0f);
    builder->custom_long(u"GammaMode_Speed", 1).custom_long(u"BothSideProcess_Speed", 1);
    const auto edited = definition(*builder);
    // A file exported before, whose first Speed entry has gamma 0 and one-way printing.
    configure(*edited, "cancel\n");
    // The first cancelled run writes the defaults, and these serve as the exported file.
    std::string exported = *working_file_text();
    const std::size_t first = exported.find("<gamma>1</gamma><bothway>1</bothway>");
    ASSERT_NE(first, std::string::npos);
    // 36 is the length of "<gamma>1</gamma><bothway>1</bothway>" (16 + 20 characters), so only
    // this first entry changes.
    exported.replace(first, 36, "<gamma>0</gamma><bothway>0</bothway>");
    write_file(u"C:\\Exports\\vantoRMK42K62.px_", exported);

    winctl::set_temp_folder(temporary_folder());
    configure(*edited, "cancel\n");  // makes the long folder
    // The times are taken after the long folder exists, so only what the import run does can show
    // as a change.
    const File_Times before = set_file_times_back(sandbox.root());
    // Pressing 1033 brings up a file dialog, which the file action answers with the exported path.
    // The snapshot then records the controls right after the import.
    EXPECT_TRUE(
        configure(*edited, "press 1033\nfile \"C:\\Exports\\vantoRMK42K62.px_\"\nsnapshot imported\npress OK\n"));
    EXPECT_THAT(winctl::message_boxes(), IsEmpty());
    // The imported gamma 0 selects the first gamma value and bothway 0 clears box 1028. OK then
    // writes both into the Speed items of this 300 dpi device.
    EXPECT_EQ(view("imported").selection(1012), 0);
    EXPECT_EQ(view("imported").check(1028), BST_UNCHECKED);
    EXPECT_EQ(long_item(*edited, u"GammaMode_Speed"), 0);
    EXPECT_EQ(long_item(*edited, u"BothSideProcess_Speed"), 0);
    EXPECT_THAT(changed_since(before, sandbox.root()), IsEmpty());
    EXPECT_EQ(winctl::open_file_count(), 0u);
}

// 0: GetTempPathW fails; 1500: a folder of over 1500 characters.
INSTANTIATE_TEST_SUITE_P(Folders, Temporary_Folder, ::testing::Values(0, 1500));

// ---------------------------------------------------------------- device kinds

struct Device_Row {
    const char* name;
    // Passed to device(): 4 or more builds an RGB entry, anything lower a bitonal one.
    std::int32_t color_value;
    // In the rows, 300 dpi gives the Fast label, while 360 and 600 give the High label.
    float x_resolution;
    // The CartrigeOpt item. Every row with 1 expects an empty paper list.
    std::int32_t cartridge;
    // The four paper index items. Which of them picks the paper and the quality row depends on
    // colour and cartridge, as the rows show.
    std::int32_t mk_color;
    std::int32_t mk_mono;
    std::int32_t pk_color;
    std::int32_t pk_mono;
    // The expected number of entries in paper list 1002.
    std::size_t papers;
    const char16_t* selected_paper;  // empty: no selection
    // The expected entries of quality list 1011, empty where the list has none.
    std::vector<std::u16string> quality_items;
    bool quality_enabled;
    // The expected text of label 1031.
    const char16_t* label;
};

// The quality choices that a colour and a mono device offer.
const std::vector<std::u16string> color_choices = {u"VANTO Standard (sRGB)", u"Charts and Graphs"};
const std::vector<std::u16string> mono_choices = {u"GIS", u"Standard"};

// One row per device. For example, PaperIndexBeyondTheList gives mk_color 40 against a
// twelve-paper list, so no paper is selected and the quality list is empty and disabled.
const Device_Row device_rows[] = {
    {"ColourPaper0At300", 256, 300.0f, 0, 0, 6, 0, 0, 12, u"Plain Bond Paper", color_choices, true,
     u"Quality Selection: Fast"},
    {"FourColoursPaper1At600",
     4,
     600.0f,
     0,
     1,
     0,
     0,
     0,
     12,
     u"Plain Bond Paper (line drawing)",
     {},
     false,
     u"Quality Selection: High"},
    {"ColourPaper11At360", 256, 360.0f, 0, 11, 0, 0, 0, 12, u"Kestrel Satin Photo Paper", color_choices, true,
     u"Quality Selection: High"},
    {"ColourTracingFilm",
     256,
     300.0f,
     0,
     7,
     0,
     0,
     0,
     12,
     u"Tracing Film Paper <Low Duty>",
     {},
     false,
     u"Quality Selection: Fast"},
    {"MonoPaper2", 2, 300.0f, 0, 5, 2, 0, 0, 8, u"Slimcoat Matte Paper", mono_choices, true,
     u"Quality Selection: Fast"},
    {"MonoPaper3",
     2,
     600.0f,
     0,
     0,
     3,
     0,
     0,
     8,
     u"Slimcoat Matte Paper (line drawing)",
     {},
     false,
     u"Quality Selection: High"},
    {"ColourCartridge", 256, 300.0f, 1, 4, 0, 0, 0, 0, u"", color_choices, true, u"Quality Selection: Fast"},
    {"MonoCartridge", 2, 300.0f, 1, 0, 0, 0, 1, 0, u"", {}, false, u"Quality Selection: Fast"},
    // The PK index chooses the print-mode row of a mono device with a cartridge option.
    {"ColourCartridgePaper3", 256, 600.0f, 1, 4, 0, 3, 0, 0, u"", color_choices, true, u"Quality Selection: High"},
    {"MonoCartridgePaper2", 2, 300.0f, 1, 0, 5, 0, 2, 0, u"", mono_choices, true, u"Quality Selection: Fast"},
    {"PaperIndexBeyondTheList", 256, 300.0f, 0, 40, 0, 0, 0, 12, u"", {}, false, u"Quality Selection: Fast"},
};

class Device_Kind : public Custom_Settings_Test, public ::testing::WithParamInterface<Device_Row> {};

TEST_P(Device_Kind, ChoosesThePaperListAndTheQualitySelection) {
    const Device_Row& row = GetParam();
    auto builder = device(row.color_value, row.x_resolution);
    // Every paper index item is set, so the checks at the end show that OK gives each one back
    // unchanged.
    builder->custom_long(u"CartrigeOpt", row.cartridge)
        .custom_long(u"PaperKindMode_mk_color", row.mk_color)
        .custom_long(u"PaperKindMode_mk_mono", row.mk_mono)
        .custom_long(u"PaperKindMode_pk_color", row.pk_color)
        .custom_long(u"PaperKindMode_pk_mono", row.pk_mono)
        .custom_long(u"ColorCorrectMode", 1);
    const auto edited = definition(*builder);
    EXPECT_TRUE(configure(*edited, "snapshot start\npress OK\n"));
    const Dialog_View& start = view("start");
    EXPECT_EQ(start.control(1002).items.size(), row.papers);
    // selected_text returns an empty string when nothing is selected, which matches the rows'
    // empty names.
    EXPECT_EQ(start.selected_text(1002), row.selected_paper);
    EXPECT_THAT(start.control(1011).items, ElementsAreArray(row.quality_items));
    EXPECT_EQ(start.enabled(1011), row.quality_enabled);
    // The selection is checked only where the list is enabled, and there it is the second item.
    if (row.quality_enabled) {
        EXPECT_EQ(start.selection(1011), 1);
    }
    EXPECT_EQ(start.text(1031), row.label);
    // OK gives back the paper indices of the device's kind as they were read,
    // and leaves the other kind's.
    EXPECT_EQ(long_item(*edited, u"PaperKindMode_mk_color"), row.mk_color);
    EXPECT_EQ(long_item(*edited, u"PaperKindMode_mk_mono"), row.mk_mono);
    EXPECT_EQ(long_item(*edited, u"PaperKindMode_pk_color"), row.pk_color);
    EXPECT_EQ(long_item(*edited, u"PaperKindMode_pk_mono"), row.pk_mono);
}

INSTANTIATE_TEST_SUITE_P(Rows, Device_Kind, ::testing::ValuesIn(device_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// A default colour device lists twelve papers in this order and offers two gamma values in list
// 1012.
TEST_F(Custom_Settings_Test, PaperNamesOfTheColourList) {
    const auto edited = definition(*device());
    configure(*edited, "snapshot start\ncancel\n");
    EXPECT_THAT(
        view("start").control(1002).items,
        ElementsAre(u"Plain Bond Paper", u"Plain Bond Paper (line drawing)", u"Slimcoat Matte Paper",
                    u"Slimcoat Matte Paper (line drawing)", u"Photo Quality Coated Paper",
                    u"Softcoat Matte Paper / Keepsafe Matte Paper", u"Tracing Film Paper",
                    u"Tracing Film Paper <Low Duty>", u"Kestrel Gloss Photo Paper (170)",
                    u"Kestrel Satin Photo Paper (170)", u"Kestrel Gloss Photo Paper", u"Kestrel Satin Photo Paper"));
    EXPECT_THAT(view("start").control(1012).items, ElementsAre(u"1.8", u"2.2"));
}

// ---------------------------------------------------------------- conversion switches

struct Switch_Row {
    const char* name;
    int change_color;  // -1: the key is absent; 0 or 1 its value
    int draw_to_black;
    // The three ConvertColor switches, in the same -1, 0 or 1 form.
    int convert[3];
    // Expected: check marks of 1001, 1005, 1021-1023; enabled 1005; enabled
    // Apply boxes; enabled list rows (1004/1008, 1006/1009, 1007/1010).
    int checks[5];
    bool black_enabled;
    bool apply_enabled;
    bool rows_enabled[3];
};

// The expected check marks follow the switches in order, with an absent key reading as 0.
// Draw2Black on, as in AllToBlack, disables the Apply boxes and every list row. ChangeColor off or
// absent also disables 1005. In RowsByTheirSwitches only the first row is enabled, because only
// its ConvertColor is on.
const Switch_Row switch_rows[] = {
    {"ConversionAbsent", -1, 1, {1, 1, 1}, {0, 1, 1, 1, 1}, false, false, {false, false, false}},
    {"ConversionOff", 0, 0, {1, 0, 1}, {0, 0, 1, 0, 1}, false, false, {false, false, false}},
    {"AllToBlack", 1, 1, {1, 1, 0}, {1, 1, 1, 1, 0}, true, false, {false, false, false}},
    {"RowsByTheirSwitches", 1, 0, {1, 0, -1}, {1, 0, 1, 0, 0}, true, true, {true, false, false}},
    {"BlackAbsentRowsOn", 1, -1, {0, 1, 1}, {1, 0, 0, 1, 1}, true, true, {false, true, true}},
};

class Conversion_Switches : public Custom_Settings_Test, public ::testing::WithParamInterface<Switch_Row> {};

TEST_P(Conversion_Switches, SetTheEnableStatesAtStartUp) {
    const Switch_Row& row = GetParam();
    auto builder = device();
    // Writes a key only for 0 or 1, so -1 leaves it absent. The keys go into the configuration
    // only.
    const auto boolean = [&](const char16_t* key, int value) {
        if (value >= 0) {
            builder->custom_boolean(key, value != 0, hostctl::Definition_Builder::Custom_Place::configuration_only);
        }
    };
    boolean(u"RASTER_ChangeColor", row.change_color);
    boolean(u"RASTER_Draw2Black", row.draw_to_black);
    boolean(u"RASTER_ConvertColor1", row.convert[0]);
    boolean(u"RASTER_ConvertColor2", row.convert[1]);
    boolean(u"RASTER_ConvertColor3", row.convert[2]);
    const auto edited = definition(*builder);
    configure(*edited, "snapshot start\ncancel\n");
    const Dialog_View& start = view("start");
    // In order: ChangeColor, Draw2Black, then the three ConvertColor boxes.
    const int boxes[5] = {1001, 1005, 1021, 1022, 1023};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(start.check(boxes[i]), row.checks[i]) << boxes[i];
    }
    // Box 1001 is enabled in every row.
    EXPECT_TRUE(start.enabled(1001));
    EXPECT_EQ(start.enabled(1005), row.black_enabled);
    for (const int box : {1021, 1022, 1023}) {
        EXPECT_EQ(start.enabled(box), row.apply_enabled) << box;
    }
    // The two lists of each row share that row's enable state.
    const int lists[3][2] = {{1004, 1008}, {1006, 1009}, {1007, 1010}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(start.enabled(lists[r][0]), row.rows_enabled[r]) << lists[r][0];
        EXPECT_EQ(start.enabled(lists[r][1]), row.rows_enabled[r]) << lists[r][1];
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Conversion_Switches, ::testing::ValuesIn(switch_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// An applied first row without its colour key leaves list 1004 enabled but empty. The index colour
// 0x00FF00 still selects Green in the nine-item list 1008.
TEST_F(Custom_Settings_Test, AppliedRowWithoutItsColourKeyHasAnEmptyEnabledList) {
    auto builder = device();
    builder->custom_boolean(u"RASTER_ChangeColor", true)
        .custom_boolean(u"RASTER_ConvertColor1", true)
        .custom_long(u"RASTER_RGB_Swap1_IndexColor", 0x00FF00);
    const auto edited = definition(*builder);
    configure(*edited, "snapshot start\ncancel\n");
    const Dialog_View& start = view("start");
    EXPECT_TRUE(start.enabled(1004));
    EXPECT_THAT(start.control(1004).items, IsEmpty());
    EXPECT_EQ(start.control(1008).items.size(), 9u);
    EXPECT_EQ(start.selected_text(1008), u"Green");
}

// ---------------------------------------------------------------- current values

TEST_F(Custom_Settings_Test, CurrentModeValuesComeFromTheItemsNotFromTheWorkingFile) {
    // At 600 dpi the dialog shows the Quality mode, so the Quality items fill the controls.
    auto builder = device(256, 600.0f);
    builder->custom_long(u"GammaMode_Quality", 0)
        .custom_long(u"GammaMode_Speed", 1)
        .custom_long(u"BothSideProcess_Quality", 2)
        .custom_long(u"BothSideProcess_Speed", 1)
        .custom_long(u"PaperThick_Quality", 9, hostctl::Definition_Builder::Custom_Place::configuration_only);
    const auto edited = definition(*builder);
    EXPECT_TRUE(configure(*edited, "snapshot start\npress OK\n"));
    const Dialog_View& start = view("start");
    // Quality gamma 0 selects the first value, 1.8.
    EXPECT_EQ(start.selected_text(1012), u"1.8");
    // 2 is neither off nor on: the box stays as the template made it.
    EXPECT_EQ(start.check(1028), 0);
    // A key the capabilities lack reads as its default (PaperThick 1), and OK
    // writes it through the item all the same.
    EXPECT_EQ(long_item(*edited, u"PaperThick_Quality"), 1);
    // The value 2 is shown as neither state, yet OK still writes it back unchanged.
    EXPECT_EQ(long_item(*edited, u"BothSideProcess_Quality"), 2);
}

// ---------------------------------------------------------------- host parts

class Missing_Host_Part : public Custom_Settings_Test, public ::testing::WithParamInterface<const char*> {};

// Each parameter removes one named part of the host definition. The dialog must still open and
// fill its two-item gamma list.
TEST_P(Missing_Host_Part, StillOpensTheDialog) {
    auto builder = device(2, 300.0f);
    builder->custom_long(u"PaperKindMode_mk_color", 3).custom_boolean(u"RASTER_ChangeColor", true);
    builder->without(GetParam());
    const auto edited = definition(*builder);
    EXPECT_TRUE(configure(*edited, "snapshot start\npress OK\n"));
    EXPECT_EQ(view("start").control(1012).items.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Parts, Missing_Host_Part,
                         ::testing::Values("plotter_capabilities", "plotter_configuration", "custom_capabilities",
                                           "custom_configuration", "res_color_mem_configuration", "current_setting"));

// Without the configured setting the dialog keeps its own start values: a
// colour device in the Quality mode.
TEST_F(Custom_Settings_Test, WithoutTheConfiguredSettingTheDialogShowsAColourDeviceInQualityMode) {
    // Colour value 2 builds a bitonal device, yet without current_setting the dialog still shows
    // the twelve colour papers and the High label.
    auto builder = device(2, 300.0f);
    builder->without("current_setting");
    const auto edited = definition(*builder);
    configure(*edited, "snapshot start\ncancel\n");
    EXPECT_EQ(view("start").control(1002).items.size(), 12u);
    EXPECT_EQ(view("start").text(1031), u"Quality Selection: High");
}

// ---------------------------------------------------------------- help and palette

TEST_F(Custom_Settings_Test, HelpButtonOpensTheTopicAndF1OpensNothing) {
    const auto edited = definition(*device());
    // The "help" action is F1. Only the press of 1003 should reach the help call.
    configure(*edited, "help\npress 1003\ncancel\n");
    const auto calls = hostctl::help_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].help_file, u"drv_vanto_RMK42K62_en.chm");
    EXPECT_EQ(calls[0].topic, u"html/menu02");
    EXPECT_EQ(calls[0].command, 0);
}

// On a display without a palette nothing is built and the global stays null.
TEST_F(Custom_Settings_Test, TrueColourDisplayBuildsNoPalette) {
    const auto edited = definition(*device());
    configure(*edited, "cancel\n");
    EXPECT_EQ(g_dialog_palette, nullptr);
    EXPECT_EQ(winctl::gdi_counts().palettes_created, 0u);
}

TEST_F(Custom_Settings_Test, PaletteDisplayCreatesOnePaletteForTwoDialogs) {
    // Turns on palette display before any dialog opens.
    winctl::set_palette_display(true);
    auto builder = device();
    builder->custom_long(u"RASTER_RGB_Swap1_IndexColor", 0x0000FF);
    const auto edited = definition(*builder);
    configure(*edited, "snapshot start\ncancel\n");
    // The second dialog must reuse g_dialog_palette, so only one palette is ever created.
    configure(*edited, "cancel\n");
    ASSERT_NE(g_dialog_palette, nullptr);
    EXPECT_EQ(winctl::gdi_counts().palettes_created, 1u);

    const auto entries = winctl::palette_entries(*g_dialog_palette);
    ASSERT_EQ(entries.size(), 256u);
    // A ramp of twenty greys after the colour cube.
    const int greys[20] = {0, 13, 26, 40, 53, 67, 80, 93, 107, 120, 134, 147, 161, 174, 187, 201, 214, 228, 241, 255};
    // Indices 226 to 245 hold the grey ramp. All of them also fall in the range that the loop
    // below expects to be flagged PC_NOCOLLAPSE.
    for (int k = 0; k < 20; ++k) {
        const PALETTEENTRY& grey = entries[static_cast<std::size_t>(226 + k)];
        EXPECT_EQ(grey.peRed, greys[k]) << 226 + k;
        EXPECT_EQ(grey.peGreen, greys[k]) << 226 + k;
        EXPECT_EQ(grey.peBlue, greys[k]) << 226 + k;
    }
    // Reads the system palette through a memory DC compatible with the screen, to compare the
    // fixed ends against it.
    PALETTEENTRY system[256] = {};
    const HDC screen = CreateCompatibleDC(nullptr);
    ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, system), 256u);
    DeleteDC(screen);
    for (std::size_t index = 0; index < 256; ++index) {
        const PALETTEENTRY& entry = entries[index];
        // Indices 10 to 245 are the palette's own colours. The ten entries at each end must match
        // the system palette exactly.
        if (index >= 10 && index <= 245) {
            EXPECT_EQ(entry.peFlags, PC_NOCOLLAPSE) << index;
        } else {
            EXPECT_EQ(std::tie(entry.peRed, entry.peGreen, entry.peBlue, entry.peFlags),
                      std::tie(system[index].peRed, system[index].peGreen, system[index].peBlue, system[index].peFlags))
                << index;
        }
    }
}

}  // namespace
}  // namespace settingstest
