// The handlers of the custom properties dialog: the conversion switches and
// their enable rules, the paper change there and back, the quality selection
// following the paper, the export permission across dialogs, and the message
// map that routes the controls' notifications to the handlers.
#include <gmock/gmock.h>

#include <bit>
#include <ostream>
#include <string>
#include <vector>

#include "custom_settings_test.h"
#include "dlg_custom_settings.h"

namespace settingstest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// ---------------------------------------------------------------- conversion switches

TEST_F(Custom_Settings_Test, ConversionOnWhileAllToBlackIsOnKeepsTheRowsOffUntilBlackIsTurnedOff) {
    // The device starts with conversion off but all-to-black and rows 1 and 3 on, so turning
    // conversion on shows whether the all-to-black box still holds the rows closed.
    auto builder = device();
    builder->custom_boolean(u"RASTER_ChangeColor", false)
        .custom_boolean(u"RASTER_Draw2Black", true)
        .custom_boolean(u"RASTER_ConvertColor1", true)
        .custom_boolean(u"RASTER_ConvertColor2", false)
        .custom_boolean(u"RASTER_ConvertColor3", true);
    const auto edited = definition(*builder);
    // The script clicks conversion on, clicks all-to-black off, clicks conversion off, and clicks
    // conversion on again before OK; each snapshot records the dialog between two clicks.
    EXPECT_TRUE(configure(*edited,
                          "check 1001\nsnapshot on\ncheck 1005\nsnapshot black_off\ncheck 1001\nsnapshot off\n"
                          "check 1001\npress OK\n"));
    const Dialog_View& on = view("on");
    EXPECT_EQ(on.check(1001), 1);
    EXPECT_TRUE(on.enabled(1005));
    EXPECT_EQ(on.check(1005), 1);
    // While all-to-black is checked, every apply box and both colour lists of every row stay
    // disabled, even for rows 1 and 3 whose items are on.
    for (const int id : {1021, 1022, 1023, 1004, 1006, 1007, 1008, 1009, 1010}) {
        EXPECT_FALSE(on.enabled(id)) << id;
    }
    // Once all-to-black is off, all three apply boxes open and rows 1 and 3 (lists 1004/1008 and
    // 1007/1010) follow their stored switches.
    const Dialog_View& black_off = view("black_off");
    EXPECT_EQ(black_off.check(1005), 0);
    for (const int id : {1021, 1022, 1023, 1004, 1008, 1007, 1010}) {
        EXPECT_TRUE(black_off.enabled(id)) << id;
    }
    // Row 2's lists stay closed because RASTER_ConvertColor2 is false.
    EXPECT_FALSE(black_off.enabled(1006));
    EXPECT_FALSE(black_off.enabled(1009));
    // With conversion off everything under it closes, the all-to-black box included.
    const Dialog_View& off = view("off");
    EXPECT_EQ(off.check(1001), 0);
    for (const int id : {1005, 1021, 1022, 1023, 1004, 1006, 1007, 1008, 1009, 1010}) {
        EXPECT_FALSE(off.enabled(id)) << id;
    }
    // OK stores the final states: conversion on again after the last click, all-to-black off from
    // its one click, row 1 as it was.
    EXPECT_EQ(boolean_item(*edited, u"RASTER_ChangeColor"), true);
    EXPECT_EQ(boolean_item(*edited, u"RASTER_Draw2Black"), false);
    EXPECT_EQ(boolean_item(*edited, u"RASTER_ConvertColor1"), true);
}

// Row 2's apply box opens its own lists, 1006 and 1009, on the first click and closes them on the
// second; the box itself stays enabled because conversion is on.
TEST_F(Custom_Settings_Test, ApplyBoxClickedTwiceReturnsToItsFirstState) {
    auto builder = device();
    builder->custom_boolean(u"RASTER_ChangeColor", true).custom_boolean(u"RASTER_ConvertColor2", false);
    const auto edited = definition(*builder);
    // The script ends with cancel, so configure answers false.
    EXPECT_FALSE(configure(*edited, "check 1022\nsnapshot once\ncheck 1022\nsnapshot twice\ncancel\n"));
    EXPECT_EQ(view("once").check(1022), 1);
    EXPECT_TRUE(view("once").enabled(1006));
    EXPECT_TRUE(view("once").enabled(1009));
    EXPECT_EQ(view("twice").check(1022), 0);
    EXPECT_FALSE(view("twice").enabled(1006));
    EXPECT_FALSE(view("twice").enabled(1009));
    EXPECT_TRUE(view("twice").enabled(1022));
}

