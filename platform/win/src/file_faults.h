// Fault switches of the file services.
#pragma once

#include <optional>
#include <string_view>

#include "sandbox.h"
#include "windows.h"

namespace winsvc {

// Resolves the path a file service opens, creates or renames, applying a
// pending fault switch of its full path. False, with the last error set, for
// a null name (`error_when_null`) or a failing switch.
bool resolve_for_access(LPCWSTR name, DWORD error_when_null, SandboxPath& path);

// The error of a pending "next open of this path fails" switch, which is used
// up; nullopt when none is pending for the full path.
std::optional<DWORD> take_open_fault(std::u16string_view full_path);
void reset_file_faults();

}  // namespace winsvc
