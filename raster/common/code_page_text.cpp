/*
 * Converts UTF-16 text to an 8-bit code page by calling WideCharToMultiByte twice, once to measure
 * and once to fill. The buffer and truncating forms both build on the string form, so they fail in
 * the same cases.
 */
#include "common/code_page_text.h"

#include <cstring>
#include <limits>

std::optional<std::string> to_code_page(std::u16string_view text, UINT code_page) {
    if (text.empty()) {
        return std::string();
    }
    // WideCharToMultiByte takes an int count, so longer text is refused instead of wrapping to a
    // wrong length.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const int wide_count = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(code_page, 0, text.data(), wide_count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    const int written =
        WideCharToMultiByte(code_page, 0, text.data(), wide_count, bytes.data(), needed, nullptr, nullptr);
    if (written <= 0) {
        return std::nullopt;
    }
    // The second call may write fewer bytes than the first one measured, so the string is cut to
    // what was written.
    bytes.resize(static_cast<std::size_t>(written));
    return bytes;
}

bool to_code_page(std::u16string_view text, UINT code_page, std::span<char> out) {
    if (out.empty()) {
        return false;
    }
    // Clearing this first leaves `out` as an empty string on every failure below.
    out[0] = '\0';
    const std::optional<std::string> bytes = to_code_page(text, code_page);
    // The terminator needs one more byte, so a 4-byte result needs a buffer of at least 5.
    if (!bytes || bytes->size() >= out.size()) {
        return false;
    }
    std::memcpy(out.data(), bytes->c_str(), bytes->size() + 1);
    return true;
}

std::string western_text(std::u16string_view text, std::size_t maximum_bytes) {
    std::string bytes = to_code_page(text, western_code_page).value_or(std::string());
    // Code page 1252 gives one byte per character, so cutting at a byte count never splits a
    // character.
    if (bytes.size() > maximum_bytes) {
        bytes.resize(maximum_bytes);
    }
    return bytes;
}
