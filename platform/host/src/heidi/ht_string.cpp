// The host's wide string.
#include <heidi/ht_string.h>

#include <string_view>

namespace {

// Counts UTF-16 units up to the terminating zero. A null pointer counts as length 0, which is how
// the WCHAR* comparison below treats null as an empty string.
std::size_t text_length(const WCHAR* text) {
    std::size_t length = 0;
    if (text != nullptr) {
        while (text[length] != 0) {
            ++length;
        }
    }
    return length;
}

}  // namespace

HT_String::HT_String() = default;

// A null pointer gives an empty string instead of being read.
HT_String::HT_String(const WCHAR* text) : m_text(text == nullptr ? u"" : text) {}

// Copies exactly `length` units, embedded zeros included; null text gives an empty string whatever
// `length` says.
HT_String::HT_String(const WCHAR* text, std::size_t length)
    : m_text(text == nullptr ? std::u16string() : std::u16string(text, length)) {}

HT_String::HT_String(const HT_String& other) = default;
HT_String::HT_String(HT_String&& other) noexcept = default;
HT_String& HT_String::operator=(const HT_String& other) = default;
HT_String& HT_String::operator=(HT_String&& other) noexcept = default;

HT_String& HT_String::operator=(const WCHAR* text) {
    m_text.assign(text == nullptr ? u"" : text);
    return *this;
}

HT_String::~HT_String() = default;

const WCHAR* HT_String::c_str() const noexcept { return m_text.c_str(); }

std::size_t HT_String::length() const noexcept { return m_text.size(); }

bool HT_String::empty() const noexcept { return m_text.empty(); }

HT_String& HT_String::operator+=(const HT_String& other) {
    m_text += other.m_text;
    return *this;
}

bool operator==(const HT_String& a, const HT_String& b) noexcept {
    // Compares lengths and contents through views, so strings holding embedded zeros compare in
    // full rather than stopping at the first zero.
    return std::u16string_view(a.c_str(), a.length()) == std::u16string_view(b.c_str(), b.length());
}

// A null `b` compares equal to an empty HT_String.
bool operator==(const HT_String& a, const WCHAR* b) noexcept {
    return std::u16string_view(a.c_str(), a.length()) == std::u16string_view(b == nullptr ? u"" : b, text_length(b));
}
