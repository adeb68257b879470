// Dialog data exchange: members to controls and back, and the length check.
#include <afxwin.h>

namespace {

// The exception that ends a failed exchange inside UpdateData.
struct ExchangeFailed {};

// Sets a window's text only when it differs, as the framework does to avoid
// needless change notifications.
void set_text_if_changed(HWND window, const CString& text) {
    CString current;
    CWnd::FromHandle(window)->GetWindowText(current);
    if (!(current == text)) {
        SetWindowTextW(window, text);
    }
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    m_idLastControl = id;
    return ::GetDlgItem(m_pDlgWnd->GetSafeHwnd(), id);
}

HWND CDataExchange::PrepareEditCtrl(int id) { return PrepareCtrl(id); }

void CDataExchange::Fail() { throw ExchangeFailed{}; }

BOOL CWnd::UpdateData(BOOL save_and_validate) {
    CDataExchange exchange(this, save_and_validate);
    try {
        DoDataExchange(&exchange);
    } catch (const ExchangeFailed&) {
        return FALSE;
    }
    return TRUE;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd == nullptr) {
        control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
    }
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    const HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        CWnd::FromHandle(control)->GetWindowText(value);
        return;
    }
    if (SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
        CB_ERR) {
        // A list with an edit field shows the text; a drop-down list ignores it.
        SetWindowTextW(control, value);
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    const HWND control = dx->PrepareEditCtrl(id);
    dx->m_textControls.emplace_back(&value, id);
    if (dx->m_bSaveAndValidate) {
        CWnd::FromHandle(control)->GetWindowText(value);
    } else {
        set_text_if_changed(control, value);
    }
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int count) {
    if (!dx->m_bSaveAndValidate) {
        int id = dx->m_idLastControl;
        for (const auto& [member, control] : dx->m_textControls) {
            if (member == &value) {
                id = control;
            }
        }
        SendMessageW(::GetDlgItem(dx->m_pDlgWnd->GetSafeHwnd(), id), EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        return;
    }
    if (value.GetLength() > count) {
        CString message;
        message.Format(u"Enter no more than %d characters.", count);
        AfxMessageBox(message, MB_ICONEXCLAMATION);
        dx->Fail();
    }
}
