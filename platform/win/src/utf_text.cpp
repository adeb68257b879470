/*
 * Converts between UTF-8 and UTF-16 by decoding each input sequence to one code point and encoding
 * it again in the other form. Any ill-formed sequence, overlong form, surrogate code point or lone
 * surrogate unit becomes U+FFFD. Each direction reserves output by input length and makes one
 * pass, and the winctl u16 and u8 wrappers only forward to these two functions.
 */
#include "utf_text.h"

#include <cstdint>

#include "win_control.h"

namespace winsvc {
namespace {

constexpr char32_t replacement = 0xFFFD;

// Code points from 0x10000 are split into a surrogate pair: 0x1F600 leaves 0xF600 and gives 0xD83D
// (0xD800 + 0x3D) and 0xDE00 (0xDC00 + 0x200).
void append_utf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// The byte count follows the code point's range, so 0xE9 becomes 0xC3 0xA9; the only caller passes
// at most 0x10FFFF, so four bytes is the most.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        // The lead byte sets the sequence length and the smallest code point that length may
        // encode; a continuation byte or 0xF8 to 0xFF as a lead falls to the else branch.
        if (lead < 0x80) {
            length = 1, c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            out.push_back(static_cast<char16_t>(replacement));
            ++i;
            continue;
        }
        // A sequence cut off by the end of input is invalid before any continuation byte is read.
        bool valid = i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto unit = static_cast<std::uint8_t>(utf8[i + k]);
            valid = (unit & 0xC0) == 0x80;
            c = (c << 6) | (unit & 0x3F);
        }
        // Overlong forms fail the minimum: C0 80 decodes to 0, below 0x80, and because only the
        // lead byte is consumed on failure, the 80 then yields a second U+FFFD.
        if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(static_cast<char16_t>(replacement));
            ++i;
            continue;
        }
        append_utf16(out, c);
        i += length;
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high unit is joined only with a directly following low unit; D83D DE00 gives 0x1F600
        // and the low unit is skipped.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = replacement;
        }
        append_utf8(out, c);
    }
    return out;
}

}  // namespace winsvc

namespace winctl {

std::u16string u16(std::string_view utf8) { return winsvc::utf8_to_utf16(utf8); }
std::string u8(std::u16string_view utf16) { return winsvc::utf16_to_utf8(utf16); }

}  // namespace winctl
