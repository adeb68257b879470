// The framework's common dialogs: the file dialog.
#pragma once

#include <commdlg.h>

#include <string>

#include "afxwin.h"

class CCommonDialog : public CDialog {
public:
    explicit CCommonDialog(CWnd* parent) : CDialog(0, parent) {}
};

// The open or save dialog. The filter is given as "description|pattern|...|"
// text; m_ofn may be adjusted (initial folder, title) before DoModal.
class CFileDialog : public CCommonDialog {
public:
    CFileDialog(BOOL open_dialog, LPCTSTR default_extension = nullptr, LPCTSTR file_name = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr,
                DWORD size = 0, BOOL vista_style = TRUE);
    // IDOK with the chosen path, or IDCANCEL.
    INT_PTR DoModal() override;
    // The chosen full path, its file name and extension.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;

    OPENFILENAMEW m_ofn{};
    BOOL m_bOpenFileDialog;

private:
    std::u16string m_filter;  // the texts, each ended by a zero
    std::u16string m_default_extension;
    TCHAR m_file_name[_MAX_PATH]{};
};
