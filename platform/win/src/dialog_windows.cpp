// Dialogs made from a module's templates: the dialog window and its controls,
// WM_INITDIALOG, the controls by id, and ending a dialog.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module_table.h"
#include "win_control.h"
#include "win_module_resources.h"
#include "window_table.h"

namespace winsvc {
namespace {

// Dialog units become pixels with base units of 8 x 16 pixels: a horizontal
// unit is a quarter of the base width, a vertical one an eighth of the height.
constexpr std::int32_t base_width = 8;
// With these bases both conversions double the units: 30 horizontal units give 30 * 8 / 4 = 60
// pixels, and 30 vertical units give 30 * 16 / 8 = 60. Integer division rounds toward zero.
constexpr std::int32_t base_height = 16;

std::int32_t horizontal_pixels(std::int32_t units) { return units * base_width / 4; }
std::int32_t vertical_pixels(std::int32_t units) { return units * base_height / 8; }

// This is the class name of every dialog window made here, and EndDialog accepts only windows of
// this class.
constexpr char16_t dialog_class[] = u"#32770";

// fail_creation is set through set_create_dialog_fails and read under the window lock. It makes
// CreateDialogParamW fail before any template is read.
struct DialogFaults {
    bool fail_creation = false;
};

DialogFaults& faults() {
    static DialogFaults* f = new DialogFaults;  // guarded by the window lock
    return *f;
}

// The bitmap number of a picture control's "#<n>" text, when it names one.
std::optional<std::uint32_t> picture_bitmap(const winres::DialogControl& control) {
    // Only SS_BITMAP statics whose text is "#" followed by digits qualify. "#123" gives 123, while
    // "#", "#12a" or another control type give nothing. The size check runs before each digit is
    // added, so the number stays well within 32 bits: at most 655359 comes back.
    if ((control.style & SS_TYPEMASK) != SS_BITMAP || control.text.size() < 2 || control.text[0] != u'#') {
        return std::nullopt;
    }
    std::uint32_t number = 0;
    for (std::size_t i = 1; i < control.text.size(); ++i) {
        const char16_t c = control.text[i];
        if (c < u'0' || c > u'9' || number > 0xFFFFu) {
            return std::nullopt;
        }
        number = number * 10 + static_cast<std::uint32_t>(c - u'0');
    }
    return number;
}

// Which pictures of the template show a bitmap the module holds, looked up
// before the window lock is taken.
std::vector<bool> pictures_found(HINSTANCE instance, const winres::DialogTemplate& dialog) {
    // Every entry stays false when the module has no resources. Otherwise an entry is true only
    // for a picture whose number the resource blob holds as a bitmap.
    std::vector<bool> found(dialog.controls.size(), false);
    winres::ResourceBlob blob;
    if (!module_resources(instance, blob)) {
        return found;
    }
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        winres::Bitmap bitmap;
        const std::optional<std::uint32_t> number = picture_bitmap(dialog.controls[i]);
        found[i] = number.has_value() && blob.find_bitmap(*number, bitmap);
    }
    return found;
}

}  // namespace

