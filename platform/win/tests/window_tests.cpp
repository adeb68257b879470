// Windows, dialogs and progress bars: dialogs made from a module's template,
// the messages their procedure receives, texts, visibility, destruction, the
// progress bar's messages, and a sunken label as a snapshot paints it.
#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "module_resources_content.h"
#include "sandbox_test.h"
#include "win_display.h"
#include "windows.h"

namespace {

using ::testing::ElementsAre;

// What the dialog procedure saw of one message.
struct Seen {
    // recording_proc fills one of these per message, sampling the control and visibility at the
    // moment the message arrives, so tests can tell what existed and what was shown at each step.
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    bool label_exists = false;  // control 1041 was there
    bool visible = false;       // the dialog was visible
};

// Global so the plain-function procedure can reach it; WindowTest::SetUp clears it so each test
// sees only its own messages.
std::vector<Seen> g_seen;
// What the procedure does besides recording; answers FALSE by default.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> g_behaviour;

// The procedure for every dialog made here. It records before consulting g_behaviour, so the
// record also holds messages the behaviour reacts to. FALSE leaves a message to default handling,
// which is what stores texts set through WM_SETTEXT.
INT_PTR CALLBACK recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    g_seen.push_back({message, wparam, lparam, GetDlgItem(window, 1041) != nullptr, IsWindowVisible(window) != 0});
    return g_behaviour ? g_behaviour(window, message, wparam, lparam) : FALSE;
}

// Reduces the record to message ids for checks of order.
std::vector<UINT> seen_messages() {
    std::vector<UINT> messages;
    for (const Seen& seen : g_seen) {
        messages.push_back(seen.message);
    }
    return messages;
}

class WindowTest : public wintest::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Both globals outlive each test, so they are reset before the module is loaded.
        g_seen.clear();
        g_behaviour = nullptr;
        // RESOURCES_MODULE_FILE is a Linux path; copy_file puts it below the sandbox root's C
        // folder so that LoadLibraryW finds it through its drive-C path.
        copy_file(RESOURCES_MODULE_FILE, "C/Drv/resources.dll");
        m_module = LoadLibraryW(u"C:\\Drv\\resources.dll");
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override {
        // Cleared first because a behaviour lambda may capture locals of the finished test by
        // reference, as the one catching bar does.
        g_behaviour = nullptr;
        FreeLibrary(m_module);
        SandboxTest::TearDown();
    }

public:
    // Public so that tables of cases can use them.
    HWND spool_dialog(HWND owner = nullptr, LPARAM init_param = 0) const {
        // init_param arrives as WM_INITDIALOG's lparam, as the initialisation test checks with 77.
        return CreateDialogParamW(m_module, MAKEINTRESOURCE(wintest::spool_dialog), owner, recording_proc, init_param);
    }

    // A child bar 300 by 20 pixels at x 15; y lets several bars be placed in one dialog.
    HWND progress_bar(HWND parent, int y = 25) const {
        return CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 15, y, 300, 20, parent,
                               nullptr, m_module, nullptr);
    }

    HMODULE m_module = nullptr;
};

// ------------------------------------------------------------ dialogs from templates