// ---------------------------------------------------------------- paper change

// Colour device at 300 dpi on paper 0 ("Plain Bond Paper"), whose entry and
// items hold gamma "2.2" and bidirectional printing on.
std::unique_ptr<hostctl::Definition_Builder> paper_device() {
    // At 300 dpi the "_Speed" items are the current mode's; ColorCorrectMode 1 is the quality
    // list's starting selection.
    auto builder = device(256, 300.0f);
    builder->custom_long(u"PaperKindMode_mk_color", 0)
        .custom_long(u"GammaMode_Speed", 1)
        .custom_long(u"BothSideProcess_Speed", 1)
        .custom_long(u"ColorCorrectMode", 1);
    return builder;
}

// Edits made on paper 0 are saved to its working-file entry when paper 6 is chosen and loaded
// again when paper 0 is chosen back.
TEST_F(Custom_Settings_Test, PaperChangeThereAndBackKeepsThePapersValues) {
    const auto edited = definition(*paper_device());
    // select 1012 0 picks gamma "1.8" and check 1028 turns bidirectional off before the paper
    // changes to index 6 and back to 0.
    EXPECT_TRUE(configure(*edited,
                          "select 1012 0\ncheck 1028\nselect 1002 6\nsnapshot film\nselect 1002 0\n"
                          "snapshot back\npress OK\n"));
    // The film shows its own entry, gamma "2.2" and bidirectional on, not the edits left on paper
    // 0.
    const Dialog_View& film = view("film");
    EXPECT_EQ(film.selected_text(1012), u"2.2");
    EXPECT_EQ(film.check(1028), 1);
    const Dialog_View& back = view("back");
    EXPECT_EQ(back.selected_text(1002), u"Plain Bond Paper");
    EXPECT_EQ(back.selected_text(1012), u"1.8");
    EXPECT_EQ(back.check(1028), 0);
    // List positions become the stored values: gamma "1.8" at index 0 is stored as 0, and
    // bidirectional off as 0.
    EXPECT_EQ(long_item(*edited, u"GammaMode_Speed"), 0);
    EXPECT_EQ(long_item(*edited, u"BothSideProcess_Speed"), 0);
    EXPECT_EQ(long_item(*edited, u"PaperKindMode_mk_color"), 0);
    // The working file holds the values of paper 1 left behind, and those of
    // the tracing film (paper 7) as they were.
    const std::string text = *working_file_text();
    // Entry tags count from 1, so paper index 0 is <paper01> and index 6 is <paper07>.
    EXPECT_NE(text.find("<paper01>\n      <gamma>0</gamma><bothway>0</bothway>"), std::string::npos);
    EXPECT_NE(text.find("<paper07>\n      <gamma>1</gamma><bothway>1</bothway>"), std::string::npos);
}

// Choosing the paper in use again keeps what was edited since it was loaded.
TEST_F(Custom_Settings_Test, ChoosingThePaperInUseAgainKeepsItsEditedValues) {
    // Choosing paper 0 while it is in use does not reload its entry, so the gamma and
    // bidirectional edits reach OK unchanged.
    const auto edited = definition(*paper_device());
    EXPECT_TRUE(configure(*edited, "select 1012 0\ncheck 1028\nselect 1002 0\nsnapshot same\npress OK\n"));
    EXPECT_EQ(view("same").selected_text(1012), u"1.8");
    EXPECT_EQ(view("same").check(1028), 0);
    EXPECT_EQ(long_item(*edited, u"GammaMode_Speed"), 0);
    EXPECT_EQ(long_item(*edited, u"BothSideProcess_Speed"), 0);
}

