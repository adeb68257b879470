// UTF-8 <-> UTF-16 for Linux names and for the test controls. Invalid input becomes
// U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace winsvc {

std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

}  // namespace winsvc
