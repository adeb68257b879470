// Controls of the Windows services for tests and for the host program: the
// user at the screen, whom every modal loop (dialogs, message boxes, file
// dialogs) asks what to do next, and the record of the file dialogs shown.
// The driver never includes this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "win_control.h"
#include "windows.h"

namespace winctl {

struct FileDialogCall {
    bool open = true;  // an open dialog, else a save dialog
    HWND owner = nullptr;
    std::u16string title;
    std::u16string initial_folder;
    std::u16string initial_file;  // the file name the dialog starts with
    std::u16string default_extension;
    std::vector<std::u16string> filter;  // description and pattern, in turn
    DWORD flags = 0;
    std::u16string chosen;  // the full path the user chose; empty when cancelled
};

// The person at the screen. A modal loop calls it whenever it waits for input.
class User {
public:
    virtual ~User() = default;
    // Carries out the user's next action on the open modal dialog, by sending
    // the messages the action produces; false when the user does nothing more
    // (the loop then cancels the dialog).
    virtual bool act(HWND dialog) = 0;
    // The button pressed in a message box; nullopt when the user does nothing
    // more (the box is then dismissed as Esc dismisses it).
    virtual std::optional<int> answer(const MessageBoxCall& box) = 0;
    // The full path chosen in a file dialog; an empty text cancels, nullopt
    // means the user does nothing more (also cancelled).
    virtual std::optional<std::u16string> choose_file(const FileDialogCall& dialog) = 0;
};

// Installs the user (null: nobody; modal dialogs and file dialogs are then
// cancelled at once, message boxes answer from the queue or their first
// button). Not owned; reset() removes it.
void set_user(User* user);
User* user();

// Every file dialog shown since reset(), in order.
std::vector<FileDialogCall> file_dialogs();

// The template of a dialog window, 0 for other windows.
std::uint32_t dialog_template(HWND dialog);

// The state of a control, destroyed or not; nullopt for windows never made.
struct ControlInfo {
    std::u16string class_name;
    std::u16string text;
    bool enabled = false;
    bool visible = false;  // its own WS_VISIBLE
    int check = 0;
    std::vector<std::u16string> items;
    std::vector<ULONG_PTR> item_data;
    int selection = -1;
    std::uint32_t text_limit = 0;
    std::int32_t selection_start = 0, selection_end = 0;
    std::int32_t range_min = 0, range_max = 0, position = 0, tick_frequency = 0, page_size = 0;
};
std::optional<ControlInfo> control_info(HWND control);
// The control of a dialog by id (live), or null.
HWND dialog_item(HWND dialog, int id);
// The innermost open modal dialog, or null.
HWND modal_dialog();

}  // namespace winctl
