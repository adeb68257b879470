// Fault switches of the file services.
#pragma once

#include <optional>
#include <string_view>

#include "windows.h"

namespace winsvc {

// The error of a pending "next open of this path fails" switch, which is used
// up; nullopt when none is pending for the full path.
std::optional<DWORD> take_open_fault(std::u16string_view full_path);
void reset_file_faults();

}  // namespace winsvc