TEST_F(WindowTest, DialogIsMadeFromTheTemplateInPixels) {
    // A top-level Static window serves as owner; having no WS_CHILD, the dialog it owns gets no
    // parent.
    const HWND owner =
        CreateWindowExW(0, u"Static", u"host", WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    const HWND dialog = spool_dialog(owner, 77);
    ASSERT_NE(dialog, nullptr);

    const auto info = winctl::window_info(dialog);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->class_name, u"#32770");
    EXPECT_EQ(info->text, u"Print Spool Status");
    EXPECT_EQ(info->template_id, wintest::spool_dialog);
    EXPECT_EQ(info->instance, m_module);
    EXPECT_EQ(info->owner, owner);
    EXPECT_EQ(info->parent, nullptr);
    // For an owned top-level dialog GetParent answers the owner even though the recorded parent is
    // null.
    EXPECT_EQ(GetParent(dialog), owner);
    EXPECT_EQ(std::vector<int>({info->width, info->height}), std::vector<int>({574, 182}));
    EXPECT_FALSE(info->visible);  // the template has no WS_VISIBLE

    const std::vector<winctl::WindowInfo> controls = winctl::child_windows(dialog);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].handle, GetDlgItem(dialog, 1041));
    EXPECT_EQ(controls[0].class_name, u"Static");
    EXPECT_EQ(controls[0].text, u"Current Page");
    EXPECT_EQ(controls[0].style, 0x50020000u);
    EXPECT_EQ(std::vector<int>({controls[0].x, controls[0].y, controls[0].width, controls[0].height}),
              std::vector<int>({90, 20, 460, 16}));
    EXPECT_EQ(controls[0].parent, dialog);
    EXPECT_EQ(controls[0].instance, m_module);
    // The second control has id -1 and shows a bitmap from the module; image_found tells that the
    // bitmap resource was there.
    EXPECT_EQ(controls[1].id, -1);
    EXPECT_EQ(controls[1].image_id, wintest::logo_bitmap);
    EXPECT_TRUE(controls[1].image_found);
    // Four live windows: the owner, the dialog and its two template controls.
    EXPECT_EQ(winctl::live_window_count(), 4u);
}

TEST_F(WindowTest, ProcedureIsInitialisedOnceItsControlsExist) {
    const HWND dialog = spool_dialog(nullptr, 77);
    ASSERT_NE(dialog, nullptr);
    // WM_INITDIALOG is the only message during creation; it comes after the controls exist and
    // before the dialog could be shown.
    ASSERT_EQ(seen_messages(), std::vector<UINT>({WM_INITDIALOG}));
    EXPECT_EQ(g_seen[0].lparam, 77);
    EXPECT_EQ(g_seen[0].wparam, 0u);  // no control takes the focus
    EXPECT_TRUE(g_seen[0].label_exists);
    EXPECT_FALSE(g_seen[0].visible);
}

TEST_F(WindowTest, ProcedureMayAddControlsOrDestroyItsDialogWhileInitialising) {
    HWND bar = nullptr;
    // bar is captured by reference so the handle made during initialisation can be checked once
    // creation returns.
    g_behaviour = [&](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            bar = progress_bar(window);
        }
        return message == WM_INITDIALOG ? TRUE : FALSE;
    };
    const HWND dialog = spool_dialog();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetParent(bar), dialog);
    // The bar made during WM_INITDIALOG joins the template's two controls as the dialog's third
    // child.
    EXPECT_EQ(winctl::child_windows(dialog).size(), 3u);

    g_behaviour = [](HWND window, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            DestroyWindow(window);
        }
        return FALSE;
    };
    // A dialog destroyed during its own WM_INITDIALOG makes creation answer null.
    EXPECT_EQ(spool_dialog(), nullptr);
    // The four are the first dialog and its three children; the second dialog left nothing alive.
    EXPECT_EQ(winctl::live_window_count(), 4u);  // only the first dialog
}

