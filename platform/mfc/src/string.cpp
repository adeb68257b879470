// The framework's string operations.
#include <afxstr.h>

#include <cstdarg>
#include <vector>

// substr clamps the count, so "abc".Left(5) gives "abc".
CString CString::Left(int count) const {
    return count <= 0 ? CString() : CString(m_text.substr(0, static_cast<std::size_t>(count)).c_str());
}

// A negative first is treated as 0, and a negative count takes the rest: "abcdef".Mid(2, 3) gives
// "cde".
CString CString::Mid(int first, int count) const {
    if (first < 0) {
        first = 0;
    }
    if (static_cast<std::size_t>(first) >= m_text.size() || count == 0) {
        return CString();
    }
    const std::size_t length = count < 0 ? std::u16string::npos : static_cast<std::size_t>(count);
    return CString(m_text.substr(static_cast<std::size_t>(first), length).c_str());
}

// The count is clamped to the length, so "abc".Right(5) gives "abc".
CString CString::Right(int count) const {
    if (count <= 0) {
        return CString();
    }
    const std::size_t n =
        static_cast<std::size_t>(count) < m_text.size() ? static_cast<std::size_t>(count) : m_text.size();
    return CString(m_text.substr(m_text.size() - n).c_str());
}

// A start equal to the length is allowed and finds nothing, giving -1.
int CString::Find(TCHAR ch, int start) const {
    if (start < 0 || static_cast<std::size_t>(start) > m_text.size()) {
        return -1;
    }
    const std::size_t found = m_text.find(ch, static_cast<std::size_t>(start));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::Compare(LPCTSTR other) const { return wcscmp(m_text.c_str(), other != nullptr ? other : u""); }

int CString::CompareNoCase(LPCTSTR other) const { return _wcsicmp(m_text.c_str(), other != nullptr ? other : u""); }

// The length is measured with a copy of the arguments, because a va_list cannot be read twice. The
// buffer holds that many characters plus the terminator. A negative length, from a bad format,
// clears the string.
void CString::Format(LPCTSTR format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list measure;
    va_copy(measure, args);
    const int length = _vscwprintf(format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        m_text.clear();
        return;
    }
    std::vector<char16_t> buffer(static_cast<std::size_t>(length) + 1);
    vswprintf_s(buffer.data(), buffer.size(), format, args);
    va_end(args);
    m_text.assign(buffer.data(), static_cast<std::size_t>(length));
}

// With a buffer size of 0, LoadStringW stores a pointer to the resource's read-only text and
// returns its length. That text need not end in NUL, so the length bounds the copy.
BOOL CString::LoadString(UINT id) {
    const WCHAR* text = nullptr;
    const int length = LoadStringW(AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) {
        m_text.clear();
        return FALSE;
    }
    m_text.assign(text, static_cast<std::size_t>(length));
    return TRUE;
}

// The buffer grows to min_length but never shrinks. The caller writes into it and then calls
// ReleaseBuffer.
LPTSTR CString::GetBuffer(int min_length) {
    if (min_length > 0 && m_text.size() < static_cast<std::size_t>(min_length)) {
        m_text.resize(static_cast<std::size_t>(min_length));
    }
    return m_text.data();
}

// A negative length cuts at the first NUL. A length above the current size is ignored.
void CString::ReleaseBuffer(int new_length) {
    if (new_length < 0) {
        m_text.resize(wcslen(m_text.c_str()));
    } else if (static_cast<std::size_t>(new_length) <= m_text.size()) {
        m_text.resize(static_cast<std::size_t>(new_length));
    }
}
