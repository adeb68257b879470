// Replacing a file by a new one: unique temporary names beside it, and the
// atomic rename that puts the new file in the old one's place.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "file_faults.h"
#include "sandbox.h"

namespace winsvc {
namespace {

// Provides GetTempFileNameW and MoveFileExW over sandbox paths. A temporary name is the folder, up
// to three prefix characters, four upper-case hex digits and .TMP. When the caller gives no
// number, numbers come from a process-wide atomic counter, and each candidate is created with
// O_EXCL so that only a free name is taken. MoveFileExW accepts only the replace and write-through
// flags, checks both paths, and renames with rename(2), which replaces the target in one step;
// with write-through set it then fsyncs the target's folder.
constexpr std::size_t temp_prefix_length = 3;
constexpr UINT max_temp_number = 0xFFFF;
constexpr DWORD offered_move_flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

// The next number to try for a temporary name; it starts from the process id
// so that two processes rarely try the same names.
std::atomic<UINT>& next_temp_number() {
    // getpid() % max_temp_number + 1 starts the counter between 1 and 0xFFFF, never at 0.
    static std::atomic<UINT> number{static_cast<UINT>(::getpid()) % max_temp_number + 1};
    return number;
}

std::u16string temp_file_name(std::u16string_view folder, const WCHAR* prefix, UINT number) {
    std::u16string name(folder);
    // A separator is added only when the folder does not already end in a backslash.
    if (name.empty() || name.back() != u'\\') {
        name += u'\\';
    }
    for (std::size_t i = 0; prefix != nullptr && i < temp_prefix_length && prefix[i] != 0; ++i) {
        name += prefix[i];
    }
    char digits[8];
    // Only the low 16 bits are printed, so the number always takes exactly four hex digits: with
    // prefix abc and number 0x1A, the name ends in abc001A.TMP.
    std::snprintf(digits, sizeof digits, "%04X", number & max_temp_number);
    for (const char* d = digits; *d != 0; ++d) {
        name += static_cast<char16_t>(*d);
    }
    return name + u".TMP";
}

// Makes a rename into this folder durable.
void flush_folder(const std::string& linux_file) {
    const std::size_t slash = linux_file.rfind('/');
    // A path with no slash, or with its only slash at the start, flushes the root folder.
    const std::string folder = slash == std::string::npos || slash == 0 ? "/" : linux_file.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is not flushed, and the rename still counts as done.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace
}  // namespace winsvc

extern "C" {

UINT WINAPI GetTempFileNameW(LPCWSTR path_name, LPCWSTR prefix, UINT unique, LPWSTR temp_file_name) {
    if (path_name == nullptr || temp_file_name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const winsvc::SandboxPath folder = winsvc::resolve_path(path_name);
    if (folder.state != winsvc::PathState::exists || !folder.is_directory) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    // Every number gives four digits, so checking the name made with 1 checks the length,
    // terminator included, of any name this call can produce.
    if (winsvc::temp_file_name(folder.windows_path, prefix, 1).size() + 1 > MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    const auto answer = [&](const std::u16string& name) {
        name.copy(temp_file_name, name.size());
        temp_file_name[name.size()] = 0;
    };
    // A given number is used as it is: the name is only formed, no file is created, and nothing
    // checks whether the name already exists.
    if (unique != 0) {
        answer(winsvc::temp_file_name(folder.windows_path, prefix, unique));
        return unique;
    }
    for (UINT tries = 0; tries < winsvc::max_temp_number; ++tries) {
        // The modulo and the 0 case keep every number between 1 and 0xFFFF, since a return of 0
        // means failure.
        UINT number = winsvc::next_temp_number().fetch_add(1) % winsvc::max_temp_number;
        if (number == 0) {
            number = winsvc::max_temp_number;
        }
        const std::u16string name = winsvc::temp_file_name(folder.windows_path, prefix, number);
        const winsvc::SandboxPath path = winsvc::resolve_path(name);
        // Any state other than parent_exists means the name is taken or unusable, and the next
        // number is tried.
        if (path.state != winsvc::PathState::parent_exists) {
            continue;  // taken
        }
        // O_EXCL creates the file only if no other caller took the name after the check, and the
        // empty file is left in place to hold the name.
        const int fd = ::open(path.linux_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        ::close(fd);
        answer(name);
        return number;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR new_file, DWORD flags) {
    // Any flag other than replace-existing and write-through is refused.
    if ((flags & ~winsvc::offered_move_flags) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    winsvc::SandboxPath source;
    winsvc::SandboxPath target;
    // Each path's pending open fault is used up; when the first path fails, the second is not
    // resolved.
    if (!winsvc::resolve_for_access(existing, ERROR_INVALID_PARAMETER, source) ||
        !winsvc::resolve_for_access(new_file, ERROR_INVALID_PARAMETER, target)) {
        return FALSE;
    }
    if (source.state != winsvc::PathState::exists) {
        SetLastError(winsvc::missing_path_error(source));
        return FALSE;
    }
    if (target.state != winsvc::PathState::exists && target.state != winsvc::PathState::parent_exists) {
        SetLastError(winsvc::missing_path_error(target));
        return FALSE;
    }
    // Paths whose first characters differ, which are the drive letters for paths like C:\..., are
    // refused before any rename.
    if (source.windows_path.substr(0, 1) != target.windows_path.substr(0, 1)) {
        SetLastError(ERROR_NOT_SAME_DEVICE);
        return FALSE;
    }
    if (target.state == winsvc::PathState::exists) {
        if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        // Replacing is refused when either side is a folder.
        if (source.is_directory || target.is_directory) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    // rename(2) puts the source under the target name in one step, replacing an existing file
    // there.
    if (::rename(source.linux_path.c_str(), target.linux_path.c_str()) != 0) {
        SetLastError(errno == EXDEV ? ERROR_NOT_SAME_DEVICE : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0) {
        winsvc::flush_folder(target.linux_path);
    }
    return TRUE;
}
}
