// Controls of the Windows services for tests and for the host program: the
// sandbox that stands for the drives, scripted answers of the system, fault
// switches and records of what was shown, loaded and left open. The driver
// never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win_resource_format.h"
#include "windows.h"

namespace winctl {

// Returns every scripted answer to its default, clears the records, counts and
// fault switches and sets the current folder back to C:\. Loaded modules stay
// loaded (only FreeLibrary unloads them).
void reset();

// ---------------------------------------------------------------- sandbox
// The Linux folder holding one folder per drive letter (C:\x is <root>/C/x);
// Z:\ is always the Linux root. Empty: only Z: exists. Defaults to
// $WIN_SANDBOX_ROOT, else to the parent of the nearest folder above the running
// program whose name is a single letter A-Y.
void set_sandbox_root(const std::string& linux_folder);
std::string sandbox_root();
// The Linux path a Windows path stands for (existing parts matched without
// regard to case); empty when it has none.
std::string to_linux_path(std::u16string_view windows_path);
// The Windows path of a Linux path: a drive of the sandbox, else Z:.
std::u16string to_windows_path(const std::string& linux_path);

// ---------------------------------------------------------------- modules
// The file name of the process's main module (GetModuleFileNameW(NULL)); its
// folder is searched first for libraries loaded by bare name. Empty: the
// running program's own path.
void set_host_program_path(std::u16string_view windows_path);
std::u16string host_program_path();

struct LoadedModule {
    HMODULE handle = nullptr;
    std::u16string windows_path;
    std::string linux_path;
    std::uint32_t references = 0;
};
// The modules loaded through LoadLibraryW, in load order.
std::vector<LoadedModule> loaded_modules();

struct LoadCounts {
    std::uint32_t attempts = 0;  // LoadLibraryW calls for the path
    std::uint32_t loads = 0;     // of which succeeded
    std::uint32_t frees = 0;     // FreeLibrary calls that dropped a reference
};
// Counts by full Windows path (compared without regard to case). A library
// found by bare name counts under the path it was found at; a bare name that
// was found nowhere counts under the name.
LoadCounts load_counts(std::u16string_view windows_path);
// The system loader's message for the last library that could not be loaded.
std::string last_loader_message();

// ---------------------------------------------------------------- files
// The next CreateFileW, CopyFileW or MoveFileExW (either file) or _wfopen of
// this path fails with the given error.
void fail_next_create_file(std::u16string_view windows_path, DWORD error = ERROR_ACCESS_DENIED);
// From now on WriteFile writes at most this many bytes in all, then fails with
// ERROR_DISK_FULL after a short write; nullopt lifts the limit.
void set_write_budget(std::optional<std::uint64_t> bytes);
// From now on ReadFile delivers at most this many bytes in all and then reports
// the end of the file, as when a file shrinks while it is read; nullopt lifts
// the limit.
void set_read_budget(std::optional<std::uint64_t> bytes);
// From now on the handles opened on this file write (read) at most this many
// bytes in all; a write then falls short with ERROR_DISK_FULL, a read answers
// TRUE with fewer bytes than asked. nullopt lifts the limit of the file.
void limit_file_writes(std::u16string_view windows_path, std::optional<std::uint64_t> bytes);
void limit_file_reads(std::u16string_view windows_path, std::optional<std::uint64_t> bytes);
// The next ReadFile of this file delivers at most this many bytes and answers
// TRUE; the reads after it are whole again.
void cut_next_file_read(std::u16string_view windows_path, std::uint64_t bytes);
// From now on every CreateFileW of this path first calls `action` with its
// creation disposition, before anything is opened, as another program would
// act on the file at that moment; an empty action lifts it.
void on_create_file(std::u16string_view windows_path, std::function<void(DWORD creation)> action);
// File handles that CreateFileW opened and CloseHandle has not closed.
std::size_t open_file_count();
// The folder GetTempPathW answers (a backslash is added when missing); it is
// created on demand. Empty makes GetTempPathW fail. Default C:\Temp\.
void set_temp_folder(std::u16string_view windows_folder);

// ---------------------------------------------------------------- code pages
// The ANSI code page (CP_ACP, CP_THREAD_ACP, GetACP). Default 1252.
void set_ansi_code_page(UINT code_page);

// ---------------------------------------------------------------- system information
void set_user_name(std::u16string_view name);      // default u"CADUser"
void set_computer_name(std::u16string_view name);  // default u"WORKSTATION"

struct VersionAnswer {
    DWORD platform_id = VER_PLATFORM_WIN32_NT;
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 19045;
};
void set_version(const VersionAnswer& answer);
void set_version_fails(bool fails);

// ---------------------------------------------------------------- message boxes
struct MessageBoxCall {
    HWND owner = nullptr;
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    int answer = 0;
};
// Every message box shown, in order.
std::vector<MessageBoxCall> message_boxes();
// The answer of the next message box not yet answered; without one a box
// answers its first button (IDOK, IDABORT, IDYES or IDRETRY).
void queue_message_box_answer(int answer);
void set_active_window(HWND window);

// ---------------------------------------------------------------- debugger output
// Every line sent with OutputDebugStringW, in order.
std::vector<std::u16string> debug_output();

// ---------------------------------------------------------------- GDI objects
// The size and pixels of a bitmap that LoadBitmapW created.
bool bitmap_contents(HBITMAP bitmap, winres::Bitmap& out);
// Bitmaps created and not yet deleted.
std::size_t live_bitmap_count();

// ---------------------------------------------------------------- windows and dialogs
// reset() forgets every window (without messages) and lifts the dialog fault;
// handles given out before stay invalid.
struct WindowInfo {
    HWND handle = nullptr;
    std::u16string class_name;  // as registered; "#32770" for dialogs
    std::u16string text;
    DWORD style = 0;
    DWORD ex_style = 0;
    // Pixels; a child's relative to its parent. Dialog templates are in dialog
    // units of 2 pixels each way.
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;  // children only
    HWND owner = nullptr;   // top-level windows only
    std::int32_t id = 0;    // a child's control id
    HINSTANCE instance = nullptr;
    std::uint32_t template_id = 0;  // dialogs: the template they were made from
    std::uint32_t image_id = 0;     // pictures: the bitmap their template names
    bool image_found = false;       // whether the module holds that bitmap
    bool visible = false;           // its own WS_VISIBLE
    bool destroyed = false;
    bool ended = false;  // EndDialog was called
    INT_PTR end_result = 0;
};
// Every window created since reset(), destroyed ones included, in creation order.
std::vector<WindowInfo> windows();
std::optional<WindowInfo> window_info(HWND window);
// The children of a window in creation order, destroyed ones included.
std::vector<WindowInfo> child_windows(HWND parent);
// Windows created and not yet destroyed.
std::size_t live_window_count();
// While set, CreateDialogParamW fails (ERROR_NOT_ENOUGH_MEMORY) and creates nothing.
void set_create_dialog_fails(bool fails);

struct ProgressState {
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::int32_t step = 0;
    std::int32_t position = 0;
    std::uint32_t steps_taken = 0;  // PBM_STEPIT messages received
};
// The state of a progress bar (destroyed or not); nullopt for other windows.
std::optional<ProgressState> progress_state(HWND bar);

// ---------------------------------------------------------------- text
std::u16string u16(std::string_view utf8);
std::string u8(std::u16string_view utf16);

}  // namespace winctl
