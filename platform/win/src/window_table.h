// The process's windows: one record per window ever created since the last
// reset, destroyed ones included. A handle encodes the record's serial number,
// which only grows, so a handle never names another window. Records are only
// dropped by reset(), never while a window procedure runs, so a record pointer
// stays valid across the procedure calls of one message.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "win_resource_format.h"
#include "windows.h"

namespace winsvc {

// The state of a progress bar, as its messages change it.
struct ProgressBar {
    std::int32_t low = 0;
    std::int32_t high = 100;
    std::int32_t step = 10;
    std::int32_t position = 0;
    std::uint32_t steps_taken = 0;  // PBM_STEPIT messages received
};

// An item of a combo box or list box.
struct ListItem {
    std::u16string text;
    ULONG_PTR data = 0;
};

// The state of the standard controls, as their messages change it.
struct ControlState {
    int check = BST_UNCHECKED;         // buttons
    std::vector<ListItem> items;       // combo and list boxes
    int selection = -1;                // combo and list boxes
    bool dropped = false;              // combo boxes: the drop-down is open
    std::uint32_t text_limit = 30000;  // edits
    std::int32_t selection_start = 0;  // edits
    std::int32_t selection_end = 0;
    std::int32_t range_min = 0;  // trackbars
    std::int32_t range_max = 100;
    std::int32_t position = 0;
    std::int32_t tick_frequency = 1;
    std::int32_t page_size = 20;
};

struct WindowRecord;

// The messages a window class handles beyond the text messages every window
// answers; `handled` is set when the message belongs to the class.
using ClassProcedure = LRESULT (*)(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

struct WindowRecord {
    HWND handle = nullptr;
    std::u16string class_name;
    std::u16string text;
    DWORD style = 0;  // WS_VISIBLE follows ShowWindow
    DWORD ex_style = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::int32_t id = 0;
    HINSTANCE instance = nullptr;
    ClassProcedure class_procedure = nullptr;
    DLGPROC dialog_procedure = nullptr;
    std::uint32_t template_id = 0;
    std::uint32_t image_id = 0;
    bool image_found = false;
    bool destroying = false;
    bool destroyed = false;
    bool ended = false;
    INT_PTR end_result = 0;
    std::vector<HWND> children;  // in creation order
    ProgressBar progress;
    ControlState control;
    bool needs_paint = false;  // painted (NM_CUSTOMDRAW) when the modal loop is idle
};

// Guards the table and every record's fields; never held while a procedure runs.
std::mutex& window_lock();

// A new record with its handle; expects the lock.
WindowRecord& add_window();
// The record behind a handle, destroyed or not; null for handles never given
// out (or dropped by reset). Expects the lock.
WindowRecord* any_window(HWND handle);
// The record of a window that is not destroyed, or null. Expects the lock.
WindowRecord* live_window(HWND handle);
// Every record in creation order. Expects the lock.
std::vector<WindowRecord*> all_windows();

// The class procedure of a system class and its registered spelling; false for
// a class the system does not know.
bool find_window_class(std::u16string_view name, std::u16string& registered_name, ClassProcedure& procedure);
// The messages of progress bars.
LRESULT progress_bar_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

// Creates a child control of `parent` (which must be live); null with the
// last error set when the class is unknown. Expects the lock.
WindowRecord* create_child(WindowRecord& parent, std::u16string_view class_name, std::u16string_view text, DWORD style,
                           DWORD ex_style, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           std::int32_t id, HINSTANCE instance);

// The messages of buttons, edits, combo boxes, list boxes and trackbars.
LRESULT button_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
LRESULT edit_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
LRESULT combo_box_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
LRESULT list_box_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);
LRESULT trackbar_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled);

// A message a class procedure sends to another window once the window lock is
// released (a control's notification to its parent). WM_NOTIFY records travel
// with it.
void send_after_unlock(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void send_notify_after_unlock(const WindowRecord& control, UINT code);
void send_command_after_unlock(const WindowRecord& control, UINT code);
// Sends the messages queued by class procedures on this thread.
void flush_sends();

// Sends NM_CUSTOMDRAW for every control of the dialog marked for painting.
void paint_pending(HWND dialog);
// The live record of a dialog's control by id, or null. Expects the lock.
WindowRecord* dialog_control(HWND dialog, int id);

// Makes a dialog window from a template with its controls, invisible; null
// with the last error set when the owner is not a window or a control's class
// is unknown. Takes the lock.
HWND create_dialog_windows(HINSTANCE instance, std::uint32_t template_id, const winres::DialogTemplate& dialog,
                           HWND owner, DLGPROC dialog_proc);
// The first control that takes the keyboard focus, for WM_INITDIALOG.
HWND first_tab_stop(HWND dialog);

// The test switch that makes CreateDialogParamW fail (takes the lock), and its
// reset (expects the lock).
bool dialog_creation_fails();
void reset_dialog_faults();

}  // namespace winsvc
