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

// The test switch that makes CreateDialogParamW fail (takes the lock), and its
// reset (expects the lock).
bool dialog_creation_fails();
void reset_dialog_faults();

}  // namespace winsvc
