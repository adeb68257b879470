// The spool-status window: its dialog procedure, its bars and the texts the
// driver writes into it (the texts of each language lie in raster/texts).
#include "output/spool_status.h"

#include <resource_ids.h>

HWND g_spool_window = nullptr;
HWND g_rows_bar = nullptr;
HWND g_copies_bar = nullptr;
std::int32_t g_rows_bar_range = 0;
std::int32_t g_copies_bar_range = 0;
HMODULE g_bar_module = nullptr;

namespace {

// Bar geometry in pixels: the first bar at y 25, a rows bar under a copies bar
// at y 75.
constexpr int bar_x = 15;
constexpr int first_bar_y = 25;
constexpr int second_bar_y = 75;
constexpr int bar_width = 300;
constexpr int bar_height = 20;
constexpr DWORD bar_style = WS_CHILD | WS_VISIBLE | WS_BORDER;

constexpr std::int32_t copies_bar_steps = 100;
// PBM_SETRANGE carries 16-bit bounds; larger ranges go with PBM_SETRANGE32.
constexpr std::int32_t largest_16_bit_bound = 0xFFFF;
constexpr std::size_t title_size = 128;

// Sets a bar's range to 0 to `upper`.
void set_bar_range(HWND bar, std::int32_t upper) {
    if (upper >= 0 && upper <= largest_16_bit_bound) {
        SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, upper));
    } else {
        SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(upper));
    }
}

// A progress bar of the window at height y, ranging 0 to `upper` in steps of 1.
HWND create_bar(HWND window, int y, std::int32_t upper) {
    const HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, u"", bar_style, bar_x, y, bar_width, bar_height, window,
                                     nullptr, g_bar_module, nullptr);
    set_bar_range(bar, upper);
    SendMessageW(bar, PBM_SETSTEP, 1, 0);
    return bar;
}

// Forgets the window and its bars, so that handles of an earlier page never
// receive this page's steps.
void forget_spool_window() {
    g_spool_window = nullptr;
    g_rows_bar = nullptr;
    g_copies_bar = nullptr;
}

}  // namespace

INT_PTR CALLBACK spool_status_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    g_spool_window = window;
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    int rows_bar_y = first_bar_y;
    if (g_copies_bar_range != 0) {
        g_copies_bar = create_bar(window, first_bar_y, g_copies_bar_range);
        rows_bar_y = second_bar_y;
    }
    g_rows_bar = create_bar(window, rows_bar_y, g_rows_bar_range);
    return TRUE;
}

UINT spool_status_template(bool nothing_drawn, bool plot_to_file) {
    if (nothing_drawn) {
        return IDD_SPOOL_STATUS_NOTHING_DRAWN;
    }
    return plot_to_file ? IDD_SPOOL_STATUS_FILE : IDD_SPOOL_STATUS;
}

HWND open_spool_status(HMODULE resource_module, UINT template_id, std::int32_t rows, std::int32_t copies) {
    forget_spool_window();
    g_bar_module = resource_module;
    g_rows_bar_range = rows;
    g_copies_bar_range = copies >= 2 ? copies_bar_steps : 0;
    const HWND window = CreateDialogParamW(resource_module, MAKEINTRESOURCEW(template_id), GetActiveWindow(),
                                           spool_status_dialog_proc, 0);
    if (window == nullptr) {
        forget_spool_window();
        return nullptr;
    }
    label_spool_status(copies);
    step_copies_bar();
    return window;
}

void label_spool_status(std::int32_t copies, const Spool_Status_Texts& texts) {
    if (copies >= 2) {
        WCHAR title[title_size];
        if (swprintf_s(title, title_size, texts.copies_title, copies) >= 0) {
            SetWindowTextW(g_spool_window, title);
        }
        return;
    }
    SetDlgItemTextW(g_spool_window, IDC_SPOOL_COPIES_TEXT, texts.current_page);
    SetDlgItemTextW(g_spool_window, IDC_SPOOL_PAGE_TEXT, u"");
}

void step_rows_bar() { SendMessageW(g_rows_bar, PBM_STEPIT, 0, 0); }

void step_copies_bar() { SendMessageW(g_copies_bar, PBM_STEPIT, 0, 0); }

void restart_rows_bar(std::int32_t last_chunk) {
    set_bar_range(g_rows_bar, last_chunk);
    SendMessageW(g_rows_bar, PBM_SETSTEP, 1, 0);
    SendMessageW(g_rows_bar, PBM_SETPOS, 0, 0);
}

void end_spool_status() { EndDialog(g_spool_window, 0); }

void destroy_spool_status() {
    if (g_spool_window != nullptr) {
        DestroyWindow(g_spool_window);
    }
    forget_spool_window();
}
