// The standard controls: buttons (push buttons, auto check boxes, group
// boxes), edits, combo boxes and list boxes, with the notifications they send
// to their parent after each change.
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "case_folding.h"
#include "window_table.h"

namespace winsvc {
namespace {

// A message held back until flush_sends. For WM_NOTIFY the record owns its NMHDR, so lparam stays
// valid however the queue reallocates, until the flush that sends it ends.
struct PendingSend {
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    std::unique_ptr<NMHDR> header;  // the WM_NOTIFY record lparam points at
};

std::vector<PendingSend>& pending_sends() {
    // The queue is per thread, so each thread flushes only the messages its own controls queued.
    thread_local std::vector<PendingSend> pending;
    return pending;
}

bool is_auto_check_box(const WindowRecord& window) {
    const DWORD type = window.style & BS_TYPEMASK;
    // Both auto kinds flip their mark on a click; other button types leave the mark to the
    // program.
    return type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON;
}

// Only the low two style bits are compared, so other style flags do not hide the drop-down list
// type.
bool is_drop_down_list(const WindowRecord& window) { return (window.style & 0x3u) == CBS_DROPDOWNLIST; }

// A list's item text into the caller's buffer; the length, or the error code.
LRESULT copy_item_text(const ControlState& state, WPARAM index, LPARAM buffer, LRESULT error) {
    // Out-of-range indexes return the caller's error code. A null buffer only reports the length;
    // otherwise the buffer must have room for the text and its terminator.
    if (index >= state.items.size()) {
        return error;
    }
    const std::u16string& text = state.items[index].text;
    if (auto* out = reinterpret_cast<LPWSTR>(buffer)) {
        text.copy(out, text.size());
        out[text.size()] = 0;
    }
    return static_cast<LRESULT>(text.size());
}

LRESULT insert_item(ControlState& state, WPARAM index, LPARAM text, LRESULT error) {
    const auto* chars = reinterpret_cast<LPCWSTR>(text);
    // The index is read as signed, so -1 sent as an all-ones WPARAM appends. Other negatives and
    // indexes past the end fail with `error`; the end itself is allowed.
    const auto at = static_cast<std::intptr_t>(index);
    if (at < -1 || at > static_cast<std::intptr_t>(state.items.size())) {
        return error;
    }
    const std::size_t position = at == -1 ? state.items.size() : static_cast<std::size_t>(at);
    state.items.insert(state.items.begin() + static_cast<std::ptrdiff_t>(position),
                       ListItem{chars != nullptr ? chars : u"", 0});
    // A selection at or after the new item moves with it: with 2 selected, an insert at 1 makes
    // the selection 3. No selection (-1) stays -1.
    if (state.selection >= static_cast<int>(position)) {
        ++state.selection;
    }
    return static_cast<LRESULT>(position);
}

LRESULT select_item(ControlState& state, WPARAM index, LRESULT error) {
    // An out-of-range index, including -1 sent as an all-ones WPARAM, clears the selection and
    // still returns the error code.
    if (index >= state.items.size()) {
        state.selection = -1;
        return error;
    }
    state.selection = static_cast<int>(index);
    return static_cast<LRESULT>(index);
}

// The first item from `start` on whose text begins with `prefix`, compared
// without regard to case; -1 when none does.
int find_prefix(const ControlState& state, std::intptr_t start, std::u16string_view prefix) {
    const std::size_t count = state.items.size();
    // The search starts just after `start` and wraps around: with 3 items and start 1 it tries 2,
    // 0, then 1. A negative or too-large start begins at 0. An empty list skips the loop, so the
    // modulo never divides by zero. An empty prefix matches the first item tried.
    const std::size_t first = start < 0 || static_cast<std::size_t>(start) >= count ? 0 : start + 1;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = (first + n) % count;
        const std::u16string& text = state.items[i].text;
        if (text.size() >= prefix.size() && equal_folded(std::u16string_view(text).substr(0, prefix.size()), prefix)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void edit_text_changed(WindowRecord& window) {
    // EN_UPDATE is queued before EN_CHANGE, so the parent receives them in that order at the next
    // flush.
    send_command_after_unlock(window, EN_UPDATE);
    send_command_after_unlock(window, EN_CHANGE);
}

}  // namespace

void send_after_unlock(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The message is queued rather than sent, so it can go out after the caller drops its lock.
    // Nothing is delivered until flush_sends runs on this thread.
    pending_sends().push_back({window, message, wparam, lparam, nullptr});
}

void send_command_after_unlock(const WindowRecord& control, UINT code) {
    send_after_unlock(control.parent, WM_COMMAND, MAKEWPARAM(control.id, code),
                      reinterpret_cast<LPARAM>(control.handle));
}

void send_notify_after_unlock(const WindowRecord& control, UINT code) {
    // The header lives on the heap, owned by the queued record, so the parent reads a live NMHDR
    // during the later send.
    auto header = std::make_unique<NMHDR>(NMHDR{control.handle, static_cast<UINT_PTR>(control.id), code});
    const auto lparam = reinterpret_cast<LPARAM>(header.get());
    pending_sends().push_back({control.parent, WM_NOTIFY, static_cast<WPARAM>(control.id), lparam, std::move(header)});
}

void flush_sends() {
    std::vector<PendingSend> sends;
    // The queue is swapped out first, so messages queued by the handlers these sends reach wait
    // for a later flush. The headers live until this loop ends.
    sends.swap(pending_sends());
    for (const PendingSend& send : sends) {
        SendMessageW(send.window, send.message, send.wparam, send.lparam);
    }
}

WindowRecord* dialog_control(HWND dialog, int id) {
    const WindowRecord* window = live_window(dialog);
    if (window == nullptr) {
        return nullptr;
    }
    // Only the dialog's direct children are searched, and the first live one with a matching id
    // wins. The result is null for a dead dialog or when no child matches.
    for (const HWND child : window->children) {
        WindowRecord* control = live_window(child);
        if (control != nullptr && control->id == id) {
            return control;
        }
    }
    return nullptr;
}

LRESULT button_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM, bool& handled) {
    ControlState& state = window.control;
    // Unhandled messages set handled to false so the caller can pass them on. For handled ones,
    // the return value is the message's result.
    handled = true;
    switch (message) {
    case BM_GETCHECK:
        return state.check;
    case BM_SETCHECK:
        // The mark is stored as given, with no check that it is a known state.
        state.check = static_cast<int>(wparam);
        return 0;
    case BM_CLICK:
        // An auto check box changes its mark before it tells its parent.
        if ((window.style & WS_DISABLED) != 0) {
            // A disabled button ignores the click and notifies nothing.
            return 0;
        }
        if (is_auto_check_box(window)) {
            // Anything but checked, including an indeterminate mark, becomes checked.
            state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        }
        send_command_after_unlock(window, BN_CLICKED);
        return 0;
    default:
        handled = false;
        return 0;
    }
}

LRESULT edit_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
    ControlState& state = window.control;
    handled = true;
    switch (message) {
    case WM_SETTEXT: {
        // A text set by the program is not capped by the limit, and tells the
        // parent at once, as typing does.
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        window.text = text != nullptr ? text : u"";
        // Replacing the text collapses the selection to the start.
        state.selection_start = state.selection_end = 0;
        edit_text_changed(window);
        return TRUE;
    }
    case WM_CHAR: {
        if ((window.style & ES_READONLY) != 0 || (window.style & WS_DISABLED) != 0) {
            return 0;
        }
        const auto size = static_cast<std::int32_t>(window.text.size());
        // The selection ends may come in either order and lie out of range. Both are clamped to
        // 0..size and ordered, so a typed character replaces the selected span.
        const std::int32_t start = std::min(std::max(std::min(state.selection_start, state.selection_end), 0), size);
        const std::int32_t end = std::min(std::max(state.selection_start, state.selection_end), size);
        // The length after the selection is removed must stay below the limit. With limit 5, text
        // "abcde" and 1..3 selected, 5 - 2 = 3, so a typed X gives "aXde" with the caret at 2.
        // With nothing selected, the same keystroke is refused.
        if (window.text.size() - static_cast<std::size_t>(end - start) >= state.text_limit) {
            return 0;
        }
        window.text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1,
                            static_cast<char16_t>(wparam));
        state.selection_start = state.selection_end = start + 1;
        edit_text_changed(window);
        return 0;
    }
    case EM_LIMITTEXT:
        // Zero sets the largest limit this control uses, not a limit of zero.
        state.text_limit = wparam == 0 ? 0x7FFFFFFEu : static_cast<std::uint32_t>(wparam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state.text_limit);
    case EM_SETSEL: {
        const auto size = static_cast<std::int32_t>(window.text.size());
        const auto start = static_cast<std::int32_t>(static_cast<std::intptr_t>(wparam));
        const auto end = static_cast<std::int32_t>(lparam);
        // A start of -1 drops the selection and puts the caret at the end. Otherwise the start is
        // clamped to the text, and a negative end means the end of the text.
        if (start == -1) {
            state.selection_start = state.selection_end = size;
        } else {
            state.selection_start = std::min(std::max(start, 0), size);
            state.selection_end = end < 0 ? size : std::min(end, size);
        }
        return 0;
    }
    case EM_GETSEL:
        // Either out pointer may be null. The return packs the same two values into 16-bit halves.
        if (auto* start = reinterpret_cast<DWORD*>(wparam)) {
            *start = static_cast<DWORD>(state.selection_start);
        }
        if (auto* end = reinterpret_cast<DWORD*>(lparam)) {
            *end = static_cast<DWORD>(state.selection_end);
        }
        return MAKELONG(state.selection_start, state.selection_end);
    case EM_SCROLLCARET:
        return TRUE;
    default:
        handled = false;
        return 0;
    }
}

