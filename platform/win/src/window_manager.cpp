// Windows and their messages: creation of system-class windows, destruction,
// visibility, texts and the direct delivery of messages (SendMessageW).
#include <commctrl.h>

#include <map>
#include <memory>

#include "case_folding.h"
#include "service_reset.h"
#include "win_control.h"
#include "window_table.h"

namespace winsvc {
namespace {

// Handles are spaced like the system's and start well above small integers,
// so a control id or a count is never mistaken for a window.
constexpr std::uintptr_t first_handle = 0x00010000u;
// A handle is first_handle plus four times the window's serial number. Serial 3 gives 0x1000C, and
// any_window reverses this by subtracting first_handle and dividing by the spacing.
constexpr std::uintptr_t handle_spacing = 4;

// The single table behind window_lock, add_window and the lookups, which expect mutex to be held
// by their caller.
struct WindowTable {
    std::mutex mutex;
    // Keyed by serial rather than handle, so iterating the map visits windows in creation order.
    std::map<std::uintptr_t, std::unique_ptr<WindowRecord>> windows;  // by serial number
    // Serial 0 is never issued because add_window increments before use, so first_handle itself
    // never names a window.
    std::uintptr_t last_serial = 0;                                   // never reset: handles are not reused
};

WindowTable& table() {
    static WindowTable* t = new WindowTable;  // outlives every module's static destruction
    return *t;
}

// The class procedure of Static windows claims no message, so each message goes on to
// text_messages.
LRESULT no_class_messages(WindowRecord&, UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

// The name here is the spelling stored in WindowRecord::class_name, which painting later compares
// exactly.
struct SystemClass {
    const char16_t* name;
    ClassProcedure procedure;
};

// Searched in order by find_window_class with equal_folded, so the first entry that matches wins.
const SystemClass system_classes[] = {
    {u"Static", no_class_messages},        {u"Button", button_procedure},    {u"Edit", edit_procedure},
    {u"ComboBox", combo_box_procedure},    {u"ListBox", list_box_procedure}, {PROGRESS_CLASSW, progress_bar_procedure},
    {TRACKBAR_CLASSW, trackbar_procedure},
};

// The text messages every window answers.
LRESULT text_messages(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only the three text messages are answered; any other message yields 0.
    switch (message) {
    case WM_SETTEXT: {
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        // A null text clears the window's text rather than failing, and the message still reports
        // success.
        window.text = text != nullptr ? text : u"";
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lparam);
        // A null buffer or zero capacity copies nothing, not even the terminator, and reports 0
        // characters.
        if (buffer == nullptr || wparam == 0) {
            return 0;
        }
        // One slot is reserved for the terminator when the text does not fit. With "Hello" and
        // wparam 5 it copies "Hell"; with wparam 6 all five characters fit. The count returned
        // excludes the terminator.
        const std::size_t copied = window.text.size() < wparam ? window.text.size() : wparam - 1;
        window.text.copy(buffer, copied);
        buffer[copied] = 0;
        return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
        // Counts UTF-16 code units, the same unit that WM_GETTEXT copies.
        return static_cast<LRESULT>(window.text.size());
    default:
        return 0;
    }
}

// What the window's class does with a message that no dialog procedure took.
LRESULT default_processing(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    {
        // The lock covers only the class procedure and text handling on the record. Class
        // procedures queue their notifications instead of sending them, because a send here would
        // take this lock again.
        std::lock_guard lock(window_lock());
        WindowRecord* window = live_window(handle);
        // A window destroyed between SendMessageW's check and here, for instance by its dialog
        // procedure, gets 0.
        if (window == nullptr) {
            return 0;
        }
        bool handled = false;
        // The class procedure gets first claim, and text_messages answers only what it leaves
        // unhandled, so a class can take over WM_SETTEXT or WM_GETTEXT.
        if (window->class_procedure != nullptr) {
            result = window->class_procedure(*window, message, wparam, lparam, handled);
        }
        if (!handled) {
            result = text_messages(*window, message, wparam, lparam);
        }
    }
    // Notifications the control sends to its parent arrive after the change.
    flush_sends();
    return result;
}

// Copies a record into the public snapshot; callers hold the lock so the fields are read together.
winctl::WindowInfo info_of(const WindowRecord& window) {
    winctl::WindowInfo info;
    info.handle = window.handle;
    info.class_name = window.class_name;
    info.text = window.text;
    info.style = window.style;
    info.ex_style = window.ex_style;
    info.x = window.x;
    info.y = window.y;
    info.width = window.width;
    info.height = window.height;
    info.parent = window.parent;
    info.owner = window.owner;
    info.id = window.id;
    info.instance = window.instance;
    info.template_id = window.template_id;
    info.image_id = window.image_id;
    info.image_found = window.image_found;
    // Reflects only this window's own WS_VISIBLE bit, unlike IsWindowVisible, which also checks
    // the parent chain.
    info.visible = (window.style & WS_VISIBLE) != 0;
    info.destroyed = window.destroyed;
    info.ended = window.ended;
    info.end_result = window.end_result;
    return info;
}

}  // namespace

// A plain std::mutex, so code that holds it must not call SendMessageW or anything else that takes
// it.
std::mutex& window_lock() { return table().mutex; }

// Expects the lock. The map owns the record, and the returned reference stays valid until
// reset_windows clears the table, since std::map never moves its nodes.
WindowRecord& add_window() {
    WindowTable& t = table();
    const std::uintptr_t serial = ++t.last_serial;
    auto record = std::make_unique<WindowRecord>();
    record->handle = reinterpret_cast<HWND>(first_handle + serial * handle_spacing);
    WindowRecord& added = *record;
    t.windows[serial] = std::move(record);
    return added;
}

WindowRecord* any_window(HWND handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    // Rejects null, values at or below first_handle, and values off the spacing before the map is
    // searched.
    if (value <= first_handle || (value - first_handle) % handle_spacing != 0) {
        return nullptr;
    }
    WindowTable& t = table();
    const auto found = t.windows.find((value - first_handle) / handle_spacing);
    return found != t.windows.end() ? found->second.get() : nullptr;
}

WindowRecord* live_window(HWND handle) {
    WindowRecord* window = any_window(handle);
    // A destroyed record stays in the table, so its handle still decodes here but is refused.
    return window != nullptr && !window->destroyed ? window : nullptr;
}

// The pointers are valid only while the lock is held, since reset_windows can drop the records.
std::vector<WindowRecord*> all_windows() {
    std::vector<WindowRecord*> windows;
    for (const auto& [serial, window] : table().windows) {
        windows.push_back(window.get());
    }
    return windows;
}

// On a match, registered_name takes the table's spelling rather than the caller's, so any spelling
// that equal_folded accepts is stored the same way.
bool find_window_class(std::u16string_view name, std::u16string& registered_name, ClassProcedure& procedure) {
    for (const SystemClass& system_class : system_classes) {
        if (equal_folded(name, system_class.name)) {
            registered_name = system_class.name;
            procedure = system_class.procedure;
            return true;
        }
    }
    return false;
}

WindowRecord* create_child(WindowRecord& parent, std::u16string_view class_name, std::u16string_view text, DWORD style,
                           DWORD ex_style, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           std::int32_t id, HINSTANCE instance) {
    std::u16string registered_name;
    ClassProcedure procedure = nullptr;
    // The class is checked before add_window, so an unknown class uses no serial and leaves no
    // record behind.
    if (!find_window_class(class_name, registered_name, procedure)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    WindowRecord& child = add_window();
    child.class_name = std::move(registered_name);
    child.class_procedure = procedure;
    child.text = text;
    child.style = style;
    child.ex_style = ex_style;
    child.x = x;
    child.y = y;
    child.width = width;
    child.height = height;
    // Only parent is set and owner stays null, so GetParent answers through parent for WS_CHILD
    // windows.
    child.parent = parent.handle;
    child.id = id;
    child.instance = instance;
    // The parent's list keeps creation order, which sets the order of destruction in DestroyWindow
    // and of painting in PrintWindow.
    parent.children.push_back(child.handle);
    return &child;
}

void reset_windows() {
    std::lock_guard lock(window_lock());
    // Drops every record but keeps last_serial, so handles given out before the reset never match
    // a new window.
    table().windows.clear();
    // Called with the lock held, which reset_dialog_faults expects.
    reset_dialog_faults();
}

}  // namespace winsvc

namespace winctl {

// Snapshots every record in creation order, destroyed ones included.
std::vector<WindowInfo> windows() {
    std::lock_guard lock(winsvc::window_lock());
    std::vector<WindowInfo> infos;
    for (const winsvc::WindowRecord* window : winsvc::all_windows()) {
        infos.push_back(winsvc::info_of(*window));
    }
    return infos;
}

std::optional<WindowInfo> window_info(HWND window) {
    std::lock_guard lock(winsvc::window_lock());
    // Uses any_window, so a destroyed window still reports, with its destroyed flag set.
    const winsvc::WindowRecord* record = winsvc::any_window(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    return winsvc::info_of(*record);
}

std::vector<WindowInfo> child_windows(HWND parent) {
    std::lock_guard lock(winsvc::window_lock());
    std::vector<WindowInfo> infos;
    // An unknown parent gives an empty list. Children come in creation order, destroyed ones
    // included.
    if (const winsvc::WindowRecord* record = winsvc::any_window(parent)) {
        for (const HWND child : record->children) {
            infos.push_back(winsvc::info_of(*winsvc::any_window(child)));
        }
    }
    return infos;
}

std::size_t live_window_count() {
    std::lock_guard lock(winsvc::window_lock());
    std::size_t count = 0;
    for (const winsvc::WindowRecord* window : winsvc::all_windows()) {
        count += window->destroyed ? 0 : 1;
    }
    return count;
}

}  // namespace winctl

extern "C" {

HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // A null class, or an integer atom given in place of a name, is refused, since only named
    // system classes are looked up.
    if (class_name == nullptr || IS_INTRESOURCE(class_name)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    std::lock_guard lock(winsvc::window_lock());
    // A null parent gives a null parent_window, but a non-null handle that is not a live window
    // fails.
    winsvc::WindowRecord* parent_window = winsvc::live_window(parent);
    if (parent != nullptr && parent_window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const std::u16string_view text = window_name != nullptr ? window_name : u"";
    // Children need a parent and take the menu argument as their id. Without WS_CHILD, the parent
    // argument becomes the owner.
    if ((style & WS_CHILD) != 0) {
        if (parent_window == nullptr) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        // For a child, menu carries the control id, and the pointer value is narrowed to 32 bits.
        const auto id = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(menu));
        const winsvc::WindowRecord* child =
            winsvc::create_child(*parent_window, class_name, text, style, ex_style, x, y, width, height, id, instance);
        return child != nullptr ? child->handle : nullptr;
    }
    std::u16string registered_name;
    winsvc::ClassProcedure procedure = nullptr;
    if (!winsvc::find_window_class(class_name, registered_name, procedure)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Top-level and owned windows join no children list; DestroyWindow finds owned ones through
    // owner instead.
    winsvc::WindowRecord& window = winsvc::add_window();
    window.class_name = std::move(registered_name);
    window.class_procedure = procedure;
    window.text = text;
    window.style = style;
    window.ex_style = ex_style;
    window.x = x;
    window.y = y;
    window.width = width;
    window.height = height;
    window.owner = parent;
    window.instance = instance;
    return window.handle;
}

// Destroys owned windows, then sends WM_DESTROY, destroys children, sends WM_NCDESTROY, and only
// then marks the record destroyed. The window therefore stays live for its own two messages.
BOOL WINAPI DestroyWindow(HWND handle) {
    std::vector<HWND> owned;
    std::vector<HWND> children;
    {
        std::lock_guard lock(winsvc::window_lock());
        winsvc::WindowRecord* window = winsvc::live_window(handle);
        // destroying makes a second DestroyWindow fail while the first is still sending messages,
        // for example one called from a procedure handling WM_DESTROY.
        if (window == nullptr || window->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        window->destroying = true;
        // Hidden at once, so IsWindowVisible is false for the window and its children during
        // destruction.
        window->style &= ~WS_VISIBLE;
        for (const winsvc::WindowRecord* other : winsvc::all_windows()) {
            if (other->owner == handle && !other->destroyed) {
                owned.push_back(other->handle);
            }
        }
        // The handle lists are copied so the lock can be released, since the recursive
        // DestroyWindow calls and SendMessageW each take it.
        children = window->children;
    }
    for (const HWND window : owned) {
        DestroyWindow(window);
    }
    SendMessageW(handle, WM_DESTROY, 0, 0);
    for (const HWND child : children) {
        DestroyWindow(child);
    }
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    std::lock_guard lock(winsvc::window_lock());
    // Uses any_window rather than live_window. If reset_windows ran during the messages, the
    // record is gone and nothing is marked.
    if (winsvc::WindowRecord* window = winsvc::any_window(handle)) {
        window->destroyed = true;
    }
    return TRUE;
}

BOOL WINAPI IsWindow(HWND handle) {
    std::lock_guard lock(winsvc::window_lock());
    return winsvc::live_window(handle) != nullptr ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND handle) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(handle);
    if (window == nullptr) {
        return FALSE;
    }
    // Walks up through parent. A top-level window's parent is null, which live_window rejects, so
    // the walk ends there. Any hidden ancestor makes the answer FALSE.
    for (; window != nullptr; window = winsvc::live_window(window->parent)) {
        if ((window->style & WS_VISIBLE) == 0) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND handle, int command) {
    std::lock_guard lock(winsvc::window_lock());
    winsvc::WindowRecord* window = winsvc::live_window(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Returns the previous visibility, not success. Every command other than SW_HIDE shows the
    // window.
    const BOOL was_visible = (window->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    if (command == SW_HIDE) {
        window->style &= ~WS_VISIBLE;
    } else {
        window->style |= WS_VISIBLE;
    }
    return was_visible;
}

HWND WINAPI GetParent(HWND handle) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A child's parent; a popup's owner.
    return (window->style & WS_CHILD) != 0 ? window->parent : window->owner;
}

// The dialog procedure runs first, then the class's default processing, and neither runs under the
// lock.
LRESULT WINAPI SendMessageW(HWND handle, UINT message, WPARAM wparam, LPARAM lparam) {
    DLGPROC dialog_procedure = nullptr;
    {
        std::lock_guard lock(winsvc::window_lock());
        const winsvc::WindowRecord* window = winsvc::live_window(handle);
        if (window == nullptr) {
            return 0;
        }
        // Copied out so the lock is released before the call, since the procedure may call back
        // into these functions.
        dialog_procedure = window->dialog_procedure;
    }
    if (dialog_procedure != nullptr) {
        const INT_PTR answer = dialog_procedure(handle, message, wparam, lparam);
        // A nonzero answer counts as handled and is returned. Zero falls through, so a procedure
        // returning FALSE for WM_SETTEXT still lets the message reach default processing.
        if (answer != 0) {
            return answer;
        }
    }
    return winsvc::default_processing(handle, message, wparam, lparam);
}

BOOL WINAPI SetWindowTextW(HWND handle, LPCWSTR text) {
    // Checked first because SendMessageW returns 0 for a bad handle without setting the last
    // error.
    if (!IsWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND handle, LPWSTR text, int max_count) {
    if (text == nullptr || max_count <= 0) {
        return 0;
    }
    // The buffer is emptied before the handle check so a failing call still leaves an empty
    // string.
    text[0] = 0;
    if (!IsWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // max_count is the buffer capacity including the terminator; the result counts the copied
    // characters without it.
    return static_cast<int>(
        SendMessageW(handle, WM_GETTEXT, static_cast<WPARAM>(max_count), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthW(HWND handle) {
    if (!IsWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageW(handle, WM_GETTEXTLENGTH, 0, 0));
}
}
