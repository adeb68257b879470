// The framework's graphics classes: device contexts, brushes, palettes, and
// the rectangle, size and point helpers. Included by afxwin.h.
#pragma once

#include <windows.h>

#include "afxstr.h"

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx, int cy) : SIZE{cx, cy} {}
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}  // NOLINT: converts like the framework's
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    operator LPRECT() { return this; }         // NOLINT
    operator LPCRECT() const { return this; }  // NOLINT
};

// A GDI object wrapper; it deletes the object it holds when it goes.
class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    HGDIOBJ m_hObject = nullptr;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color);
    BOOL CreateSolidBrush(COLORREF color);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }  // NOLINT
    // A wrapper of the handle kept by the framework (never deletes it).
    static CBrush* FromHandle(HBRUSH brush);
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(LPLOGPALETTE palette);
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }  // NOLINT
    static CPalette* FromHandle(HPALETTE palette);
};

// A device context wrapper; one that holds its device context deletes it when
// it goes (attach a window's device context only through CWnd::GetDC).
class CDC : public CObject {
public:
    CDC() = default;
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A wrapper of the handle kept by the framework; null for a null handle.
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }  // NOLINT

    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    CPalette* SelectPalette(CPalette* palette, BOOL force_background);
    UINT RealizePalette();
    CBrush* SelectObject(CBrush* brush);
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT widths);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT widths);
    BOOL TextOut(int x, int y, const CString& text);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void DrawFocusRect(LPCRECT rect);
    COLORREF GetPixel(int x, int y) const;

    HDC m_hDC = nullptr;
};
