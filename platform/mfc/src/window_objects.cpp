// Window objects: the map from windows to their objects, message dispatch
// through message maps, and the window operations.
#include <afxwin.h>

#include <bit>
#include <map>
#include <memory>

#include "handle_maps.h"

namespace {

// The objects attached to windows for good, and the temporary wrappers; made
// on first use and freed when the module is unloaded.
std::map<HWND, CWnd*>* g_permanent_map = nullptr;
// The temporary map owns its wrappers. The permanent map only points at objects it does not own.
std::map<HWND, std::unique_ptr<CWnd>>* g_temporary_map = nullptr;

// Both maps are made on demand, so one freed by release_window_maps comes back empty when next
// asked for.
std::map<HWND, CWnd*>& permanent_map() {
    if (g_permanent_map == nullptr) {
        g_permanent_map = new std::map<HWND, CWnd*>;
    }
    return *g_permanent_map;
}

std::map<HWND, std::unique_ptr<CWnd>>& temporary_map() {
    if (g_temporary_map == nullptr) {
        g_temporary_map = new std::map<HWND, std::unique_ptr<CWnd>>;
    }
    return *g_temporary_map;
}

using NotifyHandler = void (CCmdTarget::*)(NMHDR*, LRESULT*);
using HelpHandler = BOOL (CCmdTarget::*)(HELPINFO*);

// For WM_COMMAND the low word of wparam is the control id and the high word the notification code.
// An entry with nCode 0 and ids 1 to 10 matches id 5 with code 0, inclusive at both ends.
bool entry_matches(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wparam, LPARAM lparam) {
    if (entry.nMessage != message) {
        return false;
    }
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wparam);
        return entry.nCode == HIWORD(wparam) && id >= entry.nID && id <= entry.nLastID;
    }
    // For WM_NOTIFY the code and id come from the NMHDR in lparam. A null header never matches.
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        return header != nullptr && entry.nCode == header->code && header->idFrom >= entry.nID &&
               header->idFrom <= entry.nLastID;
    }
    // All other messages match on the message number alone.
    return true;
}

}  // namespace

// The root map has no base and only the end marker, so every walk up the maps stops here.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_hWnd != nullptr) {
        Detach();
    }
}

// Only attached objects are found; temporary wrappers are never returned here.
CWnd* CWnd::FromHandlePermanent(HWND window) {
    const auto found = permanent_map().find(window);
    return found != permanent_map().end() ? found->second : nullptr;
}

// Returns the attached object if there is one. Otherwise it returns a temporary wrapper that the
// map keeps until unload, the same one for each call with that handle.
CWnd* CWnd::FromHandle(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    if (CWnd* permanent = FromHandlePermanent(window)) {
        return permanent;
    }
    std::unique_ptr<CWnd>& slot = temporary_map()[window];
    if (slot == nullptr) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = window;
    }
    return slot.get();
}

// Refuses a null window, an object that already holds a window, and a window already attached to
// any object, so each window maps to at most one object.
BOOL CWnd::Attach(HWND window) {
    if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr) {
        return FALSE;
    }
    m_hWnd = window;
    permanent_map()[window] = this;
    return TRUE;
}

// The entry is erased only if it points at this object, so detaching a temporary wrapper leaves
// another object's attachment in place.
HWND CWnd::Detach() {
    HWND window = m_hWnd;
    if (window != nullptr) {
        const auto found = permanent_map().find(window);
        if (found != permanent_map().end() && found->second == this) {
            permanent_map().erase(found);
        }
    }
    m_hWnd = nullptr;
    return window;
}

// Fails with a null parent, and fails through Attach when the parent has no control with that id.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent != nullptr ? Attach(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

// The rectangle becomes position and size: left 10, top 20, right 110, bottom 70 gives 100 by 50
// at 10, 20. The child id travels in hMenu. PreCreateWindow may change any field, or refuse with
// FALSE.
BOOL CWnd::Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext*) {
    CREATESTRUCT cs{};
    cs.lpszClass = class_name;
    cs.lpszName = window_name;
    cs.style = static_cast<LONG>(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent != nullptr ? parent->m_hWnd : nullptr;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id));
    cs.hInstance = AfxGetInstanceHandle();
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    return Attach(CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, nullptr));
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// The object is detached before the window is destroyed, so it is no longer found by
// FromHandlePermanent while destruction runs.
BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    HWND window = m_hWnd;
    Detach();
    return ::DestroyWindow(window);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowTextW(m_hWnd, text); }

