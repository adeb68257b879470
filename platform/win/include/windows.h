// Windows services for the driver: the types, constants and calls of the Windows
// API that the plug-in, its companions and the host use, with the platform's
// documented semantics. Wide strings are UTF-16 (WCHAR = char16_t).
#pragma once

#include <cstddef>
#include <cstdint>

#include "win_crt.h"

#define WINAPI
#define CALLBACK
#define WINAPI_EXPORT extern "C" __attribute__((visibility("default")))

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using INT = int;
using BOOL = int;
using BOOLEAN = std::uint8_t;
using CHAR = char;
using WCHAR = char16_t;
using TCHAR = WCHAR;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = LPWSTR;
using LPCTSTR = LPCWSTR;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPBOOL = BOOL*;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using COLORREF = DWORD;

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HMENU__;
using HMENU = HMENU__*;
using HANDLE = void*;
using HGLOBAL = HANDLE;
using HRSRC = HANDLE;

using FARPROC = LONG_PTR (*)();
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

#define MAKEWORD(a, b) ((WORD)(((BYTE)(a)) | ((WORD)((BYTE)(b))) << 8))
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// ---------------------------------------------------------------- errors
// Error codes are DWORD values, as GetLastError returns them.
#define NO_ERROR 0u
#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_NOT_SAME_DEVICE 17u
#define ERROR_FILE_EXISTS 80u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BUFFER_OVERFLOW 111u
#define ERROR_DISK_FULL 112u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_NAME 123u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_PROC_NOT_FOUND 127u
#define ERROR_NEGATIVE_SEEK 131u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_BAD_EXE_FORMAT 193u
#define ERROR_DIRECTORY 267u
#define ERROR_INVALID_FLAGS 1004u
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_DLL_INIT_FAILED 1114u
#define ERROR_INVALID_PRINTER_NAME 1801u
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812u
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813u
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u

extern "C" {
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD code);
}

// ---------------------------------------------------------------- modules
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

extern "C" {
// Loads a library by Windows path (or bare name, searched in the folder of the
// host program, then the current folder). Runs the library's DllMain with
// DLL_PROCESS_ATTACH on its first load; a FALSE answer fails the load.
HMODULE WINAPI LoadLibraryW(LPCWSTR file_name);
// Drops one reference; the last one runs DllMain(DLL_PROCESS_DETACH) and unloads.
BOOL WINAPI FreeLibrary(HMODULE module);
FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR proc_name);
// The Windows path of a loaded module; NULL names the host program. Cuts the
// name to size - 1 characters, terminates it, and returns size on truncation.
DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);
// A loaded module by file name (NULL: the host program).
HMODULE WINAPI GetModuleHandleW(LPCWSTR module_name);
}

// ---------------------------------------------------------------- files
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
#define MOVEFILE_WRITE_THROUGH 0x00000008u

// A signed 64-bit value, also reachable as its low and high halves.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    std::int64_t QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

extern "C" {
HANDLE WINAPI CreateFileW(LPCWSTR file_name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE template_file);
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPOVERLAPPED overlapped);
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method);
// Moves the file pointer by a signed 64-bit distance; the new position goes to
// `new_position` when it is not null.
BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD method);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high);
// Makes what was written through the handle durable.
BOOL WINAPI FlushFileBuffers(HANDLE file);
BOOL WINAPI CloseHandle(HANDLE object);
BOOL WINAPI CopyFileW(LPCWSTR existing, LPCWSTR new_file, BOOL fail_if_exists);
// Renames a file within its drive, replacing an existing file of the new name
// only with MOVEFILE_REPLACE_EXISTING; the rename is atomic. Only that flag and
// MOVEFILE_WRITE_THROUGH are offered.
BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR new_file, DWORD flags);
// The name "<folder>\<up to 3 prefix characters><4 hex digits>.TMP" in a
// buffer of MAX_PATH characters. With unique 0 a name not yet taken is chosen
// and its empty file created; otherwise only the name is made. The number
// used, or 0 on failure.
UINT WINAPI GetTempFileNameW(LPCWSTR path_name, LPCWSTR prefix, UINT unique, LPWSTR temp_file_name);
BOOL WINAPI DeleteFileW(LPCWSTR file_name);
BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
DWORD WINAPI GetFileAttributesW(LPCWSTR file_name);
// The temporary folder, ending in a backslash; the length, or the size needed.
DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer);
DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path);

// Profile strings (".ini" files): [section] headers and key=value lines.
DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR default_value, LPWSTR returned, DWORD size,
                                      LPCWSTR file_name);
}