TEST_F(WindowTest, DialogCreationFailsWithoutATemplateOrWhenSwitchedToFail) {
    // Each case must return null, set the given last error, deliver no message to the procedure
    // and leave no window alive.
    struct Case {
        const char* name;
        std::function<HWND(const WindowTest&)> create;
        DWORD error;
    };
    const Case cases[] = {
        {"missing template",
         [](const WindowTest& t) {
             // The module has no template under this id.
             return CreateDialogParamW(t.m_module, MAKEINTRESOURCE(116), nullptr, recording_proc, 0);
         },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"named template",
         [](const WindowTest& t) { return CreateDialogParamW(t.m_module, u"SPOOL", nullptr, recording_proc, 0); },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"module without resources",
         [](const WindowTest&) {
             // A null module has no templates to look in.
             return CreateDialogParamW(nullptr, MAKEINTRESOURCE(wintest::spool_dialog), nullptr, recording_proc, 0);
         },
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"owner that is no window", [](const WindowTest& t) { return t.spool_dialog(reinterpret_cast<HWND>(0x1234)); },
         ERROR_INVALID_WINDOW_HANDLE},
        {"switched to fail",
         [](const WindowTest& t) {
             // Last in the table because the switch stays on until reset.
             winctl::set_create_dialog_fails(true);
             return t.spool_dialog();
         },
         ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const Case& c : cases) {
        // Clearing the last error makes each check see only what that case set.
        SetLastError(0);
        EXPECT_EQ(c.create(*this), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_TRUE(g_seen.empty()) << c.name;
        EXPECT_EQ(winctl::live_window_count(), 0u) << c.name;
    }
    // reset turns the failure switch off, so a normal creation works again.
    winctl::reset();
    EXPECT_NE(spool_dialog(), nullptr);
}

// ------------------------------------------------------------ texts

TEST_F(WindowTest, TextsAreSetThroughTheDialogProcedureAndReadBackCut) {
    const HWND dialog = spool_dialog();
    // SetWindowTextW reaches the procedure as WM_SETTEXT; since recording_proc answers FALSE,
    // default handling stores the text.
    ASSERT_TRUE(SetWindowTextW(dialog, u"Print Spool Status (3 Copies)"));
    EXPECT_EQ(winctl::window_info(dialog)->text, u"Print Spool Status (3 Copies)");
    EXPECT_EQ(g_seen.back().message, WM_SETTEXT);

    ASSERT_TRUE(SetDlgItemTextW(dialog, 1041, u"Number of Copies"));
    WCHAR buffer[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    // A count of 5 copies at most 4 characters plus a terminator in buffer[4]; the result 4 leaves
    // the terminator out and buffer[5] stays untouched.
    EXPECT_EQ(GetWindowTextW(GetDlgItem(dialog, 1041), buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Numb");
    EXPECT_EQ(buffer[5], u'#');
    // The length is the full 16 characters, whatever the earlier cut read returned.
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, 1041)), 16);
    // A null text stores an empty one.
    EXPECT_TRUE(SetDlgItemTextW(dialog, 1041, nullptr));
    EXPECT_EQ(winctl::window_info(GetDlgItem(dialog, 1041))->text, u"");

    SetLastError(0);
    // No control of the dialog has id 1099.
    EXPECT_FALSE(SetDlgItemTextW(dialog, 1099, u"x"));
    EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);

    // A procedure that answers WM_SETTEXT itself keeps the text.
    g_behaviour = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_SETTEXT ? TRUE : FALSE; };
    // The call still succeeds, though the procedure kept the text from being stored.
    EXPECT_TRUE(SetWindowTextW(dialog, u"other"));
    EXPECT_EQ(winctl::window_info(dialog)->text, u"Print Spool Status (3 Copies)");
}

// ------------------------------------------------------------ visibility, ending, destruction

