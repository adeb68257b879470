// The Paper Config dialog of the English plug-in, driven by the scripted
// user: its start, the typing that is corrected as it is typed, the sliders,
// Reset, the rows shown for colour and monochrome papers, OK and Cancel.
#include <advanced_definitions.h>
#include <afxwin.h>
#include <dlg_detail_setting.h>
#include <editor_state.h>
#include <gmock/gmock.h>
#include <ui_script.h>
#include <win_user.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "driver_test_environment.h"

namespace {

using ::testing::ElementsAre;

constexpr int black_slider = 1034;
constexpr int black_edit = 1036;
constexpr int black_label = 1047;
constexpr int color_slider = 1045;
constexpr int color_edit = 1046;
constexpr int color_label = 1048;
// The colour row, which is shown or hidden as a whole.
constexpr int color_row[] = {1048, 1045, 1046, 1049, 1050, 1051};

// The current values the dialog starts from; only the two densities are its.
constexpr Current_Definition start_values{.inkdensity = 10,
                                          .inkdensity2 = -20,
                                          .feedoffset = 3,
                                          .vacuum = 4,
                                          .rolltension = 5,
                                          .paperthick = 2,
                                          .gap = 6,
                                          .pagedrying = 40};

// Compares the eight fields start_values sets, so a test can tell that only the densities changed,
// or that nothing did.
bool same_values(const Current_Definition& a, const Current_Definition& b) {
    return a.inkdensity == b.inkdensity && a.inkdensity2 == b.inkdensity2 && a.feedoffset == b.feedoffset &&
           a.vacuum == b.vacuum && a.rolltension == b.rolltension && a.paperthick == b.paperthick && a.gap == b.gap &&
           a.pagedrying == b.pagedrying;
}

// The dialog, with the state of its controls when the user closed it.
class Watched_Paper_Config : public CDlgDetailSetting {
public:
    // Filled by record() while the dialog is still open; an ID whose info can't be read gets no
    // entry, and closed() then gets a default-constructed one from operator[].
    std::map<int, winctl::ControlInfo> at_close;

protected:
    // Both close paths record first, because the base handler ends the dialog and once DoModal
    // returns its controls are destroyed.
    void OnOK() override {
        record();
        CDlgDetailSetting::OnOK();
    }
    void OnCancel() override {
        record();
        CDlgDetailSetting::OnCancel();
    }

private:
    // Reads the six density-row controls and the three further IDs of the colour row, so the
    // visibility tests can check the whole row.
    void record() {
        for (const int id :
             {black_slider, black_edit, black_label, color_slider, color_edit, color_label, 1049, 1050, 1051}) {
            if (const auto info = winctl::control_info(winctl::dialog_item(m_hWnd, id))) {
                at_close[id] = *info;
            }
        }
    }
};

class Paper_Config : public drivertest::Driver_Test {
protected:
    void SetUp() override {
        Driver_Test::SetUp();
        use_plugin();
        // The dialog's template and texts come from the plug-in's own resources.
        m_saved_resources = AfxGetStaticModuleState()->m_hCurrentResourceHandle;
        AfxGetStaticModuleState()->m_hCurrentResourceHandle = AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
        // The dialog starts from these globals and OK writes into them, so they are reset for
        // every test; row 0 with colour on gives both density rows.
        g_current_definition = start_values;
        g_current_definition_row = 0;  // a colour paper with two densities
        g_dialog_is_color = 1;
        // The OK and Cancel tests check that this permission comes back unchanged.
        g_export_allowed = 1;
    }
    void TearDown() override {
        // The scripted user is detached before the window count is checked; a dialog still open at
        // this point fails the test.
        winctl::set_user(nullptr);
        EXPECT_EQ(winctl::live_window_count(), 0u) << "windows left open";
        AfxGetStaticModuleState()->m_hCurrentResourceHandle = m_saved_resources;
        Driver_Test::TearDown();
    }

public:
    // Opens the dialog and plays the script in it; the dialog's result.
    INT_PTR run(const std::string& script) {
        std::string error;
        // A script that doesn't parse fails the test and returns -1 without opening the dialog.
        auto read = uiscript::read_script(script, error);
        EXPECT_TRUE(read.has_value()) << error;
        if (!read) return -1;
        player = std::make_unique<uiscript::Player>(std::move(*read));
        // From here until it is detached, the player drives the windows of the modal loop.
        winctl::set_user(player.get());
        const INT_PTR result = dialog.DoModal();
        winctl::set_user(nullptr);
        // The player must report no error and have played every line; a script that stopped early
        // fails here even when the result is right.
        EXPECT_EQ(player->error(), "");
        EXPECT_TRUE(player->finished());
        return result;
    }
    // Uses operator[], so an ID never recorded yields a default ControlInfo rather than an error.
    const winctl::ControlInfo& closed(int id) { return dialog.at_close[id]; }

