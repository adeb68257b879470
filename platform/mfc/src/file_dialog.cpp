// The file dialog over the system's open and save dialogs.
#include <afxdlgs.h>

CFileDialog::CFileDialog(BOOL open_dialog, LPCTSTR default_extension, LPCTSTR file_name, DWORD flags, LPCTSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : CCommonDialog(parent), m_bOpenFileDialog(open_dialog) {
    // Each '|' becomes a NUL, and the NUL pushed after the loop ends the list. For example
    // "Text|*.txt|" becomes "Text", "*.txt" and an empty terminating string.
    if (filter != nullptr) {
        m_filter = filter;
        for (char16_t& ch : m_filter) {
            if (ch == u'|') {
                ch = 0;
            }
        }
    }
    m_filter.push_back(0);
    if (default_extension != nullptr) {
        m_default_extension = default_extension;
    }
    if (file_name != nullptr) {
        // A longer name is cut to fit the _MAX_PATH buffer that lpstrFile points at.
        wcsncpy_s(m_file_name, _MAX_PATH, file_name, _TRUNCATE);
    }
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
    m_ofn.lpstrFilter = m_filter.c_str();
    m_ofn.lpstrFile = m_file_name;
    m_ofn.nMaxFile = _MAX_PATH;
    // m_default_extension is only used when an extension was given; otherwise no default extension
    // is added.
    m_ofn.lpstrDefExt = default_extension != nullptr ? m_default_extension.c_str() : nullptr;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

// Choosing a file gives IDOK; cancelling or an error gives IDCANCEL.
INT_PTR CFileDialog::DoModal() {
    const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

// nFileOffset indexes the name after the folder: "C:\a\b.txt" with offset 5 gives "b.txt".
CString CFileDialog::GetFileName() const {
    const CString path(m_ofn.lpstrFile);
    return path.Mid(m_ofn.nFileOffset);
}

// An offset of 0 means no extension. Otherwise it indexes the text after the dot: "C:\a\b.txt"
// with offset 7 gives "txt".
CString CFileDialog::GetFileExt() const {
    const CString path(m_ofn.lpstrFile);
    return m_ofn.nFileExtension == 0 ? CString() : path.Mid(m_ofn.nFileExtension);
}
