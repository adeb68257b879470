// Graphics services: device contexts, brushes, bitmaps, palettes, text and
// the system colours. Drawing goes into real pixels where the device context
// has a bitmap selected (a memory device context) or paints a window into one.
// Included by windows.h.
#pragma once

#include "winuser.h"

struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
using HGDIOBJ = void*;
using LPINT = int*;

#define PALETTERGB(r, g, b) (0x02000000u | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000u | (DWORD)(WORD)(i)))
#define CLR_INVALID 0xFFFFFFFFu

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
using LPPALETTEENTRY = PALETTEENTRY*;

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
using LPLOGPALETTE = LOGPALETTE*;

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define DEFAULT_PALETTE 15

#define OBJ_PAL 5
#define OBJ_BRUSH 2
#define OBJ_BITMAP 7

#define ETO_OPAQUE 0x0002u
#define ETO_CLIPPED 0x0004u

#define TRANSPARENT 1
#define OPAQUE 2

#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21

#define RASTERCAPS 38
#define SIZEPALETTE 104
#define BITSPIXEL 12
#define RC_PALETTE 0x0100

#define PW_CLIENTONLY 0x00000001u

extern "C" {
// The display's device context for a window (null: the screen); release it
// with ReleaseDC. It has no pixels of its own.
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
// A memory device context; drawing reaches the bitmap selected into it.
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
// A bitmap of 32-bit pixels, white when made.
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
HGDIOBJ WINAPI GetStockObject(int which);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
UINT WINAPI RealizePalette(HDC dc);
// The display's system palette: 0 on a true-colour display, else the number
// of entries copied.
UINT WINAPI GetSystemPaletteEntries(HDC dc, UINT start, UINT count, LPPALETTEENTRY entries);
int WINAPI GetDeviceCaps(HDC dc, int index);
DWORD WINAPI GetSysColor(int index);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
BOOL WINAPI ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
// Moves the origin of the device context (logical 0,0 lands at the point).
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
// Paints the window as the user sees it (frame, caption, controls) into the
// device context; owner-drawn controls and sliders are asked to draw as they
// are when painted on the screen.
BOOL WINAPI PrintWindow(HWND window, HDC dc, UINT flags);
}
