// Case-insensitive comparison of UTF-16 text, as Windows compares file names,
// profile keys and module names.
#pragma once

#include <string_view>

namespace winsvc {

// The simple lower-case mapping of one code unit (Latin, Greek, Cyrillic,
// Armenian and full-width Latin letters; everything else maps to itself).
char16_t fold_case(char16_t c);
// <0, 0 or >0 as a orders before, equal to or after b once both are folded.
int compare_folded(std::u16string_view a, std::u16string_view b);
inline bool equal_folded(std::u16string_view a, std::u16string_view b) { return compare_folded(a, b) == 0; }

}  // namespace winsvc
