// HT_String: the host's wide string (UTF-16), used for every string that
// crosses the host boundary.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "host_export.h"

class HT_EXPORT HT_String {
public:
    HT_String();
    // A copy of a zero-terminated text; a null text gives the empty string.
    HT_String(const WCHAR* text);
    HT_String(const WCHAR* text, std::size_t length);
    HT_String(const HT_String& other);
    HT_String(HT_String&& other) noexcept;
    HT_String& operator=(const HT_String& other);
    HT_String& operator=(HT_String&& other) noexcept;
    HT_String& operator=(const WCHAR* text);
    ~HT_String();

    // The zero-terminated text; never null.
    const WCHAR* c_str() const noexcept;
    // Length in UTF-16 code units.
    std::size_t length() const noexcept;
    bool empty() const noexcept;

    HT_String& operator+=(const HT_String& other);

private:
    std::u16string m_text;
};

// Code unit by code unit; a null text equals the empty string.
HT_EXPORT bool operator==(const HT_String& a, const HT_String& b) noexcept;
HT_EXPORT bool operator==(const HT_String& a, const WCHAR* b) noexcept;
