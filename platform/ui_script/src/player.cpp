// Playing a script: each action becomes the messages a user's action sends to
// the open modal window (dialog, message box or file dialog), in the order a
// real user produces them.
#include <commctrl.h>

#include "ui_script.h"
#include "win_control.h"

namespace uiscript {
namespace {

// The control id of the colour picker's list of index colours.
constexpr int colour_picker_list = 100;

// Names for error messages. "?" covers values outside the enumeration.
const char* verb_of(ActionKind kind) {
    switch (kind) {
    case ActionKind::dialog:
        return "dialog";
    case ActionKind::check:
        return "check";
    case ActionKind::press:
        return "press";
    case ActionKind::select:
        return "select";
    case ActionKind::closeup:
        return "closeup";
    case ActionKind::type:
        return "type";
    case ActionKind::slide:
        return "slide";
    case ActionKind::pick:
        return "pick";
    case ActionKind::answer:
        return "answer";
    case ActionKind::file:
        return "file";
    case ActionKind::folder:
        return "folder";
    case ActionKind::cancel:
        return "cancel";
    case ActionKind::help:
        return "help";
    case ActionKind::snapshot:
        return "snapshot";
    }
    return "?";
}

// Names the dialog by its template number and its window text; the text is empty when the window
// has no info.
std::string describe_dialog(HWND dialog) {
    const auto info = winctl::window_info(dialog);
    return "dialog " + std::to_string(winctl::dialog_template(dialog)) + " (\"" +
           (info.has_value() ? winctl::u8(info->text) : std::string()) + "\")";
}

// Only the type bits count. Types not listed, MB_OK among them, accept IDOK alone; for example
// IDCANCEL on an MB_YESNO box gives false.
bool box_has_button(UINT type, int button) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return button == IDOK || button == IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return button == IDABORT || button == IDRETRY || button == IDIGNORE;
    case MB_YESNOCANCEL:
        return button == IDYES || button == IDNO || button == IDCANCEL;
    case MB_YESNO:
        return button == IDYES || button == IDNO;
    case MB_RETRYCANCEL:
        return button == IDRETRY || button == IDCANCEL;
    default:
        return button == IDOK;
    }
}

// The id goes in the low word and the notification code in the high word, as a control's own
// WM_COMMAND would.
void send_command(HWND dialog, HWND control, int id, UINT code) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace

Player::Player(Script script, std::string snapshot_folder)
    : m_script(std::move(script)), m_snapshot_folder(std::move(snapshot_folder)) {}

// Gives null once an error is recorded, so nothing plays after the first failure.
const Action* Player::next_action() {
    if (!m_error.empty() || m_next >= m_script.actions.size()) {
        return nullptr;
    }
    return &m_script.actions[m_next];
}

// Keeps only the first error and always returns false, so callers can write return fail(...).
bool Player::fail(const Action& action, const std::string& message) {
    if (m_error.empty()) {
        m_error = "line " + std::to_string(action.line) + ": " + message;
    }
    return false;
}

// m_next advances before play, so a failing action still counts as used.
bool Player::act(HWND dialog) {
    const Action* action = next_action();
    if (action == nullptr) {
        if (m_error.empty()) {
            m_cancelled.push_back("the script ended while " + describe_dialog(dialog) + " was open; it was cancelled");
        }
        return false;
    }
    // The next act then moves on to the following action.
    ++m_next;
    return play(*action, dialog);
}

// The answer is the button id taken from the action's control field, checked against the box type.
std::optional<int> Player::answer(const winctl::MessageBoxCall& box) {
    const Action* action = next_action();
    if (action == nullptr) {
        if (m_error.empty()) {
            m_cancelled.push_back("the script ended while the message box \"" + winctl::u8(box.text) +
                                  "\" was open; it was dismissed");
        }
        return std::nullopt;
    }
    ++m_next;
    if (action->kind != ActionKind::answer) {
        fail(*action, std::string("a message box is open (\"") + winctl::u8(box.text) + "\"), but the action is '" +
                          verb_of(action->kind) + "'");
        return std::nullopt;
    }
    if (!box_has_button(box.type, action->control)) {
        fail(*action, "the message box \"" + winctl::u8(box.text) + "\" has no such button");
        return std::nullopt;
    }
    return action->control;
}

