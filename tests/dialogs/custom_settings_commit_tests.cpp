// OK and Cancel of the custom properties dialog through CustomConfigure: the
// current resolution mode's items take the dialog's values and the other
// mode's items the selected paper's entry of the working file; Cancel writes
// nothing; no item is ever created; the host's definition and window survive.
#include <gmock/gmock.h>
#include <win_control.h>

#include <array>
#include <memory>
#include <string>

#include "custom_settings_test.h"
#include "dlg_custom_settings.h"

namespace settingstest {
namespace {

using ::testing::IsEmpty;

// The ten per-mode keys in the order of the advanced-definitions entry.
constexpr std::array<const char16_t*, 10> per_mode_keys = {
    u"GammaMode",   u"BothSideProcess", u"InkDensity", u"InkDensity2",   u"FeedOffset",
    u"VacuumIndex", u"RollTensionMode", u"PaperThick", u"PlatenGapMode", u"PageDryingTime",
};
// Values no default entry holds, for both modes' items before the dialog.
constexpr std::array<std::int32_t, 10> speed_values = {0, 0, 7, -3, 11, 12, 13, 14, 15, 16};
constexpr std::array<std::int32_t, 10> quality_values = {0, 0, -9, 5, 21, 22, 23, 24, 25, 26};

std::u16string key(const char16_t* name, const char16_t* suffix) { return std::u16string(name) + suffix; }

void add_per_mode_items(hostctl::Definition_Builder& builder) {
    for (std::size_t i = 0; i < per_mode_keys.size(); ++i) {
        builder.custom_long(key(per_mode_keys[i], u"_Speed"), speed_values[i]);
        builder.custom_long(key(per_mode_keys[i], u"_Quality"), quality_values[i]);
    }
}

std::array<std::int32_t, 10> per_mode_items(const HT_Plotter_Definition& definition, const char16_t* suffix) {
    std::array<std::int32_t, 10> values{};
    for (std::size_t i = 0; i < per_mode_keys.size(); ++i) {
        values[i] = Custom_Settings_Test::long_item(definition, key(per_mode_keys[i], suffix).c_str()).value_or(-999);
    }
    return values;
}

// ---------------------------------------------------------------- resolution modes

struct Mode_Row {
    const char* name;
    float x_resolution;
    const char16_t* current_suffix;
    const char16_t* other_suffix;
    const char16_t* label;
    // The other mode's entry of paper 8 ("Kestrel Gloss Photo Paper (170)")
    // in the default file: gamma, bothway, inkdensity, inkdensity2,
    // feedoffset, vacuum, rolltension, paperthick, gap, pagedrying.
    std::array<std::int32_t, 10> other_entry;
};

const Mode_Row mode_rows[] = {
    {"Speed300", 300.0f, u"_Speed", u"_Quality", u"Quality Selection: Fast", {1, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
    {"Quality600", 600.0f, u"_Quality", u"_Speed", u"Quality Selection: High", {1, 1, 0, 0, 0, 0, 0, 2, 0, 0}},
    {"Quality720", 720.0f, u"_Quality", u"_Speed", u"Quality Selection: High", {1, 1, 0, 0, 0, 0, 0, 2, 0, 0}},
};

class Resolution_Mode : public Custom_Settings_Test, public ::testing::WithParamInterface<Mode_Row> {};

TEST_P(Resolution_Mode, CurrentModeKeepsTheDialogsValuesAndTheOtherModeTakesThePapersEntry) {
    const Mode_Row& row = GetParam();
    auto builder = device(256, row.x_resolution);
    builder->custom_long(u"PaperKindMode_mk_color", 8);
    add_per_mode_items(*builder);
    const auto edited = definition(*builder);
    const auto current_before = per_mode_items(*edited, row.current_suffix);
    EXPECT_TRUE(configure(*edited, "snapshot start\npress OK\n"));
    EXPECT_EQ(view("start").text(1031), row.label);
    EXPECT_EQ(view("start").selected_text(1012), u"1.8");
    EXPECT_EQ(per_mode_items(*edited, row.current_suffix), current_before);
    EXPECT_EQ(per_mode_items(*edited, row.other_suffix), row.other_entry);
}

INSTANTIATE_TEST_SUITE_P(Rows, Resolution_Mode, ::testing::ValuesIn(mode_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The dialog's values of paper 8 reach its "dpiSpeed" entry at 300 dpi; at
// 720 dpi no entry changes.
TEST_F(Custom_Settings_Test, OkStoresTheCurrentPaperInItsEntryOnlyAt300Or600) {
    auto builder = device(256, 300.0f);
    builder->custom_long(u"PaperKindMode_mk_color", 8);
    add_per_mode_items(*builder);
    const auto edited = definition(*builder);
    ASSERT_TRUE(configure(*edited, "press OK\n"));
    const std::string text = *working_file_text();
    const std::string stored =
        "<paper09>\n      <gamma>0</gamma><bothway>0</bothway><inkdensity>7</inkdensity>"
        "<inkdensity2>-3</inkdensity2><feedoffset>11</feedoffset><vacuum>12</vacuum><rolltension>13</rolltension>"
        "<paperthick>14</paperthick><gap>15</gap><pagedrying>16</pagedrying>\n    </paper09>";
    EXPECT_NE(text.find(stored), std::string::npos);
    EXPECT_LT(text.find(stored), text.find("<dpiQuality>"));

    auto at_720 = device(256, 720.0f);
    at_720->custom_long(u"PaperKindMode_mk_color", 8);
    add_per_mode_items(*at_720);
    const auto other = definition(*at_720);
    ASSERT_TRUE(configure(*other, "press OK\n"));
    EXPECT_EQ(*working_file_text(), text);
}

// With a cartridge option the selected paper has no entry: the other mode's
// items keep their values instead of taking an unrelated paper's.
TEST_F(Custom_Settings_Test, OkWithACartridgeOptionLeavesTheOtherModesItemsUnchanged) {
    auto builder = device(256, 300.0f);
    builder->custom_long(u"CartrigeOpt", 1).custom_long(u"PaperKindMode_pk_color", 0);
    add_per_mode_items(*builder);
    const auto edited = definition(*builder);
    EXPECT_TRUE(configure(*edited, "press OK\n"));
    EXPECT_EQ(per_mode_items(*edited, u"_Quality"), quality_values);
    EXPECT_EQ(per_mode_items(*edited, u"_Speed"), speed_values);
    EXPECT_EQ(long_item(*edited, u"CartrigeOpt"), 1);
}

TEST_F(Custom_Settings_Test, OkWritesEveryItemItFoundAndCreatesNone) {
    auto builder = device(256, 300.0f);
    builder->custom_long(u"Device_ID", 1)
        .custom_long(u"Color4Mode", 1)
        .custom_long(u"ColorCorrectMode", 1)
        .custom_long(u"PaperKindMode_mk_color", 2)
        .custom_long(u"GammaMode_Speed", 0)
        .custom_boolean(u"RASTER_ChangeColor", true)
        .custom_long(u"RASTER_RGB_Compare1_IndexColor", 0xFFFFFF)
        .custom_long(u"RASTER_RGB_Swap1_IndexColor", 0x0101FF);
    const auto edited = definition(*builder);
    const std::int32_t items_before = item_count(*edited);
    EXPECT_TRUE(configure(*edited, "press OK\n"));
    EXPECT_EQ(item_count(*edited), items_before);
    EXPECT_FALSE(long_item(*edited, u"GammaMode_Quality").has_value());
    EXPECT_EQ(long_item(*edited, u"Device_ID"), 1);
    EXPECT_EQ(long_item(*edited, u"Color4Mode"), 1);
    EXPECT_EQ(long_item(*edited, u"ColorCorrectMode"), 1);
    EXPECT_EQ(long_item(*edited, u"PaperKindMode_mk_color"), 2);
    EXPECT_EQ(long_item(*edited, u"GammaMode_Speed"), 0);
    EXPECT_EQ(boolean_item(*edited, u"RASTER_ChangeColor"), true);
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Compare1_IndexColor"), 0xFFFFFF);
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Swap1_IndexColor"), 0x0101FF);
    std::vector<std::u16string> written;
    for (const auto& write : hostctl::custom_writes()) {
        written.push_back(write.item);
    }
    EXPECT_THAT(written, ::testing::ElementsAre(u"RASTER_RGB_Compare1_IndexColor", u"RASTER_RGB_Swap1_IndexColor",
                                                u"RASTER_ChangeColor", u"Device_ID", u"PaperKindMode_mk_color",
                                                u"GammaMode_Speed", u"ColorCorrectMode", u"Color4Mode"));
}

// A compare key that is no named colour cannot be shown: its list selects
// "White" by the slot's text, and OK stores White's key.
TEST_F(Custom_Settings_Test, CompareKeyThatIsNoNamedColourIsStoredAsWhite) {
    auto builder = device();
    builder->custom_long(u"RASTER_RGB_Compare2_IndexColor", 0x123456);
    const auto edited = definition(*builder);
    EXPECT_TRUE(configure(*edited, "snapshot start\npress OK\n"));
    EXPECT_EQ(view("start").selected_text(1006), u"White");
    EXPECT_EQ(long_item(*edited, u"RASTER_RGB_Compare2_IndexColor"), 0);
}

// ---------------------------------------------------------------- CustomConfigure

TEST_F(Custom_Settings_Test, CancelWritesNothingAndAnswersFalse) {
    auto builder = device();
    add_per_mode_items(*builder);
    builder->custom_boolean(u"RASTER_ChangeColor", false)
        .custom_boolean(u"RASTER_ConvertColor1", true)
        .custom_long(u"RASTER_RGB_Swap1_IndexColor", 0x0000FF);
    const auto edited = definition(*builder);
    EXPECT_FALSE(configure(*edited, "check 1001\nselect 1012 1\nselect 1008 \"Blue\"\npress Cancel\n"));
    EXPECT_THAT(hostctl::custom_writes(), IsEmpty());
    EXPECT_EQ(boolean_item(*edited, u"RASTER_ChangeColor"), false);
    EXPECT_EQ(per_mode_items(*edited, u"_Speed"), speed_values);
}

TEST_F(Custom_Settings_Test, DialogIsOwnedByTheHostWindowWhichSurvivesIt) {
    const HWND host_window =
        CreateWindowExW(0, u"Static", u"Host", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_window, nullptr);
    const auto edited = definition(*device());
    EXPECT_TRUE(configure(*edited, "press OK\n", host_window));
    EXPECT_TRUE(IsWindow(host_window));
    bool found = false;
    for (const winctl::WindowInfo& window : winctl::windows()) {
        if (window.template_id == 101) {
            EXPECT_EQ(window.owner, host_window);
            EXPECT_EQ(window.text, u"VANTO Custom Properties");
            found = true;
        }
    }
    EXPECT_TRUE(found);
    DestroyWindow(host_window);
}

// The host may hold its definition without a counted reference: the dialog's
// reference going last must not delete it.
TEST_F(Custom_Settings_Test, DefinitionTheHostHoldsWithoutReferencesIsNotDeleted) {
    const std::unique_ptr<HT_RASTER_Plotter_Definition> host_owned(new_definition(*device()));
    ASSERT_EQ(hostctl::references(host_owned.get()), 0);
    const std::int32_t definitions = hostctl::live_objects("HT_Std_Plotter_Definition");
    EXPECT_FALSE(configure(*host_owned, "cancel\n"));
    EXPECT_TRUE(configure(*host_owned, "press OK\n"));
    EXPECT_EQ(hostctl::live_objects("HT_Std_Plotter_Definition"), definitions);
    EXPECT_EQ(hostctl::references(host_owned.get()), 0);
}

}  // namespace
}  // namespace settingstest
