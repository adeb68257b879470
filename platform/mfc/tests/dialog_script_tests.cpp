// A dialog built like the editor's, driven by scripts: the messages each
// action produces and their order, nested modal dialogs, data exchange and
// its length check, message boxes, a script that ends early or outlives its
// dialog, and no leaks.
#include <gmock/gmock.h>

#include "dialog_test_kit.h"

namespace dialogtest {
namespace {

using ::testing::ElementsAre;

// The script checks box 1001 before pressing OK. OnApply logs the state that IsDlgButtonChecked
// reports while the click is handled, and it is already 1. OK's data exchange then copies that
// state into m_apply.
TEST_F(Dialog_Test, CheckBoxTogglesBeforeItsClickAndOkSavesTheData) {
    SettingsDialog dialog;
    INT_PTR result = 0;
    play("check 1001\npress OK\n", [&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_apply, 1);
    EXPECT_THAT(journal(), ElementsAre("init", "clicked 1001 check 1"));
    // An empty error together with finished() means every action in the script was played and none
    // of them failed.
    EXPECT_EQ(player->error(), "");
    EXPECT_TRUE(player->finished());
}

TEST_F(Dialog_Test, ChoosingAnItemChangesTheSelectionThenClosesTheList) {
    SettingsDialog dialog;
    // Choosing an item sends the list's selection change before its close-up. So OnColorsCloseup
    // reads the new index 1, while the bare "closeup 1004" shows the selection still at 0. OK's
    // exchange then reads item 1's text, "Red", into m_color_text.
    play("select 1002 \"Film\"\ncloseup 1004\nselect 1004 1\npress OK\n", [&] { dialog.DoModal(); });
    EXPECT_THAT(journal(), ElementsAre("init", "selchange 1002", "closeup 1002", "closeup 1004 sel 0", "selchange 1004",
                                       "closeup 1004 sel 1"));
    EXPECT_EQ(std::u16string(dialog.m_color_text.GetString()), u"Red");
}

TEST_F(Dialog_Test, NestedDialogTakesItsActionsFromTheSameScript) {
    SettingsDialog dialog;
    INT_PTR result = 0;
    // "dialog 201" asserts which dialog is on top. Pressing 1032 opens DensityDialog modally
    // through OnDetails, and "dialog 233" then names it. Its OK ends it with IDOK (1), and the
    // final "cancel" reaches the settings dialog's OnCancel.
    play("dialog 201\npress 1032\ndialog 233\nslide 1034 20\npress OK\ncancel\n", [&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.m_details_result, IDOK);
    // The edit takes its text twice at start; the slider paints when first
    // shown; the drag paints it at its new place, then lets go.
    EXPECT_THAT(journal(), ElementsAre("init", "update \"0\"", "update \"0\"", "customdraw 0", "update \"20\"",
                                       "customdraw 20", "released 20", "details 1 20", "cancel"));
}

TEST_F(Dialog_Test, TypingSendsOneUpdatePerCharacterAndSettingTextReentersTheHandler) {
    DensityDialog dialog;
    play("type 1036 \"-7\"\ntype 1036 \"9x\"\ntype 1036 \"99\"\npress OK\n", [&] { dialog.DoModal(); });
    // Typing "99" is clamped to the slider's top of 50, so the density ends at 50 rather than 99.
    EXPECT_EQ(dialog.m_density, 50);
    // A sign alone waits; "9x" is cut back to "9" from inside its own
    // update; each slider move repaints the slider, which rewrites the edit.
    EXPECT_THAT(journal(), ElementsAre("update \"0\"", "update \"0\"", "customdraw 0", "update \"-\"", "update \"-7\"",
                                       "update \"-7\"", "customdraw -7", "update \"9\"", "update \"9x\"",
                                       "update \"9\"", "update \"9\"", "customdraw 9", "update \"9\"", "update \"99\"",
                                       "update \"50\"", "update \"50\"", "customdraw 50"));
}

TEST_F(Dialog_Test, TypingStopsAtTheTextLimitAndALongerTextFailsTheExchange) {
    DensityDialog dialog;
    // The edit takes only 3 characters, so "-1234" stops at "-12". Cancel skips OK's exchange, so
    // m_text and m_density hold what OnUpdateText last read.
    play("type 1036 \"-1234\"\ndialog 233\ncancel\n", [&] { dialog.DoModal(); });
    EXPECT_EQ(std::u16string(dialog.m_text.GetString()), u"-12");
    EXPECT_EQ(dialog.m_density, -12);

    // This repeats the fixture's SetUp so the second dialog starts from fresh winctl state and an
    // empty journal.
    winctl::reset();
    journal().clear();
    AfxSetResourceHandle(GetModuleHandleW(nullptr));
    // A dialog whose edit holds a text longer than its limit allows.
    struct LongText : CDialog {
        LongText() : CDialog(233, nullptr) {}
        CString text;
        void DoDataExchange(CDataExchange* dx) override {
            DDX_Text(dx, 1036, text);
            // When saving, the length check fails for the 4-character "1234". It shows a message
            // box and makes UpdateData return FALSE, so the dialog stays open.
            DDV_MaxChars(dx, text, 3);
        }
        BOOL OnInitDialog() override {
            CDialog::OnInitDialog();
            SetDlgItemText(1036, u"1234");  // a program's text is not capped
            return TRUE;
        }
        void OnOK() override {
            if (!UpdateData(TRUE)) {
                journal().push_back("ok refused");
                return;
            }
            EndDialog(IDOK);
        }
    } refused;
    INT_PTR result = 0;
    // The refused OK leaves the dialog open, "answer OK" dismisses the validation box, and only
    // "cancel" closes it.
    play("press OK\nanswer OK\ncancel\n", [&] { result = refused.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    const auto boxes = winctl::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Enter no more than 3 characters.");
    EXPECT_THAT(journal(), ::testing::Contains("ok refused"));
}

TEST_F(Dialog_Test, MessageBoxOfAWindowIsRecordedAndAnsweredFromTheScript) {
    struct Asking : SettingsDialog {
        int answer = 0;
        BOOL OnInitDialog() override {
            SettingsDialog::OnInitDialog();
            answer = MessageBox(u"Replace it?", u"Custom Properties Error", MB_YESNO | MB_ICONERROR);
            return TRUE;
        }
    } dialog;
    // The message box opens during OnInitDialog, so "answer No" is played before the dialog takes
    // any other action.
    play("answer No\ncancel\n", [&] { dialog.DoModal(); });
    EXPECT_EQ(dialog.answer, IDNO);
    const auto boxes = winctl::message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Custom Properties Error");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONERROR));
    EXPECT_EQ(boxes[0].answer, IDNO);
}

TEST_F(Dialog_Test, HelpKeyReachesTheHelpHandler) {
    SettingsDialog dialog;
    // The "help" action raises WM_HELPINFO, and the message map routes it to OnHelpInfo.
    play("help\npress Cancel\n", [&] { dialog.DoModal(); });
    EXPECT_EQ(dialog.m_help_requests, 1);
}

TEST_F(Dialog_Test, ScriptEndingWithDialogsOpenCancelsThemAndSaysSo) {
    SettingsDialog dialog;
    INT_PTR result = 0;
    // The script ends with the nested Density dialog still open. Both dialogs are cancelled,
    // innermost first, and this is listed under cancelled(), not reported as an error.
    play("press 1032\n", [&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.m_details_result, IDCANCEL);
    EXPECT_THAT(player->cancelled(),
                ElementsAre("the script ended while dialog 233 (\"Density\") was open; it was cancelled",
                            "the script ended while dialog 201 (\"Test Settings\") was open; it was cancelled"));
    EXPECT_EQ(player->error(), "");
}

TEST_F(Dialog_Test, ActionsLeftWhenTheDialogClosedAreNamedByTheirLine) {
    SettingsDialog dialog;
    play("check 1001\npress OK\n\n# after the dialog\ncheck 1001\npress OK\n", [&] { dialog.DoModal(); });
    EXPECT_FALSE(player->finished());
    EXPECT_EQ(player->unplayed_line(), 5);
    EXPECT_EQ(player->error(), "");
    SettingsDialog second;
    // A new play replaces the player, and one whose script is fully used reports 0.
    play("press OK\n", [&] { second.DoModal(); });
    EXPECT_EQ(player->unplayed_line(), 0);
}

// A script for Bad_Play paired with the exact error it must produce.
struct BadPlay {
    const char* script;
    const char* error;
};

class Bad_Play : public Dialog_Test, public ::testing::WithParamInterface<BadPlay> {};

TEST_P(Bad_Play, StopsWithOneMessageNamingTheLineAndCancels) {
    SettingsDialog dialog;
    INT_PTR result = 0;
    play(GetParam().script, [&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(player->error(), GetParam().error);
    // A script stopped by an error cancels its dialogs without adding to cancelled(), which lists
    // only cancellations at the script's end.
    EXPECT_TRUE(player->cancelled().empty());
}

// The last case shows that after "press 1032" the actions address the nested dialog 233, which has
// no control 1001.
INSTANTIATE_TEST_SUITE_P(
    Scripts, Bad_Play,
    ::testing::Values(
        BadPlay{"check 1001\ncheck 1099\n", "line 2: there is no control 1099 in dialog 201 (\"Test Settings\")"},
        BadPlay{"\n# first\ndialog 233\n", "line 3: dialog 233 is not open; dialog 201 (\"Test Settings\") is"},
        BadPlay{"answer OK\n",
                "line 1: 'answer' needs an open message box, but dialog 201 (\"Test Settings\") is open"},
        BadPlay{"check 1002\n", "line 1: control 1002 is no check box"},
        BadPlay{"select 1002 5\n", "line 1: control 1002 has no item 5 (it has 2)"},
        BadPlay{"pick 3\n", "line 1: 'pick' needs the colour picker open, but dialog 201 (\"Test Settings\") is open"},
        BadPlay{"press 1032\ncheck 1001\n", "line 2: there is no control 1001 in dialog 233 (\"Density\")"}));

}  // namespace
}  // namespace dialogtest
