// The spool-status window: a small modeless window from the resource library
// that shows the progress of a page being sent, with a rows bar and, when two
// or more copies are made, a copies bar above it. The page output opens it,
// labels it, steps its bars, ends it and destroys it; the driver pumps no
// messages for it, so the bars change only through the messages sent here.
#pragma once

#include <windows.h>

#include <cstdint>

// Process-wide, on the host's thread: a process sends one page at a time.
// The window; the dialog procedure stores it on every message it receives.
extern HWND g_spool_window;
// The progress bars the dialog procedure creates.
extern HWND g_rows_bar;
extern HWND g_copies_bar;
// Set before the window is created: the page's row count; 100 with two or
// more copies, else 0 (no copies bar); the resource library.
extern std::int32_t g_rows_bar_range;
extern std::int32_t g_copies_bar_range;
extern HMODULE g_bar_module;

// The window's dialog procedure: on WM_INITDIALOG it creates the copies bar
// (when g_copies_bar_range is not 0) and the rows bar below it, and answers
// TRUE; every other message answers FALSE.
INT_PTR CALLBACK spool_status_dialog_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The texts the driver writes into the window, compiled into each language
// build from raster/texts (the template's own texts come from the resource
// library).
struct Spool_Status_Texts {
    const WCHAR* copies_title;  // the title with two or more copies; %d: the number of copies
    const WCHAR* current_page;  // the label of the single bar of one copy
};
// The texts of this build's language.
extern const Spool_Status_Texts g_spool_status_texts;

// The template for a page: 117 when nothing was drawn on it, else 116 when the
// plot goes to a file, else 112.
UINT spool_status_template(bool nothing_drawn, bool plot_to_file);

// Opens the window for a page of `rows` rows sent `copies` times: sets the bar
// module and ranges, creates the window from `template_id` of `resource_module`
// owned by the active window, labels it for the copies and steps the copies
// bar once. Returns the window, or null when it cannot be created (the page is
// sent all the same; the steps below then do nothing).
HWND open_spool_status(HMODULE resource_module, UINT template_id, std::int32_t rows, std::int32_t copies);
// Labels the window: with two or more copies the title from the copies format;
// with one copy control 1041 reads "Current Page" and control 1042 is empty.
void label_spool_status(std::int32_t copies, const Spool_Status_Texts& texts = g_spool_status_texts);
// One step of a bar.
void step_rows_bar();
void step_copies_bar();
// Restarts the rows bar for a copy re-sent from the copy file: range 0 to the
// last chunk index, step 1, position 0.
void restart_rows_bar(std::int32_t last_chunk);
// Ends the dialog: the window is hidden and stays until it is destroyed.
void end_spool_status();
// Destroys the window, when there is one, and forgets its handles.
void destroy_spool_status();