// An owner that is given must be live. The dialog is made hidden whatever its template says, so
// CreateDialogParamW shows it only after WM_INITDIALOG. With WS_CHILD it becomes a child of the
// owner; otherwise the owner is only recorded. If any control fails, the dialog and the controls
// made so far are marked destroyed and nullptr is returned.
HWND create_dialog_windows(HINSTANCE instance, std::uint32_t template_id, const winres::DialogTemplate& dialog,
                           HWND owner, DLGPROC dialog_proc) {
    const std::vector<bool> found = pictures_found(instance, dialog);
    std::lock_guard lock(window_lock());
    WindowRecord* owner_window = live_window(owner);
    if (owner != nullptr && owner_window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    WindowRecord& window = add_window();
    window.class_name = dialog_class;
    window.text = dialog.caption;
    window.style = dialog.style & ~WS_VISIBLE;
    window.ex_style = dialog.ex_style;
    window.x = horizontal_pixels(dialog.x);
    window.y = vertical_pixels(dialog.y);
    window.width = horizontal_pixels(dialog.cx);
    window.height = vertical_pixels(dialog.cy);
    if ((dialog.style & WS_CHILD) != 0 && owner_window != nullptr) {
        window.parent = owner;
        owner_window->children.push_back(window.handle);
    } else {
        window.owner = owner;
    }
    window.instance = instance;
    window.dialog_procedure = dialog_proc;
    window.template_id = template_id;
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const winres::DialogControl& control = dialog.controls[i];
        WindowRecord* child =
            create_child(window, control.class_name, control.text, control.style, control.ex_style,
                         horizontal_pixels(control.x), vertical_pixels(control.y), horizontal_pixels(control.cx),
                         vertical_pixels(control.cy), control.id, instance);
        if (child == nullptr) {
            window.destroyed = true;
            for (const HWND made : window.children) {
                any_window(made)->destroyed = true;
            }
            return nullptr;
        }
        if (const std::optional<std::uint32_t> number = picture_bitmap(control)) {
            // image_id is kept even when the module lacks that bitmap, and image_found tells the
            // two cases apart.
            child->image_id = *number;
            child->image_found = found[i];
        }
    }
    return window.handle;
}

// Returns the first live child, in creation order, that is both WS_TABSTOP and enabled, or null.
// It is passed as the wParam of WM_INITDIALOG.
HWND first_tab_stop(HWND dialog) {
    std::lock_guard lock(window_lock());
    const WindowRecord* window = live_window(dialog);
    if (window == nullptr) {
        return nullptr;
    }
    for (const HWND child : window->children) {
        const WindowRecord* control = live_window(child);
        if (control != nullptr && (control->style & WS_TABSTOP) != 0 && (control->style & WS_DISABLED) == 0) {
            return child;
        }
    }
    return nullptr;
}

bool dialog_creation_fails() {
    std::lock_guard lock(window_lock());
    return faults().fail_creation;
}

void reset_dialog_faults() { faults().fail_creation = false; }

}  // namespace winsvc

namespace winctl {

void set_create_dialog_fails(bool fails) {
    std::lock_guard lock(winsvc::window_lock());
    winsvc::faults().fail_creation = fails;
}

}  // namespace winctl

extern "C" {

HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC dialog_proc,
                               LPARAM init_param) {
    if (winsvc::dialog_creation_fails()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Templates are numbered resources.
    winres::DialogTemplate dialog;
    // The template name is read as a number. A string name is turned away by the IS_INTRESOURCE
    // check that follows.
    const auto template_id = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(template_name));
    if (template_name == nullptr || !IS_INTRESOURCE(template_name) ||
        !win_find_dialog_template(instance, template_id, dialog)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const HWND window = winsvc::create_dialog_windows(instance, template_id, dialog, owner, dialog_proc);
    if (window == nullptr) {
        return nullptr;
    }
    // The window lock taken in create_dialog_windows is released by now. wParam names the first
    // tab stop, or null when no control is one.
    SendMessageW(window, WM_INITDIALOG, reinterpret_cast<WPARAM>(winsvc::first_tab_stop(window)), init_param);
    // A procedure may destroy its dialog while it initialises it.
    if (!IsWindow(window)) {
        return nullptr;
    }
    if ((dialog.style & WS_VISIBLE) != 0) {
        ShowWindow(window, SW_SHOWNORMAL);
    }
    return window;
}

// Destroyed children are skipped, and when ids repeat, the first live match wins. A bad dialog and
// a missing id set different error codes.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::live_window(dialog);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (const HWND child : window->children) {
        const winsvc::WindowRecord* control = winsvc::live_window(child);
        if (control != nullptr && control->id == id) {
            return child;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

// On failure the error code is the one GetDlgItem set.
BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowTextW(control, text) : FALSE;
}

// Only records that the dialog ended, with its result, and hides it; the window is not destroyed
// here. ShowWindow runs after the block, so the window lock is no longer held during it.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    {
        std::lock_guard lock(winsvc::window_lock());
        winsvc::WindowRecord* window = winsvc::live_window(dialog);
        if (window == nullptr || window->class_name != winsvc::dialog_class) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        window->ended = true;
        window->end_result = result;
    }
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}
}
