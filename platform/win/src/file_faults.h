// What the file services share: the fault switches, and opening a file's
// contents.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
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

// Opens the file at `linux_path` with the open(2) `flags` (close-on-exec is
// added) and, when it is created, `mode`. Only a regular file is opened, as
// Windows opens only files as files: a folder, FIFO, device or socket is
// refused with ERROR_ACCESS_DENIED, and nothing is ever waited for (a FIFO
// without a writer, a device that is not ready). -1, with `error` set to the
// Windows error, when it is refused or cannot be opened.
int open_regular_file(const std::string& linux_path, int flags, mode_t mode, DWORD& error);

}  // namespace winsvc
