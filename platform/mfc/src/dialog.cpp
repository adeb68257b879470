// Dialogs: modal and modeless dialogs made from the current module's
// templates, their window procedure and the OK and Cancel commands.
#include <afxwin.h>

namespace {

// Routes a dialog window's messages to its object; WM_INITDIALOG attaches it.
INT_PTR dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_INITDIALOG carries the pointer passed as the last argument of DialogBoxParamW or
    // CreateDialogParamW. Attaching here puts the window in the permanent map, so later messages
    // reach the object through FromHandlePermanent. OnInitDialog's value goes back to the system,
    // where TRUE asks for the default focus.
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lparam);
        if (dialog == nullptr) {
            return TRUE;
        }
        dialog->Attach(window);
        return dialog->OnInitDialog();
    }
    // Messages that arrive before WM_INITDIALOG, or for a window with no attached object, return
    // FALSE and get the system's default dialog handling.
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (object == nullptr) {
        return FALSE;
    }
    // The command goes through the object's message map, so a class's own IDCANCEL handler, or
    // else CDialog::OnCancel, decides what closing does.
    if (message == WM_CLOSE) {
        // Closing the window is Cancel.
        return object->OnWndMsg(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0, nullptr);
    }
    // WM_NCDESTROY is the last message a window gets. Detaching removes the handle from the
    // permanent map, so a later window with the same handle is not routed to this object.
    if (message == WM_NCDESTROY) {
        object->Detach();
        return FALSE;
    }
    LRESULT result = 0;
    if (!object->OnWndMsg(message, wparam, lparam, &result)) {
        return FALSE;
    }
    // Handled messages return TRUE. For WM_HELP and WM_NOTIFY a nonzero handler answer is returned
    // instead: an answer of 5 gives 5, and 0 gives TRUE.
    return message == WM_HELP || message == WM_NOTIFY ? (result != 0 ? result : TRUE) : TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDTemplate(template_id), m_pParentWnd(parent) {}

// Blocks until EndDialog and returns the value given to it; with no parent the dialog has no
// owner.
INT_PTR CDialog::DoModal() {
    const HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
    const INT_PTR result = DialogBoxParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDTemplate), owner,
                                           dialog_procedure, reinterpret_cast<LPARAM>(this));
    // Normally WM_NCDESTROY has already detached the object; this covers an object that still
    // holds the handle.
    if (m_hWnd != nullptr) {
        Detach();
    }
    return result;
}

// Returns at once with a modeless window that stays attached until its WM_NCDESTROY.
BOOL CDialog::Create(UINT template_id, CWnd* parent) {
    m_nIDTemplate = template_id;
    m_pParentWnd = parent;
    const HWND window = CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(template_id),
                                           parent != nullptr ? parent->GetSafeHwnd() : nullptr, dialog_procedure,
                                           reinterpret_cast<LPARAM>(this));
    return window != nullptr ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// Fills the controls from the members; TRUE lets the system set the focus.
BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// A failed exchange or validation leaves the dialog open.
void CDialog::OnOK() {
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
