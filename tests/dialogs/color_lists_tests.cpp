// The colour lists: the index colours of the colour picker, the keys of the
// named colours (White stored as 0 and Black as 0xFFFFFF), the picker opened
// from "Other Colors" and the keys it gives.
#include <color_picker_control.h>
#include <gmock/gmock.h>
#include <win_control.h>
#include <win_display.h>

#include <filesystem>
#include <string>

#include "color_combo_box.h"
#include "custom_settings_test.h"

namespace settingstest {
namespace {

// ---------------------------------------------------------------- index colours

struct Index_Color {
    // The entry's number in index_color_table.
    int number;
    // Expected value, packed with blue in the high byte and red in the low byte, so 0x0000FF is
    // red and 0xFF0000 is blue.
    std::uint32_t color;
};

// Spot checks: the eight basic colours at 0 to 7 (white at 0, black at 7), two near-whites at 8
// and 9, a sample of hue entries and the grey ramp at 250 to 255.
const Index_Color index_colors[] = {
    {0, 0xFFFFFF},   {1, 0x0000FF},   {2, 0x00FFFF},   {3, 0x00FF00},   {4, 0xFFFF00},   {5, 0xFF0000},
    {6, 0xFF00FF},   {7, 0x000000},   {8, 0xFEFEFE},   {9, 0xFDFDFD},   {10, 0x0101FF},  {11, 0x7F7FFF},
    {12, 0x0000A5},  {13, 0x5252A5},  {19, 0x131326},  {50, 0x01FFFF},  {90, 0x01FF01},  {130, 0xFFFF01},
    {170, 0xFF0101}, {210, 0xFF01FF}, {249, 0x171326}, {250, 0x545454}, {251, 0x767676}, {252, 0x989898},
    {253, 0xBABABA}, {254, 0xDCDCDC}, {255, 0xFCFCFC},
};

// Only the listed numbers are checked here; the hue entries 10 to 249 are checked in full by the
// next test.
TEST(Index_Colors, TableHoldsThePickersColours) {
    for (const Index_Color& entry : index_colors) {
        EXPECT_EQ(index_color_table[static_cast<std::size_t>(entry.number)], entry.color) << entry.number;
    }
}

// Entries 10 to 249: hue h = 0 to 23 with shade k = 0 to 9 is entry
// 10 + 10 h + k; each channel's level by the hue, and its value by the level
// and the shade.
struct Hue_Row {
    // For one hue, the level of each channel, each one of level_table's five levels; neighbouring
    // rows differ by one level step in one channel.
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
};
const Hue_Row hue_table[24] = {
    {0xFF, 0x00, 0x00}, {0xFF, 0x3F, 0x00}, {0xFF, 0x7F, 0x00}, {0xFF, 0xBF, 0x00}, {0xFF, 0xFF, 0x00},
    {0xBF, 0xFF, 0x00}, {0x7F, 0xFF, 0x00}, {0x3F, 0xFF, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0x3F},
    {0x00, 0xFF, 0x7F}, {0x00, 0xFF, 0xBF}, {0x00, 0xFF, 0xFF}, {0x00, 0xBF, 0xFF}, {0x00, 0x7F, 0xFF},
    {0x00, 0x3F, 0xFF}, {0x00, 0x00, 0xFF}, {0x3F, 0x00, 0xFF}, {0x7F, 0x00, 0xFF}, {0xBF, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF}, {0xFF, 0x00, 0xBF}, {0xFF, 0x00, 0x7F}, {0xFF, 0x00, 0x3F},
};
// For one channel level, the channel's value under each of the ten shades; level 0xFF, for
// example, gives 0xFF, 0xFF, 0xA5, 0xA5, 0x7F and so on.
struct Level_Row {
    std::uint32_t level;
    std::uint32_t shades[10];
};
const Level_Row level_table[5] = {
    {0x00, {0x00, 0x7F, 0x00, 0x52, 0x00, 0x3F, 0x00, 0x26, 0x00, 0x13}},
    {0x3F, {0x3F, 0x9F, 0x29, 0x67, 0x1F, 0x4F, 0x13, 0x2F, 0x09, 0x17}},
    {0x7F, {0x7F, 0xBF, 0x52, 0x7C, 0x3F, 0x5F, 0x26, 0x39, 0x13, 0x1C}},
    {0xBF, {0xBF, 0xDF, 0x7C, 0x91, 0x5F, 0x6F, 0x39, 0x42, 0x1C, 0x21}},
    {0xFF, {0xFF, 0xFF, 0xA5, 0xA5, 0x7F, 0x7F, 0x4C, 0x4C, 0x26, 0x26}},
};

// Finds the row of the level; a level missing from level_table records a failure and yields 0, so
// a bad hue row shows up as a failed test.
std::uint32_t shade_of(std::uint32_t level, int shade) {
    for (const Level_Row& row : level_table) {
        if (row.level == level) return row.shades[shade];
    }
    ADD_FAILURE() << "no level " << level;
    return 0;
}

TEST(Index_Colors, EveryHueEntryIsItsLevelsShade) {
    int checked = 0;
    for (int hue = 0; hue < 24; ++hue) {
        for (int shade = 0; shade < 10; ++shade) {
            const Hue_Row& levels = hue_table[hue];
            std::uint32_t red = shade_of(levels.red, shade);
            std::uint32_t green = shade_of(levels.green, shade);
            std::uint32_t blue = shade_of(levels.blue, shade);
            // Shade 0 of hues 0, 4, 8, 12, 16 and 20: every channel of level 00 is 01.
            if (shade == 0 && hue % 4 == 0) {
                red = levels.red == 0x00 ? 0x01 : red;
                green = levels.green == 0x00 ? 0x01 : green;
                blue = levels.blue == 0x00 ? 0x01 : blue;
            }
            // Entry 13 is hue 0, shade 3: levels FF, 00, 00 give red A5, green 52 and blue 52,
            // packed as 0x5252A5 as listed in index_colors; entry 10, hue 0 shade 0, becomes
            // 0x0101FF by the rule above.
            const int entry = 10 + 10 * hue + shade;
            EXPECT_EQ(index_color_table[static_cast<std::size_t>(entry)], (blue << 16) | (green << 8) | red)
                << "entry " << entry << " (hue " << hue << ", shade " << shade << ")";
            ++checked;
        }
    }
    // 24 hues by 10 shades cover entries 10 to 249 once each.
    EXPECT_EQ(checked, 240);
}

// Named keys are tried before the table, so White's and Black's exchanged keys win over entries 7
// and 0; a key found nowhere also gives 0, the same number as White's key.
TEST(Index_Colors, NumberOfAKeyTriesTheNamedKeysFirst) {
    EXPECT_EQ(index_color_number(0x000000), 0);  // White's key, although entry 7 is black
    EXPECT_EQ(index_color_number(0xFFFFFF), 7);  // Black's key, although entry 0 is white
    EXPECT_EQ(index_color_number(0xFF0000), 5);
    EXPECT_EQ(index_color_number(0x0101FF), 10);
    EXPECT_EQ(index_color_number(0xFCFCFC), 255);
    EXPECT_EQ(index_color_number(0x123456), 0);
}

// ---------------------------------------------------------------- the picker in the dialog

// A colour device whose first substitution row is on, with the given swap key.
std::unique_ptr<hostctl::Definition_Builder> row_one(std::int32_t swap_key) {
    // The compare key 0x0000FF is red in this packing.
    auto builder = device();
    builder->custom_boolean(u"RASTER_ChangeColor", true)
        .custom_boolean(u"RASTER_ConvertColor1", true)
        .custom_long(u"RASTER_RGB_Compare1_IndexColor", 0x0000FF)
        .custom_long(u"RASTER_RGB_Swap1_IndexColor", swap_key);
    return builder;
}

// Where the dialog loads the colour picker from; the last test deletes this file to run without
// it.
const std::u16string picker_path = u"C:\\Program Files\\CAD Host\\color.dll";

// What the colour picker was asked since it was loaded (it stays loaded
// once a dialog has loaded it).
ColorPickerCalls picker_calls() {
    // Takes a reference of its own, released below, so asking leaves the picker's load count as it
    // was.
    const HMODULE picker = LoadLibraryW(picker_path.c_str());
    if (picker == nullptr) {
        return {};
    }
    const ColorPickerCalls* calls = color_picker_calls(picker);
    // Copied before FreeLibrary so nothing is read through the pointer once the reference is
    // dropped; a null pointer gives zero counts.
    const ColorPickerCalls copy = calls != nullptr ? *calls : ColorPickerCalls{};
    FreeLibrary(picker);
    return copy;
}

// One pick in the picker: the number chosen, the swap key it must be stored as, and the text list
// 1008 then shows.
struct Pick_Row {
    const char* name;
    int picked;
    std::int32_t key;
    const char16_t* shown;
};

// The starting swap key is green, 0x00FF00 or entry 3, so picking 0 or 3 leaves it in place; entry
// 10's value names no colour and shows as Other Colors.
const Pick_Row pick_rows[] = {
    {"IndexColour1IsRed", 1, 0x0000FF, u"Red"},
    // A picked black is stored as its true colour value, which is White's key.
    {"IndexColour7IsStoredAsWhitesKey", 7, 0x000000, u"White"},
    {"IndexColour10IsAnOtherColour", 10, 0x0101FF, u"Other Colors"},
    {"IndexColour0IsNoChoice", 0, 0x00FF00, u"Green"},
    {"TheCurrentNumberIsNoChange", 3, 0x00FF00, u"Green"},
};

class Picked_Colour : public Custom_Settings_Test, public ::testing::WithParamInterface<Pick_Row> {};

TEST_P(Picked_Colour, BecomesTheSwapKey) {
    const Pick_Row& row = GetParam();
    const auto edited = definition(*row_one(0x00FF00));
    const ColorPickerCalls before = picker_calls();
    // Choosing Other Colors on list 1008 opens the picker as dialog 1; the snapshot is taken after
    // the pick and before OK stores the key.
    EXPECT_TRUE(configure(*edited, "select 1008 \"Other Colors\"\ndialog 1\npick " + std::to_string(row.picked) +
                                       "\nsnapshot picked\npress OK\n"));
    EXPECT_EQ(view("picked").selected_text(1008), row.shown);
    // Item 8, Other Colors, carries the picked key as its item data.
    EXPECT_EQ(view("picked").control(1008).item_data.at(8), static_cast<ULONG_PTR>(row.key));
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Swap1_IndexColor"), row.key);
    const ColorPickerCalls calls = picker_calls();
    // One pick means one initialisation and one picker dialog, and the picker opened at 3, green's
    // number.
    EXPECT_EQ(calls.init_calls - before.init_calls, 1);
    EXPECT_EQ(calls.dialog_calls - before.dialog_calls, 1);
    EXPECT_EQ(calls.last_current, 3);  // green
}

INSTANTIATE_TEST_SUITE_P(Rows, Picked_Colour, ::testing::ValuesIn(pick_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored swap key, the number the picker must open at, and what list 1008 shows once the picker
// is cancelled.
struct Opening_Row {
    const char* name;
    std::int32_t key;
    int current;
    const char16_t* shown_after;
};

// White's and Black's exchanged keys open at 0 and 7; a key found nowhere opens at 0 like White's,
// yet still shows Other Colors because it names no colour.
const Opening_Row opening_rows[] = {
    {"WhitesKey", 0x000000, 0, u"White"},
    {"BlacksKey", 0xFFFFFF, 7, u"Black"},
    {"PickedColour", 0x0101FF, 10, u"Other Colors"},
    {"KeyFoundNowhere", 0x123456, 0, u"Other Colors"},
};

class Picker_Opening : public Custom_Settings_Test, public ::testing::WithParamInterface<Opening_Row> {};

// Leaving the picker without a choice keeps the key and shows its item again.
TEST_P(Picker_Opening, StartsAtTheKeysNumber) {
    const Opening_Row& row = GetParam();
    const auto edited = definition(*row_one(row.key));
    // Item 8 of list 1008 is Other Colors; cancelling the picker must leave the stored key as it
    // was.
    EXPECT_TRUE(configure(*edited, "select 1008 8\ndialog 1\ncancel\nsnapshot after\npress OK\n"));
    EXPECT_EQ(picker_calls().last_current, row.current);
    EXPECT_EQ(view("after").selected_text(1008), row.shown_after);
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Swap1_IndexColor"), row.key);
}

INSTANTIATE_TEST_SUITE_P(Rows, Picker_Opening, ::testing::ValuesIn(opening_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Custom_Settings_Test, EveryCloseOnOtherColorsOpensThePickerAndTheLibraryIsLoadedOnce) {
    const auto edited = definition(*row_one(0x0101FF));
    const ColorPickerCalls before = picker_calls();
    // Both close-ups on Other Colors open the picker, but it is initialised once; the settings
    // dialog ends by cancel, so configure returns false and the pick of 12 is never stored.
    EXPECT_FALSE(configure(*edited, "closeup 1008\ndialog 1\ncancel\ncloseup 1008\ndialog 1\npick 12\ncancel\n"));
    const ColorPickerCalls calls = picker_calls();
    EXPECT_EQ(calls.init_calls - before.init_calls, 1);
    EXPECT_EQ(calls.dialog_calls - before.dialog_calls, 2);
    // Both openings start at 10, the number of the key 0x0101FF.
    EXPECT_EQ(calls.last_current, 10);
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Swap1_IndexColor"), 0x0101FF);
    // The dialog keeps the library loaded after it ends.
    const winctl::LoadCounts counts = winctl::load_counts(picker_path);
    EXPECT_GT(counts.loads, counts.frees);
}

// The picker reports whether the dialog's palette was selected: 0 on an ordinary display, 1 once
// the display is made a palette display.
TEST_F(Custom_Settings_Test, OnAPaletteDisplayThePickerDrawsWithTheDialogPalette) {
    const auto edited = definition(*row_one(0x0101FF));
    configure(*edited, "closeup 1008\ndialog 1\ncancel\ncancel\n");
    EXPECT_EQ(picker_calls().last_palette_selected, 0);
    winctl::set_palette_display(true);
    configure(*edited, "closeup 1008\ndialog 1\ncancel\ncancel\n");
    EXPECT_EQ(picker_calls().last_palette_selected, 1);
}

TEST_F(Custom_Settings_Test, NamedColoursAreStoredWithWhiteAndBlackExchanged) {
    const auto edited = definition(*row_one(0x0101FF));
    // Black is stored as 0xFFFFFF and White as 0x000000 on both lists, the reverse of table
    // entries 7 and 0.
    EXPECT_TRUE(configure(*edited, "select 1004 \"Black\"\nselect 1008 \"White\"\npress OK\n"));
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Compare1_IndexColor"), 0xFFFFFF);
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Swap1_IndexColor"), 0x000000);

    const auto other = definition(*row_one(0x0101FF));
    EXPECT_TRUE(configure(*other, "select 1004 \"White\"\nselect 1008 \"Black\"\nsnapshot named\npress OK\n"));
    EXPECT_EQ(long_item(*other, u"RASTER_RGB_Compare1_IndexColor"), 0x000000);
    EXPECT_EQ(long_item(*other, u"RASTER_RGB_Swap1_IndexColor"), 0xFFFFFF);
    // List 1004's item data are table entries 0 to 7 with 0 and 7 exchanged, and the Other Colors
    // item of 1008 holds the chosen key, here Black's.
    EXPECT_THAT(
        view("named").control(1004).item_data,
        ::testing::ElementsAre(0x000000u, 0x0000FFu, 0x00FFFFu, 0x00FF00u, 0xFFFF00u, 0xFF0000u, 0xFF00FFu, 0xFFFFFFu));
    EXPECT_EQ(view("named").control(1008).item_data.at(8), 0xFFFFFFu);
}

TEST_F(Custom_Settings_Test, WithoutTheColourPickerOtherColorsKeepsTheKey) {
    // Without the picker file, choosing Other Colors opens nothing: the list shows Green again and
    // the key stays 0x00FF00.
    std::filesystem::remove(sandbox.linux_path(picker_path));
    const auto edited = definition(*row_one(0x00FF00));
    EXPECT_TRUE(configure(*edited, "select 1008 8\nsnapshot after\npress OK\n"));
    EXPECT_EQ(view("after").selected_text(1008), u"Green");
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Swap1_IndexColor"), 0x00FF00);
}

}  // namespace
}  // namespace settingstest
