// The framework's string: UTF-16 text with the framework's operations,
// formatting with the wide-printf conventions (%s takes a wide string).
#pragma once

#include <windows.h>

#include <string>

HINSTANCE AfxGetResourceHandle();

#include <string>

class CString {
public:
    CString() = default;
    CString(LPCTSTR text) : m_text(text != nullptr ? text : u"") {}  // NOLINT: converts like the framework's
    CString(LPCTSTR text, int length) : m_text(text != nullptr && length > 0 ? std::u16string(text, length) : u"") {}
    CString(TCHAR ch, int repeat = 1) : m_text(repeat > 0 ? static_cast<std::size_t>(repeat) : 0, ch) {}

    CString& operator=(LPCTSTR text) {
        m_text = text != nullptr ? text : u"";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(LPCTSTR text) {
        m_text += text != nullptr ? text : u"";
        return *this;
    }
    CString& operator+=(TCHAR ch) {
        m_text += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a) += b; }
    friend CString operator+(const CString& a, LPCTSTR b) { return CString(a) += b; }
    friend CString operator+(LPCTSTR a, const CString& b) { return CString(a) += b; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_text == (b != nullptr ? b : u""); }

    operator LPCTSTR() const { return m_text.c_str(); }  // NOLINT: converts like the framework's
    LPCTSTR GetString() const { return m_text.c_str(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    TCHAR GetAt(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    TCHAR operator[](int index) const { return GetAt(index); }
    void SetAt(int index, TCHAR ch) { m_text.at(static_cast<std::size_t>(index)) = ch; }
    CString Left(int count) const;
    CString Mid(int first, int count = -1) const;
    CString Right(int count) const;
    int Find(TCHAR ch, int start = 0) const;
    int Compare(LPCTSTR other) const;
    // Compares without regard to case (simple Unicode case folding).
    int CompareNoCase(LPCTSTR other) const;
    // Replaces the text by the formatted one.
    void Format(LPCTSTR format, ...);
    // The string of the current resource module's string table; FALSE (and
    // an empty text) when it is missing.
    BOOL LoadString(UINT id);
    // A buffer of at least min_length characters holding the text; give it
    // back with ReleaseBuffer (length -1: up to the first zero).
    LPTSTR GetBuffer(int min_length);
    void ReleaseBuffer(int new_length = -1);

private:
    std::u16string m_text;
};