// Paper 1 offers no quality choices, so the list empties and is disabled; paper 2 fills it with
// two entries and index 1 is selected again, as at the start.
TEST_F(Custom_Settings_Test, QualitySelectionFollowsThePaper) {
    const auto edited = definition(*paper_device());
    EXPECT_TRUE(configure(*edited,
                          "snapshot start\nselect 1002 1\nsnapshot line\nselect 1002 2\nsnapshot slimcoat\n"
                          "select 1011 0\npress OK\n"));
    EXPECT_TRUE(view("start").enabled(1011));
    EXPECT_EQ(view("start").selection(1011), 1);
    EXPECT_FALSE(view("line").enabled(1011));
    EXPECT_THAT(view("line").control(1011).items, IsEmpty());
    EXPECT_TRUE(view("slimcoat").enabled(1011));
    EXPECT_THAT(view("slimcoat").control(1011).items, ElementsAre(u"VANTO Standard (sRGB)", u"Charts and Graphs"));
    EXPECT_EQ(view("slimcoat").selection(1011), 1);
    // Picking index 0 on paper 2 and pressing OK stores 0 and the paper index 2.
    EXPECT_EQ(long_item(*edited, u"ColorCorrectMode"), 0);
    EXPECT_EQ(long_item(*edited, u"PaperKindMode_mk_color"), 2);
}

// ---------------------------------------------------------------- export permission

struct Permission_Row {
    // name becomes the test's suffix; change is a script fragment run between the two snapshots;
    // after is the export permission expected once it has run.
    const char* name;
    const char* change;
    int after;
};

// Of these rows, gamma, bidirectional, paper type and an OK in the paper configuration dialog
// (133) clear the permission; colour, check boxes, quality, help and cancelled file or paper
// dialogs keep it.
const Permission_Row permission_rows[] = {
    {"ColourListKeeps", "select 1008 \"Blue\"\n", 1},
    {"CheckBoxesKeep", "check 1001\ncheck 1001\ncheck 1021\n", 1},
    {"QualitySelectionKeeps", "select 1011 0\n", 1},
    {"PaperConfigCancelledKeeps", "press 1032\ndialog 133\npress Cancel\n", 1},
    {"PaperConfigOkClears", "press 1032\ndialog 133\npress OK\n", 0},
    {"ExportCancelledKeeps", "press 1034\nfile cancel\n", 1},
    {"ImportCancelledKeeps", "press 1033\nfile cancel\n", 1},
    {"HelpKeeps", "press 1003\n", 1},
    {"GammaClears", "select 1012 0\n", 0},
    {"BidirectionalClears", "check 1028\n", 0},
    {"PaperTypeClears", "select 1002 3\n", 0},
};

class Export_Permission : public Custom_Settings_Test, public ::testing::WithParamInterface<Permission_Row> {};