LRESULT combo_box_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
    ControlState& state = window.control;
    handled = true;
    switch (message) {
    case CB_ADDSTRING:
        return insert_item(state, static_cast<WPARAM>(-1), lparam, CB_ERR);
    case CB_INSERTSTRING:
        return insert_item(state, wparam, lparam, CB_ERR);
    case CB_RESETCONTENT:
        state.items.clear();
        state.selection = -1;
        return 0;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(state.items.size());
    case CB_GETCURSEL:
        return state.selection;
    case CB_SETCURSEL:
        return select_item(state, wparam, CB_ERR);
    case CB_GETLBTEXT:
        return copy_item_text(state, wparam, lparam, CB_ERR);
    case CB_GETLBTEXTLEN:
        // wparam is unsigned, so an index of -1 fails here too.
        return wparam < state.items.size() ? static_cast<LRESULT>(state.items[wparam].text.size()) : CB_ERR;
    case CB_SETITEMDATA:
        if (wparam >= state.items.size()) {
            return CB_ERR;
        }
        state.items[wparam].data = static_cast<ULONG_PTR>(lparam);
        return 0;
    case CB_GETITEMDATA:
        return wparam < state.items.size() ? static_cast<LRESULT>(state.items[wparam].data) : CB_ERR;
    case CB_SELECTSTRING: {
        const auto* text = reinterpret_cast<LPCWSTR>(lparam);
        // wparam is the index to search after, not the item to select. Null text counts as empty
        // and so selects the next item in wrapping order.
        const int found = find_prefix(state, static_cast<std::intptr_t>(wparam), text != nullptr ? text : u"");
        if (found < 0) {
            return CB_ERR;
        }
        state.selection = found;
        return found;
    }
    case CB_SHOWDROPDOWN:
        // Only the flag is kept; nothing else changes.
        state.dropped = wparam != 0;
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state.dropped ? TRUE : FALSE;
    case WM_SETTEXT:
        // A drop-down list shows its selected item and takes no other text.
        if (is_drop_down_list(window)) {
            return CB_ERR;
        }
        handled = false;
        return 0;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (!is_drop_down_list(window)) {
            handled = false;
            return 0;
        }
        const std::u16string shown =
            state.selection >= 0 ? state.items[static_cast<std::size_t>(state.selection)].text : u"";
        if (message == WM_GETTEXTLENGTH) {
            return static_cast<LRESULT>(shown.size());
        }
        auto* buffer = reinterpret_cast<LPWSTR>(lparam);
        if (buffer == nullptr || wparam == 0) {
            return 0;
        }
        // The copy fits the buffer together with its terminator. With wparam 4 and "Hello", "Hel"
        // is copied and 3 is returned.
        const std::size_t copied = shown.size() < wparam ? shown.size() : wparam - 1;
        shown.copy(buffer, copied);
        buffer[copied] = 0;
        return static_cast<LRESULT>(copied);
    }
    default:
        handled = false;
        return 0;
    }
}