// A 'folder' action keeps the file name of initial_file. For example, folder "C:\Out" with initial
// "D:\in\scan.tif" gives "C:\Out\scan.tif".
std::optional<std::u16string> Player::choose_file(const winctl::FileDialogCall& dialog) {
    const Action* action = next_action();
    if (action == nullptr) {
        if (m_error.empty()) {
            m_cancelled.push_back("the script ended while the file dialog \"" + winctl::u8(dialog.title) +
                                  "\" was open; it was cancelled");
        }
        return std::nullopt;
    }
    ++m_next;
    if (action->kind == ActionKind::file) {
        return action->text;  // empty: cancelled
    }
    if (action->kind == ActionKind::folder) {
        std::u16string path = action->text;
        if (path.back() != u'\\') {
            path += u'\\';
        }
        // Both kinds of slash count as separators. With neither present, the whole initial_file is
        // the name.
        const std::size_t slash = dialog.initial_file.find_last_of(u"\\/");
        return path + (slash == std::u16string::npos ? dialog.initial_file : dialog.initial_file.substr(slash + 1));
    }
    fail(*action, std::string("the file dialog \"") + winctl::u8(dialog.title) + "\" is open, but the action is '" +
                      verb_of(action->kind) + "'");
    return std::nullopt;
}

// Actions that do not need a particular control are handled in the first switch. The rest look up
// a control by id.
bool Player::play(const Action& action, HWND dialog) {
    const std::string open = describe_dialog(dialog);
    switch (action.kind) {
    // These actions belong to answer or choose_file, so they are errors while a dialog is open.
    case ActionKind::answer:
    case ActionKind::file:
    case ActionKind::folder:
        return fail(action, std::string("'") + verb_of(action.kind) + "' needs an open " +
                                (action.kind == ActionKind::answer ? "message box" : "file dialog") + ", but " + open +
                                " is open");
    case ActionKind::dialog:
        // Only checks which dialog is open; no message is sent.
        if (winctl::dialog_template(dialog) != static_cast<std::uint32_t>(action.control)) {
            return fail(action, "dialog " + std::to_string(action.control) + " is not open; " + open + " is");
        }
        return true;
    case ActionKind::cancel:
        send_command(dialog, nullptr, IDCANCEL, BN_CLICKED);
        return true;
    case ActionKind::help: {
        // Describes the dialog window itself as the help target, as pressing F1 on it would.
        HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 0, dialog, 0, POINT{0, 0}};
        SendMessageW(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        return true;
    }
    case ActionKind::snapshot: {
        // With no snapshot folder, snapshots are skipped without error.
        if (m_snapshot_folder.empty()) {
            return true;
        }
        const std::string path = m_snapshot_folder + "/" + winctl::u8(action.text) + ".png";
        std::string problem;
        if (!write_snapshot(dialog, path, problem)) {
            return fail(action, problem);
        }
        m_snapshots.push_back(path);
        return true;
    }
    case ActionKind::pick: {
        // Colour picker list is id 100. It must exist and be a ListBox before the selection is set
        // to the action's number and OK is clicked.
        const HWND list = winctl::dialog_item(dialog, colour_picker_list);
        const auto info = winctl::control_info(list);
        if (list == nullptr || !info.has_value() || info->class_name != u"ListBox") {
            return fail(action, "'pick' needs the colour picker open, but " + open + " is open");
        }
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(action.number), 0);
        send_command(dialog, nullptr, IDOK, BN_CLICKED);
        return true;
    }
    default:
        break;
    }
    // The actions on one control.
    const HWND control = winctl::dialog_item(dialog, action.control);
    if (control == nullptr) {
        // With no OK or Cancel control, the command is still sent as Enter or Esc would send it.
        if (action.kind == ActionKind::press && (action.control == IDOK || action.control == IDCANCEL)) {
            send_command(dialog, nullptr, action.control, BN_CLICKED);  // Enter or Esc
            return true;
        }
        return fail(action, "there is no control " + std::to_string(action.control) + " in " + open);
    }
    const winctl::ControlInfo info = *winctl::control_info(control);
    const std::string name = "control " + std::to_string(action.control);
    // Checks the class first, then visibility, then enabled, and reports the first one that fails.
    const auto kind_is = [&](const char16_t* class_name, const char* what) {
        if (info.class_name != class_name) {
            return fail(action, name + " is no " + what);
        }
        if (!IsWindowVisible(control)) {
            return fail(action, name + " is hidden");
        }
        if (!info.enabled) {
            return fail(action, name + " is disabled");
        }
        return true;
    };
    switch (action.kind) {
    case ActionKind::check:
    case ActionKind::press: {
        const bool check = action.kind == ActionKind::check;
        if (!kind_is(u"Button", check ? "check box" : "button")) {
            return false;
        }
        const auto style = winctl::window_info(control)->style & BS_TYPEMASK;
        const bool is_check_box = style == BS_AUTOCHECKBOX || style == BS_CHECKBOX;
        // press accepts any button style that is neither a check box nor a group box, including
        // radio buttons. check accepts only the two check box styles.
        if (check != is_check_box || style == BS_GROUPBOX) {
            return fail(action, name + " is no " + (check ? "check box" : "push button"));
        }
        // BM_CLICK lets the button run its own click handling, such as toggling a check box,
        // before it notifies the dialog.
        SendMessageW(control, BM_CLICK, 0, 0);
        return true;
    }
    case ActionKind::select:
    case ActionKind::closeup: {
        if (!kind_is(u"ComboBox", "combo box")) {
            return false;
        }
        // For select by number the index is range-checked; closeup uses the number but never sets
        // a selection.
        int index = action.number;
        if (action.kind == ActionKind::select && action.by_text) {
            index = -1;
            for (std::size_t i = 0; i < info.items.size(); ++i) {
                if (info.items[i] == action.text) {
                    index = static_cast<int>(i);
                    break;
                }
            }
            if (index < 0) {
                return fail(action, name + " has no item \"" + winctl::u8(action.text) + "\"");
            }
        } else if (action.kind == ActionKind::select && static_cast<std::size_t>(index) >= info.items.size()) {
            return fail(action, name + " has no item " + std::to_string(index) + " (it has " +
                                    std::to_string(info.items.size()) + ")");
        }
        // Follows a user's order: open the list, notify, change the selection, close the list,
        // notify the close.
        SendMessageW(control, CB_SHOWDROPDOWN, TRUE, 0);
        send_command(dialog, control, action.control, CBN_DROPDOWN);
        if (action.kind == ActionKind::select) {
            SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            send_command(dialog, control, action.control, CBN_SELCHANGE);
        }
        SendMessageW(control, CB_SHOWDROPDOWN, FALSE, 0);
        send_command(dialog, control, action.control, CBN_CLOSEUP);
        return true;
    }
    case ActionKind::type:
        if (!kind_is(u"Edit", "edit")) {
            return false;
        }
        if ((winctl::window_info(control)->style & ES_READONLY) != 0) {
            return fail(action, name + " is read-only");
        }
        // Entering the edit selects its text; each character replaces the selection.
        SendMessageW(control, EM_SETSEL, 0, -1);
        // lParam 1 is a repeat count of one. Typing "12" into "300" leaves "12", because the first
        // character replaces the selected text.
        for (const char16_t ch : action.text) {
            SendMessageW(control, WM_CHAR, ch, 1);
        }
        return true;
    case ActionKind::slide: {
        if (!kind_is(TRACKBAR_CLASSW, "slider")) {
            return false;
        }
        // Moves the thumb with redraw, then paints the dialog and sends NM_RELEASEDCAPTURE as when
        // a user lets go of the thumb.
        SendMessageW(control, TBM_SETPOS, TRUE, action.number);
        UpdateWindow(dialog);
        NMHDR released{control, static_cast<UINT_PTR>(action.control), NM_RELEASEDCAPTURE};
        SendMessageW(dialog, WM_NOTIFY, static_cast<WPARAM>(action.control), reinterpret_cast<LPARAM>(&released));
        return true;
    }
    default:
        // Any other action kind ends playback with an error.
        return fail(action, "unexpected action");
    }
}

}  // namespace uiscript
