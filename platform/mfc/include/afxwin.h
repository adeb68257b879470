// The application framework's core classes for a regular library module:
// the application object, its module state and the library start-up that
// drives it; windows, dialogs and their controls with message maps and data
// exchange; the application message box and library loading.
#pragma once

#include <commctrl.h>
#include <windows.h>

#include <bit>
#include <utility>
#include <vector>

#include "afxgdi.h"
#include "afxstr.h"

class CWinApp;

// The state of one module (the plug-in, or any other library that links the
// framework): its instance handle, the module resources are read from, and
// its application object.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    CWinApp* m_pCurrentWinApp;
    LPCTSTR m_lpszCurrentAppName;
};

// This module's own state.
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The state in effect on this thread (this module's own unless switched).
AFX_MODULE_STATE* AfxGetModuleState();

// Switches to a module's state for the life of the object.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resource);
CWinApp* AfxGetApp();
LPCTSTR AfxGetAppName();

// The application message box: owned by the active window, captioned with the
// application's name.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT help_id = 0);

// Loads a library; a bare name is looked for in the host program's folder,
// then in the folder of the current module.
HMODULE AfxLoadLibrary(LPCTSTR name);
BOOL AfxFreeLibrary(HMODULE module);

// ---------------------------------------------------------------- message maps
class CCmdTarget;
using AFX_PMSG = void (CCmdTarget::*)();

// How a handler of a message map entry is called.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_vv,         // void handler()
    AfxSig_bHELPINFO,  // BOOL handler(HELPINFO*)
    AfxSig_NOTIFY,     // void handler(NMHDR*, LRESULT*)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT_PTR nSig;
    AFX_PMSG pfn;
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                  \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                         \
    { 0, 0, 0, 0, AfxSig_end, nullptr }                                                           \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

// Each entry names its handler as a member pointer: &CMyDialog::OnSomething.
#define AFX_COMMAND_ENTRY(code, id, fn) \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_vv, static_cast<AFX_PMSG>(fn)},
#define ON_COMMAND(id, fn) AFX_COMMAND_ENTRY(BN_CLICKED, id, fn)
#define ON_BN_CLICKED(id, fn) AFX_COMMAND_ENTRY(BN_CLICKED, id, fn)
#define ON_CBN_SELCHANGE(id, fn) AFX_COMMAND_ENTRY(CBN_SELCHANGE, id, fn)
#define ON_CBN_CLOSEUP(id, fn) AFX_COMMAND_ENTRY(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) AFX_COMMAND_ENTRY(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) AFX_COMMAND_ENTRY(CBN_EDITUPDATE, id, fn)
#define ON_EN_UPDATE(id, fn) AFX_COMMAND_ENTRY(EN_UPDATE, id, fn)
#define ON_EN_CHANGE(id, fn) AFX_COMMAND_ENTRY(EN_CHANGE, id, fn)
#define ON_NOTIFY(code, id, fn)             \
    {WM_NOTIFY,  (UINT)(code),  (UINT)(id), \
     (UINT)(id), AfxSig_NOTIFY, std::bit_cast<AFX_PMSG>(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(fn))},
#define ON_WM_HELPINFO() \
    {WM_HELP,            \
     0,                  \
     0,                  \
     0,                  \
     AfxSig_bHELPINFO,   \
     std::bit_cast<AFX_PMSG>(static_cast<BOOL (CCmdTarget::*)(HELPINFO*)>(&ThisClass::OnHelpInfo))},

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CWinThread : public CCmdTarget {
public:
    CWinThread() = default;
    virtual BOOL InitInstance();
    virtual int ExitInstance();
};

// The module's application object. Constructing it makes it the module's
// application; the library start-up calls InitInstance, and ExitInstance when
// start-up fails or the library unloads.
class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR app_name = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    LPCTSTR m_pszAppName;
    HINSTANCE m_hInstance;
};

// ---------------------------------------------------------------- windows
class CDataExchange;
struct CCreateContext;

// A window object: either attached to its window for good (a dialog, or a
// control bound with DDX_Control) or a temporary wrapper the framework keeps.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The object attached to the window, else a temporary wrapper; null for
    // a null handle.
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    // Attaches this object to the dialog's control.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }  // NOLINT

    virtual BOOL Create(LPCTSTR class_name, LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();

    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void SetWindowText(LPCTSTR text);
    int GetWindowText(LPTSTR text, int max_count) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
    // A message box owned by this window, captioned with the application's
    // name when no caption is given.
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    // Runs DoDataExchange: from the members into the controls (FALSE) or
    // back (TRUE); FALSE when a validation failed.
    BOOL UpdateData(BOOL save_and_validate = TRUE);

    // Handles a message through the message map; false when no entry took it.
    BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
    virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
    // A message of a child control offered back to the control's own object
    // (owner drawing); false when it did not take it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

    HWND m_hWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()
};

// A dialog made from a template of the current module's resources.
class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    // Shows the dialog modally; the result EndDialog gave, or -1 when the
    // template cannot be made into a window.
    virtual INT_PTR DoModal();
    // Makes the dialog modeless under the parent.
    using CWnd::Create;
    BOOL Create(UINT template_id, CWnd* parent = nullptr);
    void EndDialog(int result);
    // The framework's start-up: the data go into the controls; TRUE.
    virtual BOOL OnInitDialog();

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // OK: the data come back from the controls; when that succeeds the dialog
    // ends with IDOK.
    virtual void OnOK();
    // Cancel (button, Esc, closing the window): the dialog ends with IDCANCEL.
    virtual void OnCancel();
    DECLARE_MESSAGE_MAP()
};

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
};

class CStatic : public CWnd {};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL no_scroll = FALSE);
    void GetSel(int& start, int& end) const;
    void LimitText(int count = 0);
    void SetLimitText(UINT count);
};

class CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    void ResetContent();
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int GetLBText(int index, LPTSTR text) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int SelectString(int start_after, LPCTSTR prefix);
    // Draws one item of an owner-drawn list; the base draws nothing.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
};

// ---------------------------------------------------------------- data exchange
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}
    // The control's window, remembered as the last one exchanged.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange as failed: UpdateData returns FALSE.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    // The control each text member was exchanged with, for DDV_MaxChars.
    std::vector<std::pair<const CString*, int>> m_textControls;
};

// Check box state with an int (0 unchecked, 1 checked).
void DDX_Check(CDataExchange* dx, int id, int& value);
// Binds the control object to the dialog's control (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// A combo box's text. Into the control: the first item whose text begins with
// the value (without regard to case) is selected, else the selection stays.
// Back: the text the control shows.
void DDX_CBString(CDataExchange* dx, int id, CString& value);
// A control's window text.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Into the control: limits typing into the edit the value was exchanged
// with (else the last control exchanged) to count characters. Back: a longer value shows "Enter no more than <count>
// characters." and fails the exchange.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count);
