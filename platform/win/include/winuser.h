// Windows services for dialogs and their controls: modal dialogs, enabling,
// the messages of buttons, combo boxes, list boxes and edit controls, and the
// notifications they send to their parent. Included by windows.h.
#pragma once

#include "windows.h"

// ---------------------------------------------------------------- messages
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_HELP 0x0053u
#define WM_NOTIFY 0x004Eu
#define WM_DRAWITEM 0x002Bu
#define WM_COMMAND 0x0111u
#define WM_KEYDOWN 0x0100u
#define WM_CHAR 0x0102u
#define WM_ENABLE 0x000Au

#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_F1 0x70

// ---------------------------------------------------------------- buttons
#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u
#define BS_CHECKBOX 0x00000002u
#define BS_AUTOCHECKBOX 0x00000003u
#define BS_RADIOBUTTON 0x00000004u
#define BS_GROUPBOX 0x00000007u
#define BS_AUTORADIOBUTTON 0x00000009u
#define BS_TYPEMASK 0x0000000Fu

#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BM_CLICK 0x00F5u
#define BST_UNCHECKED 0
#define BST_CHECKED 1

#define BN_CLICKED 0

// ---------------------------------------------------------------- static text
#define SS_CENTER 0x00000001u
#define SS_RIGHT 0x00000002u
#define SS_SUNKEN 0x00001000u

// ---------------------------------------------------------------- edit controls
#define ES_LEFT 0x0000u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u

#define EM_GETSEL 0x00B0u
#define EM_SETSEL 0x00B1u
#define EM_SCROLLCARET 0x00B7u
#define EM_LIMITTEXT 0x00C5u
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5u

#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400

// ---------------------------------------------------------------- combo boxes
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_OWNERDRAWVARIABLE 0x0020u
#define CBS_HASSTRINGS 0x0200u
#define WS_VSCROLL 0x00200000u

#define CB_ERR (-1)
#define CB_GETCOUNT 0x0146u
#define CB_GETCURSEL 0x0147u
#define CB_GETLBTEXT 0x0148u
#define CB_GETLBTEXTLEN 0x0149u
#define CB_INSERTSTRING 0x014Au
#define CB_RESETCONTENT 0x014Bu
#define CB_SELECTSTRING 0x014Du
#define CB_SETCURSEL 0x014Eu
#define CB_SHOWDROPDOWN 0x014Fu
#define CB_GETITEMDATA 0x0150u
#define CB_SETITEMDATA 0x0151u
#define CB_GETDROPPEDSTATE 0x0157u
#define CB_ADDSTRING 0x0143u

#define CBN_SELCHANGE 1
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8

// ---------------------------------------------------------------- list boxes
#define LB_ERR (-1)
#define LB_ADDSTRING 0x0180u
#define LB_RESETCONTENT 0x0184u
#define LB_SETCURSEL 0x0186u
#define LB_GETCURSEL 0x0188u
#define LB_GETTEXT 0x0189u
#define LB_GETTEXTLEN 0x018Au
#define LB_GETCOUNT 0x018Bu

#define LBN_SELCHANGE 1

// ---------------------------------------------------------------- owner-drawn items
#define ODT_COMBOBOX 3
#define ODA_DRAWENTIRE 0x0001u
#define ODS_SELECTED 0x0001u
#define ODS_DISABLED 0x0004u
#define ODS_FOCUS 0x0010u
#define ODS_COMBOBOXEDIT 0x1000u

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};
using LPSIZE = SIZE*;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTW;

// ---------------------------------------------------------------- help
#define HELPINFO_WINDOW 0x0001

struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
using LPHELPINFO = HELPINFO*;

extern "C" {
// Creates a dialog from the module's template, owned by `owner` (which is
// disabled meanwhile), sends WM_INITDIALOG with `init_param`, shows it and
// runs its modal loop: the user's actions arrive as the messages they produce
// until EndDialog; then destroys it and returns EndDialog's result (-1 when
// it cannot be created).
INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner, DLGPROC dialog_proc,
                               LPARAM init_param);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
BOOL WINAPI IsWindowEnabled(HWND window);
LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int max_count);
int WINAPI GetDlgCtrlID(HWND window);
BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check);
UINT WINAPI IsDlgButtonChecked(HWND dialog, int id);
// The window's client area: (0, 0) to its width and height.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
// The whole window on the screen: a window with a caption has a frame of 3
// pixels around its client area and a caption bar of 22 pixels above it.
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
// Marks the window for painting; the modal loop paints it when it is idle.
BOOL WINAPI InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
BOOL WINAPI UpdateWindow(HWND window);
}
