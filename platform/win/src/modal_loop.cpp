// Modal dialogs: the dialog is made from its template, initialised and shown,
// then its loop waits for the user; each action the user takes arrives as the
// messages it produces, until the dialog is ended. Controls are painted
// whenever the loop waits.
#include <commctrl.h>

#include <mutex>
#include <vector>

#include "service_reset.h"
#include "win_module_resources.h"
#include "win_user.h"
#include "window_table.h"

namespace winsvc {
namespace {

// Guarded by its own mutex, separate from window_lock.
struct UserState {
    std::mutex mutex;
    winctl::User* user = nullptr;
    // Nested modal dialogs push in order, and modal_dialog reports the innermost.
    std::vector<HWND> modal_stack;  // innermost last
};

UserState& user_state() {
    static UserState* s = new UserState;  // outlives every module's static destruction
    return *s;
}

void push_modal(HWND dialog) {
    std::lock_guard lock(user_state().mutex);
    user_state().modal_stack.push_back(dialog);
}

void pop_modal(HWND dialog) {
    std::lock_guard lock(user_state().mutex);
    std::vector<HWND>& stack = user_state().modal_stack;
    // Every occurrence of the dialog is erased wherever it stands, so removal does not depend on
    // inner dialogs having gone first.
    std::erase(stack, dialog);
}

bool dialog_ended(HWND dialog) {
    std::lock_guard lock(window_lock());
    const WindowRecord* window = live_window(dialog);
    // A dialog already destroyed counts as ended, so the modal loop cannot spin on a window that
    // no longer exists.
    return window == nullptr || window->ended;
}

// Every control of the dialog is painted when the dialog first shows.
void mark_for_painting(HWND dialog) {
    std::lock_guard lock(window_lock());
    if (const WindowRecord* window = live_window(dialog)) {
        for (const HWND child : window->children) {
            if (WindowRecord* control = live_window(child)) {
                control->needs_paint = true;
            }
        }
    }
}

// The user gives up: the dialog is cancelled as Esc cancels it, and ended by
// force when its handler does not end it.
void cancel_dialog(HWND dialog) {
    // SendMessageW runs the handler before the check, so a handler that ends the dialog itself
    // keeps its own result.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (!dialog_ended(dialog)) {
        EndDialog(dialog, IDCANCEL);
    }
}

}  // namespace

// Each pending flag is cleared, but only visible trackbars get a CDDS_PREPAINT custom-draw
// notification; the list is gathered under window_lock and sent after it is released, so the
// dialog procedure runs without that lock held.
void paint_pending(HWND dialog) {
    std::vector<HWND> sliders;
    {
        std::lock_guard lock(window_lock());
        const WindowRecord* window = live_window(dialog);
        if (window == nullptr) {
            return;
        }
        for (const HWND child : window->children) {
            WindowRecord* control = live_window(child);
            if (control == nullptr || !control->needs_paint) {
                continue;
            }
            control->needs_paint = false;
            if (control->class_procedure == trackbar_procedure && (control->style & WS_VISIBLE) != 0) {
                sliders.push_back(child);
            }
        }
    }
    for (const HWND slider : sliders) {
        NMCUSTOMDRAW draw{};
        draw.hdr = NMHDR{slider, static_cast<UINT_PTR>(GetDlgCtrlID(slider)), NM_CUSTOMDRAW};
        draw.dwDrawStage = CDDS_PREPAINT;
        GetClientRect(slider, &draw.rc);
        // wParam and idFrom carry the slider's control id, and rc its client rectangle.
        SendMessageW(dialog, WM_NOTIFY, draw.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
    }
}

void reset_user() {
    std::lock_guard lock(user_state().mutex);
    user_state().user = nullptr;
}

}  // namespace winsvc

