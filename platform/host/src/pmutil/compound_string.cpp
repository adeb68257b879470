// Compound strings: two quoted parts separated by a semicolon.
#include <heidi/compound_string.h>

#include <string>

namespace {

bool is_blank(WCHAR c) { return c == u' ' || c == u'\t'; }

void skip_blanks(const WCHAR*& at) {
    while (is_blank(*at)) {
        ++at;
    }
}

// Reads one quoted part at `at` (a doubled quote stands for one quote) and
// moves `at` past it; false when there is no complete quoted part.
bool read_part(const WCHAR*& at, std::u16string& part) {
    skip_blanks(at);
    if (*at != u'"') {
        return false;
    }
    ++at;
    part.clear();
    for (;;) {
        if (*at == 0) {
            return false;
        }
        if (*at == u'"') {
            if (at[1] != u'"') {
                ++at;
                return true;
            }
            ++at;
        }
        part.push_back(*at);
        ++at;
    }
}

}  // namespace

bool extract_compound_str_ex(const WCHAR* value, HT_String& first, HT_String& second) {
    if (value == nullptr) {
        return false;
    }
    const WCHAR* at = value;
    std::u16string first_part;
    std::u16string second_part;
    if (!read_part(at, first_part)) {
        return false;
    }
    skip_blanks(at);
    if (*at != u';') {
        return false;
    }
    ++at;
    if (!read_part(at, second_part)) {
        return false;
    }
    skip_blanks(at);
    if (*at != 0) {
        return false;
    }
    first = HT_String(first_part.c_str(), first_part.size());
    second = HT_String(second_part.c_str(), second_part.size());
    return true;
}