LRESULT list_box_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
    ControlState& state = window.control;
    handled = true;
    switch (message) {
    case LB_ADDSTRING:
        // The item is always appended; no ordering is applied.
        return insert_item(state, static_cast<WPARAM>(-1), lparam, LB_ERR);
    case LB_RESETCONTENT:
        state.items.clear();
        state.selection = -1;
        return 0;
    case LB_GETCOUNT:
        return static_cast<LRESULT>(state.items.size());
    case LB_GETCURSEL:
        return state.selection;
    case LB_SETCURSEL:
        return select_item(state, wparam, LB_ERR);
    case LB_GETTEXT:
        return copy_item_text(state, wparam, lparam, LB_ERR);
    case LB_GETTEXTLEN:
        return wparam < state.items.size() ? static_cast<LRESULT>(state.items[wparam].text.size()) : LB_ERR;
    default:
        handled = false;
        return 0;
    }
}

}  // namespace winsvc

extern "C" {

BOOL WINAPI EnableWindow(HWND handle, BOOL enable) {
    bool was_disabled = false;
    {
        // The style changes under the window lock. WM_ENABLE is sent only after that scope ends,
        // so its handler runs without the lock.
        std::lock_guard lock(winsvc::window_lock());
        winsvc::WindowRecord* window = winsvc::live_window(handle);
        if (window == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was_disabled = (window->style & WS_DISABLED) != 0;
        if (enable) {
            window->style &= ~WS_DISABLED;
        } else {
            window->style |= WS_DISABLED;
        }
    }
    // WM_ENABLE goes out only when the state actually changes. The return value says whether the
    // window was disabled before the call.
    if (was_disabled == (enable != 0)) {
        SendMessageW(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    }
    return was_disabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND handle) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(handle);
    return window != nullptr && (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND control = GetDlgItem(dialog, id);
    // A missing control gives 0, which cannot be told apart from a result of 0.
    return control != nullptr ? SendMessageW(control, message, wparam, lparam) : 0;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max_count) {
    // The buffer is emptied first, so a missing control still leaves an empty string.
    if (text != nullptr && max_count > 0) {
        text[0] = 0;
    }
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<UINT>(GetWindowTextW(control, text, max_count)) : 0;
}

int WINAPI GetDlgCtrlID(HWND handle) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(handle);
    return window != nullptr ? window->id : 0;
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return FALSE;
    }
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(handle);
    if (window == nullptr || rect == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, window->width, window->height};
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND handle, LPCRECT, BOOL) {
    std::lock_guard lock(winsvc::window_lock());
    winsvc::WindowRecord* window = winsvc::live_window(handle);
    if (window == nullptr) {
        return FALSE;
    }
    // The rectangle and erase flag are ignored; the whole window is marked for painting.
    window->needs_paint = true;
    return TRUE;
}

BOOL WINAPI UpdateWindow(HWND handle) {
    if (!IsWindow(handle)) {
        return FALSE;
    }
    // The painting is handed to paint_pending with no window lock held here.
    winsvc::paint_pending(handle);
    return TRUE;
}
}