TEST_F(WindowTest, EndingAModelessDialogHidesItWithoutDestroyingIt) {
    const HWND dialog = spool_dialog();
    const HWND label = GetDlgItem(dialog, 1041);
    EXPECT_FALSE(IsWindowVisible(label));  // its dialog is hidden
    // ShowWindow answers whether the window was visible before, and the template left it hidden.
    EXPECT_FALSE(ShowWindow(dialog, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(dialog));
    // A child's visibility follows its dialog once the dialog is shown.
    EXPECT_TRUE(IsWindowVisible(label));

    // On a modeless dialog EndDialog only hides it and records the result; the handle stays valid.
    EXPECT_TRUE(EndDialog(dialog, 5));
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(IsWindowVisible(dialog));
    const auto info = winctl::window_info(dialog);
    EXPECT_TRUE(info->ended);
    EXPECT_EQ(info->end_result, 5);
    EXPECT_FALSE(info->destroyed);
    EXPECT_FALSE(EndDialog(label, 1));  // not a dialog
}

TEST_F(WindowTest, DestroyingADialogDestroysItsControlsAndOwnedWindows) {
    const HWND dialog = spool_dialog();
    const HWND bar = progress_bar(dialog);
    const HWND owned = spool_dialog(dialog);
    // Cleared after creation so only destruction messages remain in the record.
    g_seen.clear();

    // Only the two dialogs record messages; the bar and template controls do not use
    // recording_proc.
    EXPECT_TRUE(DestroyWindow(dialog));
    EXPECT_THAT(seen_messages(), ElementsAre(WM_DESTROY, WM_NCDESTROY,    // the owned dialog first
                                             WM_DESTROY, WM_NCDESTROY));  // then the dialog itself
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(IsWindow(bar));
    EXPECT_FALSE(IsWindow(owned));
    // child_windows still lists destroyed controls, each marked destroyed.
    for (const winctl::WindowInfo& child : winctl::child_windows(dialog)) {
        EXPECT_TRUE(child.destroyed) << winctl::u8(child.class_name);
    }
    EXPECT_EQ(winctl::live_window_count(), 0u);
    // Seven windows were ever made: two dialogs with two template controls each, plus the bar.
    EXPECT_EQ(winctl::windows().size(), 7u);  // kept for the record
    EXPECT_FALSE(DestroyWindow(dialog));
    // Destroying twice fails with an invalid-handle error.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// Each round makes a dialog with two controls, then reset empties the window list; nine distinct
// handles over three rounds show that reset does not restart the handle numbering.
TEST_F(WindowTest, HandlesAreNeverReused) {
    std::vector<HWND> seen;
    for (int round = 0; round < 3; ++round) {
        const HWND dialog = spool_dialog();
        for (const winctl::WindowInfo& window : winctl::windows()) {
            EXPECT_THAT(seen, ::testing::Not(::testing::Contains(window.handle)));
            seen.push_back(window.handle);
        }
        DestroyWindow(dialog);
        winctl::reset();
    }
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(WindowTest, NullAndDestroyedWindowsIgnoreEverything) {
    const HWND dialog = spool_dialog();
    const HWND bar = progress_bar(dialog);
    DestroyWindow(dialog);
    // progress_state still answers for a destroyed bar, so its state can be compared afterwards.
    const winctl::ProgressState before = *winctl::progress_state(bar);
    // Null, two destroyed windows and a value never made: every call must fail or answer 0, and
    // none may reach the procedure.
    for (const HWND window : {static_cast<HWND>(nullptr), dialog, bar, reinterpret_cast<HWND>(0x1234)}) {
        g_seen.clear();
        EXPECT_EQ(SendMessageW(window, PBM_STEPIT, 0, 0), 0);
        EXPECT_EQ(SendMessageW(window, PBM_SETRANGE, 0, MAKELPARAM(0, 50)), 0);
        EXPECT_EQ(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x")), 0);
        EXPECT_FALSE(SetWindowTextW(window, u"x"));
        EXPECT_FALSE(SetDlgItemTextW(window, 1041, u"x"));
        EXPECT_EQ(GetDlgItem(window, 1041), nullptr);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_FALSE(ShowWindow(window, SW_SHOW));
        EXPECT_FALSE(EndDialog(window, 1));
        EXPECT_FALSE(DestroyWindow(window));
        EXPECT_TRUE(g_seen.empty());
    }
    const winctl::ProgressState after = *winctl::progress_state(bar);
    // An unchanged state shows the progress messages were dropped, not applied.
    EXPECT_EQ(after.steps_taken, before.steps_taken);
    EXPECT_EQ(after.high, before.high);
}

// ------------------------------------------------------------ child windows

TEST_F(WindowTest, ChildWindowsRecordWhatTheyWereCreatedWith) {
    const HWND dialog = spool_dialog();
    // The class matches despite its upper-case spelling and is recorded in lower case; the HMENU
    // argument carries the child id 7.
    const HWND bar = CreateWindowExW(0, u"MSCTLS_PROGRESS32", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 15, 75, 300,
                                     20, dialog, reinterpret_cast<HMENU>(7), m_module, nullptr);
    ASSERT_NE(bar, nullptr);
    const auto info = winctl::window_info(bar);
    EXPECT_EQ(info->class_name, u"msctls_progress32");
    EXPECT_EQ(info->style, WS_CHILD | WS_VISIBLE | WS_BORDER);
    EXPECT_EQ(std::vector<int>({info->x, info->y, info->width, info->height}), std::vector<int>({15, 75, 300, 20}));
    EXPECT_EQ(info->parent, dialog);
    EXPECT_EQ(info->id, 7);
    EXPECT_EQ(info->instance, m_module);
    EXPECT_EQ(GetDlgItem(dialog, 7), bar);

    struct Refusal {
        const char16_t* class_name;
        DWORD style;
        HWND parent;
        DWORD error;
    };
    // Refused are an unknown class, WS_CHILD without a parent and a parent that is no window.
    const Refusal refusals[] = {
        {u"NoSuchClass", WS_CHILD, dialog, ERROR_CANNOT_FIND_WND_CLASS},
        {PROGRESS_CLASSW, WS_CHILD, nullptr, ERROR_TLW_WITH_WSCHILD},
        {PROGRESS_CLASSW, WS_CHILD, reinterpret_cast<HWND>(0x1234), ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(CreateWindowExW(0, r.class_name, u"", r.style, 0, 0, 1, 1, r.parent, nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), r.error);
    }
}

// ------------------------------------------------------------ progress bars

struct Sent {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT answer;
};

// expected lists, in order, low, high, step, position and steps taken, as compared below.
struct ProgressCase {
    const char* name;
    std::vector<Sent> messages;
    winctl::ProgressState expected;
};

// The 16-bit range message keeps the low 16 bits, so 70000 becomes 4464; PBM_SETRANGE32 keeps it
// whole, and PBM_GETRANGE answers the low bound for TRUE and the high bound for FALSE.
TEST_F(WindowTest, ProgressBarsFollowTheirMessages) {
    // Setters answer the old value: PBM_SETRANGE packs the old range with MAKELPARAM, PBM_SETSTEP
    // gives the old step, PBM_STEPIT, PBM_SETPOS and PBM_DELTAPOS the old position. Positions are
    // clamped: 500 becomes 100, -5 becomes 0, and narrowing to 20 pulls 30 down to 20. With range
    // 0..2 and step 1 the steps go 0, 1, 2, then wrap to 0 and reach 1, four steps taken.
    // steps_taken survives a new range, step and position.
    const ProgressCase cases[] = {
        {"defaults", {}, {0, 100, 10, 0, 0}},
        {"16-bit range and steps",
         {{PBM_SETRANGE, 0, MAKELPARAM(0, 300), MAKELPARAM(0, 100)},
          {PBM_SETSTEP, 1, 0, 10},
          {PBM_STEPIT, 0, 0, 0},
          {PBM_STEPIT, 0, 0, 1}},
         {0, 300, 1, 2, 2}},
        {"16-bit range keeps only the low 16 bits",
         {{PBM_SETRANGE, 0, MAKELPARAM(0, 70000), MAKELPARAM(0, 100)}},
         {0, 70000 - 65536, 10, 0, 0}},
        {"32-bit range",
         {{PBM_SETRANGE32, 0, 70000, MAKELPARAM(0, 100)},
          {PBM_GETRANGE, TRUE, 0, 0},
          {PBM_GETRANGE, FALSE, 0, 70000},
          {PBM_SETPOS, 69999, 0, 0},
          {PBM_GETPOS, 0, 0, 69999}},
         {0, 70000, 10, 69999, 0}},
        {"positions are kept inside the range",
         {{PBM_SETPOS, 500, 0, 0},
          {PBM_SETPOS, static_cast<WPARAM>(-5), 0, 100},
          {PBM_DELTAPOS, 30, 0, 0},
          {PBM_SETRANGE, 0, MAKELPARAM(0, 20), MAKELPARAM(0, 100)}},
         {0, 20, 10, 20, 0}},
        {"a step past the end starts over",
         {{PBM_SETRANGE, 0, MAKELPARAM(0, 2), MAKELPARAM(0, 100)},
          {PBM_SETSTEP, 1, 0, 10},
          {PBM_STEPIT, 0, 0, 0},
          {PBM_STEPIT, 0, 0, 1},
          {PBM_STEPIT, 0, 0, 2},
          {PBM_STEPIT, 0, 0, 0}},
         {0, 2, 1, 1, 4}},
        {"a restart: new range, step and position",
         {{PBM_SETRANGE, 0, MAKELPARAM(0, 10), MAKELPARAM(0, 100)},
          {PBM_STEPIT, 0, 0, 0},
          {PBM_SETRANGE, 0, MAKELPARAM(0, 40), MAKELPARAM(0, 10)},
          {PBM_SETSTEP, 1, 0, 10},
          {PBM_SETPOS, 0, 0, 10}},
         {0, 40, 1, 0, 1}},
    };
    const HWND dialog = spool_dialog();
    for (const ProgressCase& c : cases) {
        // A fresh bar per case keeps states from carrying over.
        const HWND bar = progress_bar(dialog);
        for (const Sent& sent : c.messages) {
            // The offset from WM_USER names the failing PBM message.
            EXPECT_EQ(SendMessageW(bar, sent.message, sent.wparam, sent.lparam), sent.answer)
                << c.name << ", message " << sent.message - WM_USER;
        }
        const winctl::ProgressState state = *winctl::progress_state(bar);
        EXPECT_EQ(std::vector<std::int64_t>({state.low, state.high, state.step, state.position, state.steps_taken}),
                  std::vector<std::int64_t>(
                      {c.expected.low, c.expected.high, c.expected.step, c.expected.position, c.expected.steps_taken}))
            << c.name;
    }
    // Filled with -1 so the check shows both fields were written.
    PBRANGE range{-1, -1};
    const HWND bar = progress_bar(dialog);
    SendMessageW(bar, PBM_SETRANGE32, 5, 70000);
    // With a PBRANGE pointer, PBM_GETRANGE fills both bounds and still answers the one wparam
    // chose: FALSE gives the high bound.
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 70000);
    EXPECT_EQ(std::vector<int>({range.iLow, range.iHigh}), std::vector<int>({5, 70000}));
    // A dialog is no progress bar, so it has no progress state.
    EXPECT_FALSE(winctl::progress_state(dialog).has_value());
}

// ------------------------------------------------------------ painting

// A sunken label's text begins inside its edge: the edge keeps its colour
// all round, and the first pixels inside it stay clear.
TEST_F(WindowTest, SunkenLabelTextStaysInsideItsEdge) {
    // The popup matches the 200 by 60 bitmap, so pixel indices line up; the label spans columns 10
    // to 109 and rows 10 to 29.
    const HWND window =
        CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr, nullptr, nullptr);
    const HWND label = CreateWindowExW(0, u"Static", u"WMW|", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 10, 10, 100, 20,
                                       window, nullptr, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 60);
    SelectObject(dc, bitmap);
    ASSERT_TRUE(PrintWindow(window, dc, 0));
    const winctl::Pixels pixels = winctl::bitmap_pixels(bitmap);
    // Pixels are stored row by row, 200 to a row.
    const auto at = [&](int x, int y) { return pixels.colors[static_cast<std::size_t>(y) * 200 + x]; };
    bool ink = false;
    for (int y = 10; y < 30; ++y) {
        EXPECT_EQ(at(10, y), 0xA0A0A0u) << "left edge, row " << y;
        EXPECT_EQ(at(109, y), 0xA0A0A0u) << "right edge, row " << y;
        // Rows 10 and 29 are left out because there the top and bottom edges cross the inner
        // column.
        if (y > 10 && y < 29) {
            EXPECT_EQ(at(11, y), 0xF0F0F0u) << "inside the left edge, row " << y;
        }
    }
    for (int x = 10; x < 110; ++x) {
        EXPECT_EQ(at(x, 10), 0xA0A0A0u) << "top edge, column " << x;
        if (x > 10 && x < 109) {
            EXPECT_EQ(at(x, 11), 0xF0F0F0u) << "inside the top edge, column " << x;
        }
        // Any black pixel in rows 12 to 28 shows that text was drawn.
        for (int y = 12; y < 29; ++y) ink = ink || at(x, y) == 0x000000u;
    }
    EXPECT_TRUE(ink) << "no text was drawn";
    DeleteDC(dc);
    DeleteObject(bitmap);
    DestroyWindow(window);
}

}  // namespace