TEST_P(Export_Permission, OneChangeInADialogOpenedAfterAnOk) {
    auto builder = paper_device();
    builder->custom_boolean(u"RASTER_ChangeColor", true)
        .custom_boolean(u"RASTER_ConvertColor1", true)
        .custom_long(u"RASTER_RGB_Swap1_IndexColor", 0x0000FF);
    const auto edited = definition(*builder);
    // The first dialog's OK grants the permission that the second dialog starts with.
    ASSERT_TRUE(configure(*edited, "press OK\n"));
    // The second dialog ends with Cancel, so its answer is not checked.
    configure(*edited, std::string("snapshot start\n") + GetParam().change + "snapshot after\npress Cancel\n");
    EXPECT_EQ(view("start").export_allowed, 1);
    EXPECT_EQ(view("after").export_allowed, GetParam().after);
    // Cancel clears the global permission whatever the change did to the dialog's own.
    EXPECT_EQ(g_export_allowed, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, Export_Permission, ::testing::ValuesIn(permission_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// g_export_allowed carries the permission between dialogs: each dialog starts from it, OK sets it
// to 1 and Cancel to 0.
TEST_F(Custom_Settings_Test, ExportPermissionPassesFromOneDialogToTheNext) {
    const auto edited = definition(*paper_device());
    EXPECT_EQ(g_export_allowed, 0);
    configure(*edited, "snapshot fresh\ncancel\n");
    EXPECT_EQ(view("fresh").export_allowed, 0);
    configure(*edited, "press OK\n");
    EXPECT_EQ(g_export_allowed, 1);
    configure(*edited, "snapshot after_ok\ncancel\n");
    EXPECT_EQ(view("after_ok").export_allowed, 1);
    EXPECT_EQ(g_export_allowed, 0);
    // A dialog that started without permission and then edits gamma still sets it to 1 on OK.
    configure(*edited, "snapshot after_cancel\nselect 1012 0\npress OK\n");
    EXPECT_EQ(view("after_cancel").export_allowed, 0);
    EXPECT_EQ(g_export_allowed, 1);
}

// ---------------------------------------------------------------- the message map

// The dialog's message map and its handlers, as the dialog class names them.
struct Map_Probe : CDlgCustomSettings {
    // Deriving from the dialog class gives access to its protected message-map accessors and
    // handler members.
    static const AFX_MSGMAP* map() { return GetThisMessageMap(); }
    static const AFX_MSGMAP* base_map() { return CDialog::GetThisMessageMap(); }

    // Pairs a handler's name with the pointer a map entry is compared against.
    struct Handler {
        const char* name;
        AFX_PMSG pfn;
    };
    static std::vector<Handler> handlers() {
        // Each command handler takes no arguments and returns void, so a static_cast converts it
        // to AFX_PMSG.
        const auto command = [](void (CDlgCustomSettings::*handler)()) { return static_cast<AFX_PMSG>(handler); };
        // OnHelpInfo's signature differs from AFX_PMSG's, so it is first fixed as a CCmdTarget
        // member taking HELPINFO* and then its bits are copied into an AFX_PMSG, which needs both
        // pointer types to have the same size.
        return {
            {"OnBnClickedHelp", command(&Map_Probe::OnBnClickedHelp)},
            {"OnHelpInfo",
             std::bit_cast<AFX_PMSG>(static_cast<BOOL (CCmdTarget::*)(HELPINFO*)>(&Map_Probe::OnHelpInfo))},
            {"OnBnClickedApplyColorConversion", command(&Map_Probe::OnBnClickedApplyColorConversion)},
            {"OnBnClickedConvertAllToBlack", command(&Map_Probe::OnBnClickedConvertAllToBlack)},
            {"OnBnClickedApply1", command(&Map_Probe::OnBnClickedApply1)},
            {"OnBnClickedApply2", command(&Map_Probe::OnBnClickedApply2)},
            {"OnBnClickedApply3", command(&Map_Probe::OnBnClickedApply3)},
            {"OnCbnCloseupOriginalColor1", command(&Map_Probe::OnCbnCloseupOriginalColor1)},
            {"OnCbnCloseupOriginalColor2", command(&Map_Probe::OnCbnCloseupOriginalColor2)},
            {"OnCbnCloseupOriginalColor3", command(&Map_Probe::OnCbnCloseupOriginalColor3)},
            {"OnCbnCloseupConvertedColor1", command(&Map_Probe::OnCbnCloseupConvertedColor1)},
            {"OnCbnCloseupConvertedColor2", command(&Map_Probe::OnCbnCloseupConvertedColor2)},
            {"OnCbnCloseupConvertedColor3", command(&Map_Probe::OnCbnCloseupConvertedColor3)},
            {"OnCbnEditchangeQuality", command(&Map_Probe::OnCbnEditchangeQuality)},
            {"OnCbnEditupdateQuality", command(&Map_Probe::OnCbnEditupdateQuality)},
            {"OnCbnSelchangeQuality", command(&Map_Probe::OnCbnSelchangeQuality)},
            {"OnCbnEditchangeGamma", command(&Map_Probe::OnCbnEditchangeGamma)},
            {"OnCbnEditupdateGamma", command(&Map_Probe::OnCbnEditupdateGamma)},
            {"OnCbnSelchangeGamma", command(&Map_Probe::OnCbnSelchangeGamma)},
            {"OnCbnEditchangePaperType", command(&Map_Probe::OnCbnEditchangePaperType)},
            {"OnCbnEditupdatePaperType", command(&Map_Probe::OnCbnEditupdatePaperType)},
            {"OnCbnSelchangePaperType", command(&Map_Probe::OnCbnSelchangePaperType)},
            {"OnBnClickedPaperConfig", command(&Map_Probe::OnBnClickedPaperConfig)},
            {"OnBnClickedExport", command(&Map_Probe::OnBnClickedExport)},
            {"OnBnClickedImport", command(&Map_Probe::OnBnClickedImport)},
            {"OnBnClickedBidirectional", command(&Map_Probe::OnBnClickedBidirectional)},
        };
    }
};

// One map entry reduced to message, notification code, control id and handler name; the defaulted
// == lets ElementsAreArray compare rows whole.
struct Map_Row {
    UINT message;
    UINT code;
    UINT id;
    std::string handler;
    bool operator==(const Map_Row&) const = default;
};

// GoogleTest finds this overload by argument lookup and uses it to print a mismatched row.
void PrintTo(const Map_Row& row, std::ostream* out) {
    *out << "{" << row.message << ", " << row.code << ", " << row.id << ", " << row.handler << "}";
}

// The message map must hold these 26 entries in exactly this order and chain to CDialog's map.
TEST(Custom_Settings_Map, HasTwentySixEntriesInOrderOnTheDialogsMap) {
    const std::vector<Map_Probe::Handler> handlers = Map_Probe::handlers();
    std::vector<Map_Row> rows;
    const AFX_MSGMAP* map = Map_Probe::map();
    EXPECT_EQ(map->pfnGetBaseMap(), Map_Probe::base_map());
    // The entry list ends with a sentinel whose nSig is AfxSig_end; that entry is not recorded.
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
        std::string name = "(another handler)";
        for (const Map_Probe::Handler& handler : handlers) {
            // An entry whose pointer matches no listed handler keeps the name "(another handler)"
            // and so fails the comparison; if several match, the last one wins.
            if (handler.pfn == entry->pfn) name = handler.name;
        }
        rows.push_back({entry->nMessage, entry->nCode, entry->nID, name});
    }
    // WM_HELP is routed as its own message with code and id 0; every other entry is a WM_COMMAND
    // notification from one control.
    const UINT command = WM_COMMAND;
    const std::vector<Map_Row> expected = {
        Map_Row{command, BN_CLICKED, 1003, "OnBnClickedHelp"},
        Map_Row{WM_HELP, 0, 0, "OnHelpInfo"},
        Map_Row{command, BN_CLICKED, 1001, "OnBnClickedApplyColorConversion"},
        Map_Row{command, BN_CLICKED, 1005, "OnBnClickedConvertAllToBlack"},
        Map_Row{command, BN_CLICKED, 1021, "OnBnClickedApply1"},
        Map_Row{command, BN_CLICKED, 1022, "OnBnClickedApply2"},
        Map_Row{command, BN_CLICKED, 1023, "OnBnClickedApply3"},
        Map_Row{command, CBN_CLOSEUP, 1004, "OnCbnCloseupOriginalColor1"},
        Map_Row{command, CBN_CLOSEUP, 1006, "OnCbnCloseupOriginalColor2"},
        Map_Row{command, CBN_CLOSEUP, 1007, "OnCbnCloseupOriginalColor3"},
        Map_Row{command, CBN_CLOSEUP, 1008, "OnCbnCloseupConvertedColor1"},
        Map_Row{command, CBN_CLOSEUP, 1009, "OnCbnCloseupConvertedColor2"},
        Map_Row{command, CBN_CLOSEUP, 1010, "OnCbnCloseupConvertedColor3"},
        Map_Row{command, CBN_EDITCHANGE, 1011, "OnCbnEditchangeQuality"},
        Map_Row{command, CBN_EDITUPDATE, 1011, "OnCbnEditupdateQuality"},
        Map_Row{command, CBN_SELCHANGE, 1011, "OnCbnSelchangeQuality"},
        Map_Row{command, CBN_EDITCHANGE, 1012, "OnCbnEditchangeGamma"},
        Map_Row{command, CBN_EDITUPDATE, 1012, "OnCbnEditupdateGamma"},
        Map_Row{command, CBN_SELCHANGE, 1012, "OnCbnSelchangeGamma"},
        Map_Row{command, CBN_EDITCHANGE, 1002, "OnCbnEditchangePaperType"},
        Map_Row{command, CBN_EDITUPDATE, 1002, "OnCbnEditupdatePaperType"},
        Map_Row{command, CBN_SELCHANGE, 1002, "OnCbnSelchangePaperType"},
        Map_Row{command, BN_CLICKED, 1032, "OnBnClickedPaperConfig"},
        Map_Row{command, BN_CLICKED, 1034, "OnBnClickedExport"},
        Map_Row{command, BN_CLICKED, 1033, "OnBnClickedImport"},
        Map_Row{command, BN_CLICKED, 1028, "OnBnClickedBidirectional"},
    };
    // ElementsAreArray checks the count and the order of the rows together.
    EXPECT_THAT(rows, ElementsAreArray(expected));
}

}  // namespace
}  // namespace settingstest
