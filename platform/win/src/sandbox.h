// Windows paths inside the sandbox: drive X (A-Y) is the folder <root>/X, drive
// Z: is the Linux root. Names are matched exactly first, then without regard
// to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "windows.h"

namespace winsvc {

// A Windows path made absolute against the current folder, with "." and ".."
// applied: "X:\a\b" (the root is "X:\"). Empty, UNC and malformed paths and
// names with characters Windows forbids have none.
std::optional<std::u16string> full_windows_path(std::u16string_view path);

enum class PathState {
    exists,         // the file or folder exists
    parent_exists,  // only its last part is missing
    missing,        // a folder on the way is missing
    invalid,        // not a path, or its drive has no folder
};

struct SandboxPath {
    std::u16string windows_path;  // the full Windows path
    std::string linux_path;       // existing parts as found, missing ones as written
    PathState state = PathState::invalid;
    bool is_directory = false;
};

SandboxPath resolve_path(std::u16string_view windows_path);
// The error code for a path that is not there: ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND or ERROR_INVALID_NAME.
DWORD missing_path_error(const SandboxPath& path);
// The Windows path of a Linux path.
std::u16string windows_path_of(const std::string& linux_path);
// The folder part of a full Windows path ("C:\a" for "C:\a\b", "C:\" for "C:\b").
std::u16string windows_folder_of(std::u16string_view full_path);

std::u16string current_folder();
void set_current_folder(const std::u16string& full_path);

void reset_sandbox();

}  // namespace winsvc