int CWnd::GetWindowText(LPTSTR text, int max_count) const { return ::GetWindowTextW(m_hWnd, text, max_count); }

// The buffer holds the text length plus one for the terminator that GetWindowTextW writes.
void CWnd::GetWindowText(CString& text) const {
    const int length = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }

void CWnd::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }

// The text is emptied first, so a missing control gives an empty string and 0.
int CWnd::GetDlgItemText(int id, CString& text) const {
    text.Empty();
    if (CWnd* control = GetDlgItem(id)) {
        control->GetWindowText(text);
    }
    return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }

UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) const {
    return ::SendMessageW(m_hWnd, message, wparam, lparam);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wparam, LPARAM lparam) const {
    return ::SendDlgItemMessageW(m_hWnd, id, message, wparam, lparam);
}

// A null caption uses the current module state's application name.
int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return ::MessageBoxW(m_hWnd, text, caption != nullptr ? caption : AfxGetAppName(), type);
}

// The DC comes back as a temporary wrapper owned by the map, which the caller must not delete.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

// The wrapper's handle is cleared before the DC is released, so the wrapper no longer holds it.
int CWnd::ReleaseDC(CDC* dc) {
    if (dc == nullptr) {
        return 0;
    }
    const HDC handle = dc->m_hDC;
    dc->m_hDC = nullptr;
    return ::ReleaseDC(m_hWnd, handle);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }

void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::OnHelpInfo(HELPINFO*) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// Returns TRUE when something handled the message, with the answer stored in *result when result
// is given. WM_DRAWITEM goes only to the control's attached object. Other messages search the maps
// from the most derived class to the root, and the first matching entry wins.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    LRESULT ignored = 0;
    LRESULT& answer = result != nullptr ? *result : ignored;
    if (message == WM_DRAWITEM) {
        // Owner drawing goes back to the control's own object.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        CWnd* control = item != nullptr ? FromHandlePermanent(item->hwndItem) : nullptr;
        if (control != nullptr && control->OnChildNotify(message, wparam, lparam, &answer)) {
            answer = TRUE;
            return TRUE;
        }
        return FALSE;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
            if (!entry_matches(*entry, message, wparam, lparam)) {
                continue;
            }
            // Only these three signatures are called. A matching entry with any other signature is
            // skipped, and the search goes on.
            switch (entry->nSig) {
            case AfxSig_vv:
                (this->*(entry->pfn))();
                answer = 0;
                return TRUE;
            case AfxSig_bHELPINFO:
                answer = (this->*std::bit_cast<HelpHandler>(entry->pfn))(reinterpret_cast<HELPINFO*>(lparam));
                return TRUE;
            // The answer starts at 0, and the handler may set it through the pointer.
            case AfxSig_NOTIFY:
                answer = 0;
                (this->*std::bit_cast<NotifyHandler>(entry->pfn))(reinterpret_cast<NMHDR*>(lparam), &answer);
                return TRUE;
            default:
                break;
            }
        }
        if (map->pfnGetBaseMap == nullptr) {
            break;
        }
    }
    return FALSE;
}

// The answer of the handler comes back. An unhandled message gives 0.
LRESULT CWnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = 0;
    OnWndMsg(message, wparam, lparam, &result);
    return result;
}

// Temporary wrappers get their handles cleared first, so ~CWnd finds no handle and does not
// detach. The permanent map's objects are not deleted, only the map itself.
void afxmaps::release_window_maps() {
    if (g_temporary_map != nullptr) {
        for (auto& [window, wrapper] : *g_temporary_map) {
            wrapper->m_hWnd = nullptr;
        }
        delete g_temporary_map;
        g_temporary_map = nullptr;
    }
    delete g_permanent_map;
    g_permanent_map = nullptr;
}