    Watched_Paper_Config dialog;
    std::unique_ptr<uiscript::Player> player;

private:
    HINSTANCE m_saved_resources = nullptr;
};

// Control texts are UTF-16; converting them lets them compare with narrow literals.
std::string u8(const std::u16string& text) { return winctl::u8(text); }

TEST_F(Paper_Config, OpensWithBothDensitiesOnTheirSlidersAndEdits) {
    // Only OK is pressed, so every value checked below is the dialog's starting state as saved at
    // close.
    EXPECT_EQ(run("dialog 133\npress OK\n"), IDOK);
    EXPECT_EQ(winctl::message_boxes().size(), 0u);
    for (const int slider : {black_slider, color_slider}) {
        SCOPED_TRACE(slider);
        // Both sliders share the range -50 to 50, with a tick every 50: at both ends and in the
        // middle.
        EXPECT_EQ(closed(slider).range_min, -50);
        EXPECT_EQ(closed(slider).range_max, 50);
        EXPECT_EQ(closed(slider).tick_frequency, 50);
        EXPECT_EQ(closed(slider).page_size, 1);
    }
    EXPECT_EQ(closed(black_slider).position, 10);
    EXPECT_EQ(closed(color_slider).position, -20);
    EXPECT_EQ(u8(closed(black_edit).text), "10");
    EXPECT_EQ(u8(closed(color_edit).text), "-20");
    // Three characters fit "-50", the longest text in the range.
    EXPECT_EQ(closed(black_edit).text_limit, 3u);
    EXPECT_EQ(closed(color_edit).text_limit, 3u);
    EXPECT_EQ(u8(closed(black_label).text), "Black");
    EXPECT_EQ(u8(closed(color_label).text), "Color");
    EXPECT_EQ(dialog.m_black_label, u"Black");
    EXPECT_EQ(dialog.m_color_label, u"Color");
    // Opening and pressing OK without changes leaves all eight values as they were.
    EXPECT_TRUE(same_values(g_current_definition, start_values));
}

// ---- Typing: one character at a time, corrected as it is typed.

struct Typing {
    int edit;
    const char* typed;
    const char* shown;  // the edit's text when the user presses OK
    int slider;
    // The density given back on OK; for a lone sign or an emptied edit it stays at the start
    // value, 10 for black and -20 for colour.
    int density;
};

void PrintTo(const Typing& t, std::ostream* out) { *out << "typing \"" << t.typed << "\" into " << t.edit; }

class Typing_Into_An_Edit : public Paper_Config, public ::testing::WithParamInterface<Typing> {};

TEST_P(Typing_Into_An_Edit, IsCorrectedAndMovesTheSlider) {
    const Typing& t = GetParam();
    // Builds a script such as "type 1036 \"-7\"\npress OK\n" from the case.
    EXPECT_EQ(run("type " + std::to_string(t.edit) + " \"" + t.typed + "\"\npress OK\n"), IDOK);
    const bool black = t.edit == black_edit;
    const int slider = black ? black_slider : color_slider;
    EXPECT_EQ(u8(closed(t.edit).text), t.shown);
    EXPECT_EQ(closed(slider).position, t.slider);
    // The caret stands after a number.
    const std::string shown = t.shown;
    // After a lone sign the caret is not checked.
    if (shown != "-" && shown != "+") {
        EXPECT_EQ(closed(t.edit).selection_start, static_cast<std::int32_t>(shown.size()));
        EXPECT_EQ(closed(t.edit).selection_end, static_cast<std::int32_t>(shown.size()));
    }
    EXPECT_EQ(black ? g_current_definition.inkdensity : g_current_definition.inkdensity2, t.density);
    // The other row is left as it was.
    EXPECT_EQ(black ? g_current_definition.inkdensity2 : g_current_definition.inkdensity,
              black ? start_values.inkdensity2 : start_values.inkdensity);
    EXPECT_EQ(winctl::message_boxes().size(), 0u);
}

// For "1234" the limit lets in "123", which is beyond 50 and becomes "50"; "-123" stops at "-12",
// which is in range and stays.
INSTANTIATE_TEST_SUITE_P(Texts, Typing_Into_An_Edit,
                         ::testing::Values(
                             // A sign alone waits for digits and leaves the slider where it was.
                             Typing{black_edit, "-", "-", 10, 10}, Typing{black_edit, "+", "+", 10, 10},
                             Typing{black_edit, "-7", "-7", -7, -7}, Typing{black_edit, "7", "7", 7, 7},
                             // Beyond the range the text becomes the range's end.
                             Typing{black_edit, "99", "50", 50, 50}, Typing{black_edit, "-99", "-50", -50, -50},
                             Typing{black_edit, "51", "50", 50, 50}, Typing{black_edit, "-51", "-50", -50, -50},
                             Typing{black_edit, "50", "50", 50, 50}, Typing{black_edit, "-50", "-50", -50, -50},
                             // A character that is no digit is cut off again; a first one empties the edit.
                             Typing{black_edit, "5x", "5", 5, 5}, Typing{black_edit, "5-", "5", 5, 5},
                             Typing{black_edit, "x", "", 10, 10}, Typing{black_edit, "x5", "5", 5, 5},
                             Typing{black_edit, "-x", "-", 10, 10},
                             // The next slider repaint shows the number without its plus sign.
                             Typing{black_edit, "+5", "5", 5, 5}, Typing{black_edit, "-0", "0", 0, 0},
                             // The edit takes three characters.
                             Typing{black_edit, "-123", "-12", -12, -12}, Typing{black_edit, "1234", "50", 50, 50},
                             Typing{color_edit, "-7", "-7", -7, -7}, Typing{color_edit, "99", "50", 50, 50},
                             Typing{color_edit, "5x", "5", 5, 5}, Typing{color_edit, "x", "", -20, -20},
                             Typing{color_edit, "+5", "5", 5, 5}));

// ---- Sliders.

struct Slide {
    const char* script;
    int black;
    int color;
};

void PrintTo(const Slide& s, std::ostream* out) { *out << s.script; }

class Moving_A_Slider : public Paper_Config, public ::testing::WithParamInterface<Slide> {};

// Every script ends with OK; both edits must then show the densities as decimal text, whichever
// slider moved.
TEST_P(Moving_A_Slider, WritesItsPositionIntoTheEditAndTheDensity) {
    EXPECT_EQ(run(std::string(GetParam().script) + "press OK\n"), IDOK);
    EXPECT_EQ(g_current_definition.inkdensity, GetParam().black);
    EXPECT_EQ(g_current_definition.inkdensity2, GetParam().color);
    EXPECT_EQ(u8(closed(black_edit).text), std::to_string(GetParam().black));
    EXPECT_EQ(u8(closed(color_edit).text), std::to_string(GetParam().color));
}

// Positions outside the range clamp, so 70 gives 50 and -32768 gives -50; where a slide and typing
// both occur, the later one decides the density.
INSTANTIATE_TEST_SUITE_P(Positions, Moving_A_Slider,
                         ::testing::Values(Slide{"slide 1034 -20\n", -20, -20}, Slide{"slide 1045 33\n", 10, 33},
                                           Slide{"slide 1034 70\n", 50, -20}, Slide{"slide 1045 -32768\n", 10, -50},
                                           Slide{"slide 1034 -20\ntype 1036 \"7\"\n", 7, -20},
                                           Slide{"type 1036 \"-7\"\nslide 1034 12\n", 12, -20}));

// ---- OK and Cancel.

TEST_F(Paper_Config, OkGivesBackOnlyTheTwoDensities) {
    EXPECT_EQ(run("slide 1034 -20\nslide 1045 30\npress OK\n"), IDOK);
    Current_Definition expected = start_values;
    expected.inkdensity = -20;
    expected.inkdensity2 = 30;
    // Only inkdensity and inkdensity2 differ from start_values; the other six fields come back
    // untouched.
    EXPECT_TRUE(same_values(g_current_definition, expected));
    EXPECT_EQ(g_export_allowed, 1);
}

struct Cancel_Case {
    const char* ending;
    // The value g_export_allowed holds before the dialog opens; Cancel must leave it so.
    int export_allowed;
};

void PrintTo(const Cancel_Case& c, std::ostream* out) {
    *out << "\"" << c.ending << "\" with export allowed " << c.export_allowed;
}

class Cancelling : public Paper_Config, public ::testing::WithParamInterface<Cancel_Case> {};

TEST_P(Cancelling, LeavesTheCurrentValuesAndTheExportPermission) {
    g_export_allowed = GetParam().export_allowed;
    // Before closing, the script slides black to -20, types 33 into the colour edit and presses
    // 1031, the control the Reset tests press; none of this may reach the globals on Cancel.
    EXPECT_EQ(run(std::string("slide 1034 -20\ntype 1046 \"33\"\npress 1031\n") + GetParam().ending), IDCANCEL);
    EXPECT_TRUE(same_values(g_current_definition, start_values));
    EXPECT_EQ(g_export_allowed, GetParam().export_allowed);
}

// The endings are the Cancel button with export allowed on and off, the script's cancel command,
// and no further line; each must give IDCANCEL.
INSTANTIATE_TEST_SUITE_P(Ways, Cancelling,
                         ::testing::Values(Cancel_Case{"press Cancel\n", 1}, Cancel_Case{"press Cancel\n", 0},
                                           Cancel_Case{"cancel\n", 1}, Cancel_Case{"", 1}));

// ---- Reset and the rows shown.

struct Paper_Row {
    // is_color and row go into g_dialog_is_color and g_current_definition_row; the two flags are
    // the visibility expected at close.
    int is_color;
    int row;
    bool black_label_shown;
    bool color_row_shown;
};

void PrintTo(const Paper_Row& r, std::ostream* out) { *out << "colour " << r.is_color << ", row " << r.row; }

class Paper_Rows : public Paper_Config, public ::testing::WithParamInterface<Paper_Row> {
public:
    // The base SetUp sets a colour paper at row 0; these assignments override it before run opens
    // the dialog.
    void SetUp() override {
        Paper_Config::SetUp();
        g_dialog_is_color = GetParam().is_color;
        g_current_definition_row = GetParam().row;
    }
};

TEST_P(Paper_Rows, ShowOneDensityForSingleDensityPapersAndMonochromeDevices) {
    EXPECT_EQ(run("press OK\n"), IDOK);
    EXPECT_EQ(closed(black_label).visible, GetParam().black_label_shown);
    // The black slider and edit are shown in every case; only the black label and the colour row
    // vary.
    EXPECT_TRUE(closed(black_slider).visible);
    EXPECT_TRUE(closed(black_edit).visible);
    for (const int id : color_row) {
        SCOPED_TRACE(id);
        EXPECT_EQ(closed(id).visible, GetParam().color_row_shown);
    }
    // A hidden row keeps the density it was loaded with.
    EXPECT_EQ(g_current_definition.inkdensity2, start_values.inkdensity2);
    EXPECT_EQ(g_current_definition.inkdensity, start_values.inkdensity);
}

TEST_P(Paper_Rows, ResetSetsBothDensitiesToTheRowsDefaultsOfZero) {
    // Black is slid away to -20 first, so the zeros checked below come from pressing 1031, for
    // rows with the colour row hidden as well.
    EXPECT_EQ(run("slide 1034 -20\npress 1031\npress OK\n"), IDOK);
    EXPECT_EQ(g_current_definition.inkdensity, 0);
    EXPECT_EQ(g_current_definition.inkdensity2, 0);
    EXPECT_EQ(closed(black_slider).position, 0);
    EXPECT_EQ(closed(color_slider).position, 0);
    EXPECT_EQ(u8(closed(black_edit).text), "0");
    EXPECT_EQ(u8(closed(color_edit).text), "0");
    EXPECT_EQ(closed(black_slider).range_min, -50);
    EXPECT_EQ(closed(black_slider).range_max, 50);
    // Only the densities are reset; pagedrying, 40 at the start, stays.
    EXPECT_EQ(g_current_definition.pagedrying, start_values.pagedrying);
}

// On a monochrome device (is_color 0) the black label stays and the colour row is hidden, at rows
// 40, 60 and 130 alike.
INSTANTIATE_TEST_SUITE_P(Papers, Paper_Rows,
                         ::testing::Values(Paper_Row{1, 0, true, true}, Paper_Row{1, 7, true, true},
                                           // The four photo papers have a single density.
                                           Paper_Row{1, 8, false, false}, Paper_Row{1, 11, false, false},
                                           Paper_Row{1, 28, false, false}, Paper_Row{1, 31, false, false},
                                           // With a cartridge option the rows are all zero.
                                           Paper_Row{1, 12, true, true}, Paper_Row{1, 32, true, true},
                                           // Rows outside the table read as all zero (paper index 90).
                                           Paper_Row{1, 90, true, true}, Paper_Row{1, -1, true, true},
                                           Paper_Row{1, 2147483647, true, true}, Paper_Row{0, 40, true, false},
                                           Paper_Row{0, 60, true, false}, Paper_Row{0, 130, true, false}));

// ---- Densities from an imported file beyond the range.

struct Loaded {
    // stored goes into both densities; kept_black and kept_color are what OK gives back.
    std::int32_t stored;
    const char* shown;
    std::int32_t kept_black;
    std::int32_t kept_color;
    int is_color = 1;
    int row = 0;  // a colour paper with two densities
};

void PrintTo(const Loaded& l, std::ostream* out) {
    *out << "stored " << l.stored << ", colour " << l.is_color << ", row " << l.row;
}

class Loaded_Density : public Paper_Config, public ::testing::WithParamInterface<Loaded> {};

// A shown row keeps the nearest end of the range; the hidden colour row keeps
// the value it was loaded with, which OK gives back.
TEST_P(Loaded_Density, OutsideTheRangeIsShownAsItsNearestEndAndKeptSoWhenShown) {
    // These follow the base SetUp, so they are what the dialog reads when it opens.
    g_dialog_is_color = GetParam().is_color;
    g_current_definition_row = GetParam().row;
    g_current_definition.inkdensity = GetParam().stored;
    g_current_definition.inkdensity2 = GetParam().stored;
    EXPECT_EQ(run("press OK\n"), IDOK);
    // The edits take three characters; no complaint about a longer text.
    EXPECT_EQ(winctl::message_boxes().size(), 0u);
    // Both edits show the clamped text even when the colour row is hidden: stored 80 on monochrome
    // row 40 shows "50" in the colour edit while 80 is kept.
    EXPECT_EQ(u8(closed(black_edit).text), GetParam().shown);
    EXPECT_EQ(u8(closed(color_edit).text), GetParam().shown);
    EXPECT_EQ(g_current_definition.inkdensity, GetParam().kept_black);
    EXPECT_EQ(g_current_definition.inkdensity2, GetParam().kept_color);
}

// INT_MIN and INT_MAX clamp to the ends of the range like any other value outside it.
INSTANTIATE_TEST_SUITE_P(Values, Loaded_Density,
                         ::testing::Values(Loaded{-50, "-50", -50, -50}, Loaded{50, "50", 50, 50},
                                           Loaded{51, "50", 50, 50}, Loaded{-120, "-50", -50, -50},
                                           Loaded{999, "50", 50, 50}, Loaded{-2147483647 - 1, "-50", -50, -50},
                                           Loaded{2147483647, "50", 50, 50},
                                           // The colour row hidden: on a monochrome device, and for a photo paper.
                                           Loaded{80, "50", 50, 80, 0, 40}, Loaded{-120, "-50", -50, -120, 0, 60},
                                           Loaded{2147483647, "50", 50, 2147483647, 1, 8},
                                           Loaded{-51, "-50", -50, -51, 1, 28}));

// ---- The message map.

struct Map_Probe : CDlgDetailSetting {
    // Derives from the dialog only to reach its protected static message map.
    static const AFX_MSGMAP* map() { return GetThisMessageMap(); }
};

struct Map_Row {
    UINT message;
    UINT code;
    UINT id;
    // The defaulted equality lets ElementsAre compare rows field by field.
    bool operator==(const Map_Row&) const = default;
};

void PrintTo(const Map_Row& row, std::ostream* out) {
    *out << "{" << row.message << ", " << static_cast<int>(row.code) << ", " << row.id << "}";
}

TEST(Paper_Config_Map, HasNineEntriesInOrder) {
    std::vector<Map_Row> rows;
    const AFX_MSGMAP* map = Map_Probe::map();
    // The entry array ends with an entry whose signature is AfxSig_end; that entry is not
    // collected.
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
        rows.push_back({entry->nMessage, entry->nCode, entry->nID});
    }
    // After the BN_CLICKED of 1031, each slider has three notifications and each edit one
    // EN_UPDATE, grouped black row then colour row; ElementsAre checks this order too.
    EXPECT_THAT(rows, ElementsAre(Map_Row{WM_COMMAND, BN_CLICKED, 1031}, Map_Row{WM_NOTIFY, NM_OUTOFMEMORY, 1034},
                                  Map_Row{WM_NOTIFY, NM_RELEASEDCAPTURE, 1034}, Map_Row{WM_COMMAND, EN_UPDATE, 1036},
                                  Map_Row{WM_NOTIFY, NM_CUSTOMDRAW, 1034}, Map_Row{WM_NOTIFY, NM_OUTOFMEMORY, 1045},
                                  Map_Row{WM_NOTIFY, NM_RELEASEDCAPTURE, 1045}, Map_Row{WM_COMMAND, EN_UPDATE, 1046},
                                  Map_Row{WM_NOTIFY, NM_CUSTOMDRAW, 1045}));
}

}  // namespace
