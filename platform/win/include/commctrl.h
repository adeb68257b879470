// Common controls beyond the progress bar: the trackbar (slider), and the
// WM_NOTIFY records its notifications carry.
#pragma once

#include "windows.h"

#define TRACKBAR_CLASSW u"msctls_trackbar32"

#define TBS_AUTOTICKS 0x0001u
#define TBS_BOTH 0x0008u
#define TBS_NOTICKS 0x0010u

// TBM_SETRANGE and PBM_SETRANGE32 are both WM_USER + 6, so the receiving control's class decides
// what a message means.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)

#define NM_FIRST 0u
// NM_FIRST is unsigned, so codes below it wrap: NM_FIRST - 1 is 0xFFFFFFFF, NM_FIRST - 12 is
// 0xFFFFFFF4.
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_RELEASEDCAPTURE (NM_FIRST - 16)

#define CDDS_PREPAINT 0x00000001u
#define CDRF_DODEFAULT 0x00000000u

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// hdr comes first, so a notification's LPNMHDR whose code is NM_CUSTOMDRAW can be cast to
// LPNMCUSTOMDRAW.
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
using LPNMCUSTOMDRAW = NMCUSTOMDRAW*;