namespace winctl {

// The User is not owned here; whoever sets it keeps it alive until it is replaced or reset.
void set_user(User* user) {
    std::lock_guard lock(winsvc::user_state().mutex);
    winsvc::user_state().user = user;
}

User* user() {
    std::lock_guard lock(winsvc::user_state().mutex);
    return winsvc::user_state().user;
}

HWND modal_dialog() {
    std::lock_guard lock(winsvc::user_state().mutex);
    const std::vector<HWND>& stack = winsvc::user_state().modal_stack;
    return stack.empty() ? nullptr : stack.back();
}

std::uint32_t dialog_template(HWND dialog) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::any_window(dialog);
    return window != nullptr ? window->template_id : 0;
}

HWND dialog_item(HWND dialog, int id) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* control = winsvc::dialog_control(dialog, id);
    return control != nullptr ? control->handle : nullptr;
}

// A copy taken under window_lock, so the caller reads it without the lock and it does not change
// as the dialog runs.
std::optional<ControlInfo> control_info(HWND control) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::any_window(control);
    if (window == nullptr) {
        return std::nullopt;
    }
    const winsvc::ControlState& state = window->control;
    ControlInfo info;
    info.class_name = window->class_name;
    info.text = window->text;
    info.enabled = (window->style & WS_DISABLED) == 0;
    info.visible = (window->style & WS_VISIBLE) != 0;
    info.check = state.check;
    for (const winsvc::ListItem& item : state.items) {
        info.items.push_back(item.text);
        info.item_data.push_back(item.data);
    }
    info.selection = state.selection;
    info.text_limit = state.text_limit;
    info.selection_start = state.selection_start;
    info.selection_end = state.selection_end;
    info.range_min = state.range_min;
    info.range_max = state.range_max;
    info.position = state.position;
    info.tick_frequency = state.tick_frequency;
    info.page_size = state.page_size;
    return info;
}

}  // namespace winctl

extern "C" {

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC dialog_proc,
                               LPARAM init_param) {
    winres::DialogTemplate dialog;
    const auto template_id = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(template_name));
    // Only numeric template ids are supported; a string name fails with
    // ERROR_RESOURCE_NAME_NOT_FOUND and -1.
    if (template_name == nullptr || !IS_INTRESOURCE(template_name) ||
        !win_find_dialog_template(instance, template_id, dialog)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    // WS_CHILD is cleared so the dialog is made as a top-level window even when its template says
    // child.
    dialog.style &= ~WS_CHILD;
    const HWND window = winsvc::create_dialog_windows(instance, template_id, dialog, owner, dialog_proc);
    if (window == nullptr) {
        return -1;
    }
    // The owner is disabled only when it was enabled, and re-enabled only then, so an owner
    // already disabled stays so.
    const bool owner_was_enabled = owner != nullptr && IsWindowEnabled(owner);
    if (owner_was_enabled) {
        EnableWindow(owner, FALSE);
    }
    winsvc::push_modal(window);
    // WM_INITDIALOG's wParam is the first tab-stop control; the handler may destroy the dialog,
    // hence the IsWindow check.
    SendMessageW(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(winsvc::first_tab_stop(window)), init_param);
    if (IsWindow(window)) {
        ShowWindow(window, SW_SHOWNORMAL);
        winsvc::mark_for_painting(window);
    }
    // Each pass paints, checks again because a paint notification can end the dialog, then lets
    // the user act once; no user, or an action that returns false, cancels the dialog, so the loop
    // always ends.
    while (!winsvc::dialog_ended(window)) {
        winsvc::paint_pending(window);
        if (winsvc::dialog_ended(window)) {
            break;
        }
        winctl::User* user = winctl::user();
        if (user == nullptr || !user->act(window)) {
            winsvc::cancel_dialog(window);
        }
    }
    // Stays -1 when the dialog was destroyed instead of ended with a result.
    INT_PTR result = -1;
    {
        std::lock_guard lock(winsvc::window_lock());
        if (const winsvc::WindowRecord* record = winsvc::live_window(window)) {
            result = record->end_result;
        }
    }
    // Popped before DestroyWindow, so modal_dialog no longer reports a window being destroyed.
    winsvc::pop_modal(window);
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    if (owner_was_enabled) {
        EnableWindow(owner, TRUE);
    }
    return result;
}
}
