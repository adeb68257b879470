// The framework's graphics wrappers and the temporary wrappers it keeps for
// handles it did not make.
#include <afxwin.h>

#include <map>
#include <memory>

#include "handle_maps.h"

namespace {

// The temporary wrappers of one kind of handle: made on first use, freed when
// the module is unloaded. They never delete their handle.
template <typename Wrapper, typename Handle>
std::map<Handle, std::unique_ptr<Wrapper>>*& wrappers_of() {
    // Each Wrapper and Handle pair has its own static pointer, so device contexts, brushes and
    // palettes keep separate maps. Release deletes the map and resets the pointer, so the next use
    // starts a new map.
    static std::map<Handle, std::unique_ptr<Wrapper>>* wrappers = nullptr;
    return wrappers;
}

// A null handle gives null. Otherwise the same handle gives the same wrapper on every call until
// release, so two FromHandle calls with one HBRUSH return one pointer. The wrapper is
// default-constructed, and callers store the handle in it.
template <typename Wrapper, typename Handle>
Wrapper* temporary_wrapper(Handle handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    auto*& wrappers = wrappers_of<Wrapper, Handle>();
    if (wrappers == nullptr) {
        wrappers = new std::map<Handle, std::unique_ptr<Wrapper>>;
    }
    auto& slot = (*wrappers)[handle];
    if (slot == nullptr) {
        slot = std::make_unique<Wrapper>();
    }
    return slot.get();
}

template <typename Wrapper, typename Handle>
void release_wrappers() {
    auto*& wrappers = wrappers_of<Wrapper, Handle>();
    if (wrappers == nullptr) {
        return;
    }
    // Detaching first means the map's deletion runs the wrapper destructors with no handle. This
    // way CGdiObject does not delete the object and CDC does not delete the DC of handles the
    // framework did not make.
    for (auto& [handle, wrapper] : *wrappers) {
        wrapper->Detach();
    }
    delete wrappers;
    wrappers = nullptr;
}

}  // namespace

void afxmaps::release_gdi_wrappers() {
    release_wrappers<CDC, HDC>();
    release_wrappers<CBrush, HBRUSH>();
    release_wrappers<CPalette, HPALETTE>();
}

// An owning wrapper deletes its GDI object when destroyed; a wrapper with no handle does nothing.
CGdiObject::~CGdiObject() { DeleteObject(); }

// A null handle is refused with FALSE, which is how a failed CreateSolidBrush or CreatePalette
// reports itself.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (object == nullptr) {
        return FALSE;
    }
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) {
        return FALSE;
    }
    // Detach clears the member before the handle is deleted, so the object drops the handle
    // whether or not deletion succeeds.
    return ::DeleteObject(Detach());
}

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }

BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }

// The result is a temporary wrapper owned by the map. It stays valid until the module is unloaded
// and never deletes the brush.
CBrush* CBrush::FromHandle(HBRUSH brush) {
    CBrush* wrapper = temporary_wrapper<CBrush>(brush);
    if (wrapper != nullptr) {
        wrapper->m_hObject = brush;
    }
    return wrapper;
}

BOOL CPalette::CreatePalette(LPLOGPALETTE palette) { return Attach(::CreatePalette(palette)); }

CPalette* CPalette::FromHandle(HPALETTE palette) {
    CPalette* wrapper = temporary_wrapper<CPalette>(palette);
    if (wrapper != nullptr) {
        wrapper->m_hObject = palette;
    }
    return wrapper;
}

// Destroying an owning CDC deletes its DC; Detach clears m_hDC first.
CDC::~CDC() {
    if (m_hDC != nullptr) {
        ::DeleteDC(Detach());
    }
}

CDC* CDC::FromHandle(HDC dc) {
    CDC* wrapper = temporary_wrapper<CDC>(dc);
    if (wrapper != nullptr) {
        wrapper->m_hDC = dc;
    }
    return wrapper;
}

BOOL CDC::Attach(HDC dc) {
    if (dc == nullptr) {
        return FALSE;
    }
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

// A null dc gives a memory DC compatible with the screen; a failed create returns FALSE through
// Attach.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() { return m_hDC != nullptr ? ::DeleteDC(Detach()) : FALSE; }

// The previous palette comes back as a temporary wrapper, or null when the selection failed and
// ::SelectPalette returned null.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL force_background) {
    const HPALETTE previous = ::SelectPalette(
        m_hDC, palette != nullptr ? static_cast<HPALETTE>(palette->m_hObject) : nullptr, force_background);
    return CPalette::FromHandle(previous);
}

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

// The previous brush comes back as a temporary wrapper; a failed selection gives null.
CBrush* CDC::SelectObject(CBrush* brush) {
    const HGDIOBJ previous = ::SelectObject(m_hDC, brush != nullptr ? brush->m_hObject : nullptr);
    return CBrush::FromHandle(static_cast<HBRUSH>(previous));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }

COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }

int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }

// The size stays 0 by 0 if GetTextExtentPoint32W fails.
CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    SIZE size{0, 0};
    GetTextExtentPoint32W(m_hDC, text, count, &size);
    return CSize(size.cx, size.cy);
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, LPINT widths) {
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, widths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, LPINT widths) {
    return ExtTextOut(x, y, options, rect, text, static_cast<UINT>(text.GetLength()), widths);
}

BOOL CDC::TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, brush != nullptr ? static_cast<HBRUSH>(brush->m_hObject) : nullptr);
}

void CDC::DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
