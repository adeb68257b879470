// Text in the 8-bit code pages that the printer engine and the printer link
// read, converted from the driver's UTF-16 text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Windows Western, one byte per character: the code page of the names the
// device hands to the printer engine and the printer link.
inline constexpr UINT western_code_page = 1252;

// `text` in `code_page`; a character the code page lacks becomes its default
// character ("?"). Nothing when the conversion fails.
std::optional<std::string> to_code_page(std::u16string_view text, UINT code_page);

// `text` in `code_page` into `out`, NUL-terminated. False, with `out` empty,
// when the conversion fails or the bytes and their terminator do not fit.
bool to_code_page(std::u16string_view text, UINT code_page, std::span<char> out);

// `text` in code page 1252, cut after at most `maximum_bytes` (whole
// characters, one byte each); empty when the conversion fails.
std::string western_text(std::u16string_view text, std::size_t maximum_bytes);