// ---------------------------------------------------------------- code pages
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

extern "C" {
UINT WINAPI GetACP();
int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_count, LPWSTR wide,
                               int wide_count);
int WINAPI WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count, LPSTR multi_byte,
                               int multi_byte_count, LPCSTR default_char, LPBOOL used_default_char);
}

// ---------------------------------------------------------------- message boxes
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONERROR 0x00000010u
#define MB_ICONHAND MB_ICONERROR
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONEXCLAMATION MB_ICONWARNING
#define MB_ICONINFORMATION 0x00000040u
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

extern "C" {
int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
HWND WINAPI GetActiveWindow();
// Sends a line of text to the debugger (recorded for tests).
void WINAPI OutputDebugStringW(LPCWSTR text);
}

// ---------------------------------------------------------------- system information
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
#define VER_PLATFORM_WIN32_NT 2
#define UNLEN 256
#define MAX_COMPUTERNAME_LENGTH 15

extern "C" {
BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info);
BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size);
BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size);
}

// ---------------------------------------------------------------- resources
extern "C" {
// A string of the module's string table; 0 when it is missing. With size 0 the
// buffer receives a read-only pointer to the string and the length is returned.
int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);
BOOL WINAPI DeleteObject(HANDLE object);

// Version resources, read by file path.
DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle);
BOOL WINAPI GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD size, LPVOID data);
BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length);
}

// ---------------------------------------------------------------- windows, dialogs and messages
#define ERROR_INVALID_WINDOW_HANDLE 1400u
#define ERROR_TLW_WITH_WSCHILD 1406u
#define ERROR_CANNOT_FIND_WND_CLASS 1407u
#define ERROR_CONTROL_ID_NOT_FOUND 1421u

#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u

#define DS_SETFONT 0x00000040u
#define DS_MODALFRAME 0x00000080u
#define DS_SETFOREGROUND 0x00000200u
#define DS_CENTER 0x00000800u

#define SS_LEFT 0x00000000u
#define SS_BITMAP 0x0000000Eu
#define SS_TYPEMASK 0x0000001Fu

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_SHOWNA 8

#define WM_DESTROY 0x0002u
#define WM_SETTEXT 0x000Cu
#define WM_GETTEXT 0x000Du
#define WM_GETTEXTLENGTH 0x000Eu
#define WM_NCDESTROY 0x0082u
#define WM_INITDIALOG 0x0110u
#define WM_USER 0x0400u

#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

extern "C" {
// Creates a window of a system class ("Static", "Button", "Edit", "ComboBox",
// "ListBox", PROGRESS_CLASSW). With WS_CHILD the parent is required and `menu`
// is the control's id; otherwise `parent` is the owner. Positions and sizes are
// in pixels, a child's relative to its parent.
HWND WINAPI CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Hides the window, destroys its owned and child windows, sends WM_DESTROY and
// WM_NCDESTROY; the handle is never valid again.
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
// Whether the window and every parent above it have WS_VISIBLE.
BOOL WINAPI IsWindowVisible(HWND window);
// Shows (any command but SW_HIDE) or hides; nonzero when it was visible.
BOOL WINAPI ShowWindow(HWND window, int command);
HWND WINAPI GetParent(HWND window);
// Delivers the message at once: a dialog's procedure first (a nonzero answer is
// the result), then the window's class. A null or destroyed window answers 0.
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
BOOL WINAPI SetWindowTextW(HWND window, LPCWSTR text);
// Copies at most max_count - 1 characters and a terminating zero; the count copied.
int WINAPI GetWindowTextW(HWND window, LPWSTR text, int max_count);
int WINAPI GetWindowTextLengthW(HWND window);

// Creates a modeless dialog from a template of the module: the dialog window
// (class "#32770"), then its controls (dialog units become pixels with base
// units of 8 x 16 pixels: 2 pixels per unit each way), then WM_INITDIALOG with
// `init_param`; a WS_VISIBLE template is shown after WM_INITDIALOG. The
// procedure receives every message of the window from its creation on.
HWND WINAPI CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC dialog_proc,
                               LPARAM init_param);
HWND WINAPI GetDlgItem(HWND dialog, int id);
BOOL WINAPI SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
// Records the result and hides the dialog; a modeless dialog stays until
// DestroyWindow.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
}

// ---------------------------------------------------------------- common controls
#define PROGRESS_CLASSW u"msctls_progress32"

#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)

struct PBRANGE {
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;

#include "commdlg.h"
#include "wingdi.h"
#include "winuser.h"
