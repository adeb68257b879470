// The colour-picker library: a modal dialog listing the 256 index colours by
// number, opened at the current one. OK answers the chosen number, Cancel 0.
#include <afxwin.h>

#include <string>

#include "color_picker_control.h"

namespace {

// Shows a modal list of the 256 index colours and records each call in one shared record that
// tests read through ColorPickerRecord. DllMain keeps the module handle that DoColorDialog needs
// to load dialog resource 1. DoColorDialog first notes the current number and the palette of the
// given device context, then opens the dialog. picker_procedure fills and preselects the list, and
// answers the chosen index on OK or 0 on Cancel.
constexpr int colour_list = 100;
ColorPickerCalls g_calls{};
HMODULE g_module = nullptr;

INT_PTR picker_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        for (int n = 0; n < 256; ++n) {
            // Three digits with leading zeros: n = 42 gives "Color 042".
            const std::u16string number = u"Color " + std::u16string(1, u'0' + n / 100) +
                                          std::u16string(1, u'0' + n / 10 % 10) + std::u16string(1, u'0' + n % 10);
            SendDlgItemMessageW(dialog, colour_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(number.c_str()));
        }
        // lparam is the number DoColorDialog passed, already within 0 to 255, so it selects the
        // entry of that index.
        SendDlgItemMessageW(dialog, colour_list, LB_SETCURSEL, static_cast<WPARAM>(lparam), 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            const auto chosen = SendDlgItemMessageW(dialog, colour_list, LB_GETCURSEL, 0, 0);
            // With no selection LB_GETCURSEL gives a negative value, which is answered as 0.
            EndDialog(dialog, chosen < 0 ? 0 : chosen);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HMODULE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
    }
    return TRUE;
}

extern "C" __attribute__((visibility("default"))) void InitColorDLL() { ++g_calls.init_calls; }

extern "C" __attribute__((visibility("default"))) int DoColorDialog(CDC* dc, int current, int, int, int) {
    ++g_calls.dialog_calls;
    g_calls.last_current = current;
    const HDC handle = dc != nullptr ? dc->GetSafeHdc() : nullptr;
    const HGDIOBJ palette = handle != nullptr ? GetCurrentObject(handle, OBJ_PAL) : nullptr;
    // Records 1 only when the context holds a palette other than the stock default; a null dc
    // records 0.
    g_calls.last_palette_selected = palette != nullptr && palette != GetStockObject(DEFAULT_PALETTE) ? 1 : 0;
    const INT_PTR chosen = DialogBoxParamW(g_module, MAKEINTRESOURCEW(1), nullptr, picker_procedure,
                                           current >= 0 && current < 256 ? current : 0);
    g_calls.last_result = static_cast<int>(chosen);
    return static_cast<int>(chosen);
}

extern "C" __attribute__((visibility("default"))) const ColorPickerCalls* ColorPickerRecord() { return &g_calls; }
