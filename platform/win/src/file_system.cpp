// Files and folders by path: copying, deleting, creating folders, attributes,
// the current and temporary folders, and the run-time's _wfopen. Copying and
// _wfopen open regular files only (see open_regular_file).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>

#include "file_faults.h"
#include "sandbox.h"
#include "service_reset.h"
#include "utf_text.h"
#include "win_control.h"

namespace winsvc {
namespace {

namespace fs = std::filesystem;

// The folder GetTempPathW reports until set_temp_folder changes it, and the one reset_temp_folder
// restores; it keeps its trailing backslash so a file name can be appended directly.
constexpr char16_t default_temp_folder[] = u"C:\\Temp\\";

// Shared by GetTempPathW, set_temp_folder and reset_temp_folder; each read or write of folder
// holds mutex, so a reader never sees a half-assigned string.
struct TempFolder {
    std::mutex mutex;
    std::u16string folder = default_temp_folder;
};

TempFolder& temp_folder() {
    static TempFolder* t = new TempFolder;  // outlives every module's static destruction
    return *t;
}

// Copies text and its terminator when size leaves room for both, and returns
// the length; otherwise returns the size needed, terminator included.
DWORD answer_folder(const std::u16string& text, DWORD size, LPWSTR buffer) {
    // A null buffer always gets the needed size. Example: "C:\Temp\" is 8 characters, so size 8
    // returns 9 and writes nothing, while size 9 writes the 8 characters plus the terminator and
    // returns 8.
    if (buffer == nullptr || size < text.size() + 1) {
        return static_cast<DWORD>(text.size() + 1);
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

// Writes every byte, retrying after a signal and carrying on after a short write; false when a
// write fails or writes nothing.
bool write_all(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the regular file `from` to `to` (made or replaced, with the source's
// permissions when made); false with the Windows error when either is no
// regular file, they are the same file, or a read or write fails.
bool copy_regular_file(const std::string& from, const std::string& to, bool must_be_new, DWORD& error) {
    // open_regular_file refuses anything that is not a regular file and reports the Windows error
    // through error.
    const int source = open_regular_file(from, O_RDONLY, 0, error);
    if (source < 0) {
        return false;
    }
    struct stat source_info {};
    struct stat target_info {};
    // Device and inode are compared rather than paths, so two different paths to one file are
    // caught; copying over itself would let O_TRUNC empty the file before a byte is read. A failed
    // stat of the target just means it does not exist yet.
    if (::fstat(source, &source_info) != 0 ||
        (::stat(to.c_str(), &target_info) == 0 && target_info.st_dev == source_info.st_dev &&
         target_info.st_ino == source_info.st_ino)) {
        ::close(source);
        error = ERROR_ACCESS_DENIED;  // a file is not copied over itself
        return false;
    }
    // With must_be_new, O_EXCL fails the open if the target appeared after CopyFileW checked. The
    // mode passes permission bits only and applies only when open creates the file, so a replaced
    // file keeps its own permissions.
    const int target = open_regular_file(to, O_WRONLY | O_CREAT | O_TRUNC | (must_be_new ? O_EXCL : 0),
                                         source_info.st_mode & 0777, error);
    if (target < 0) {
        ::close(source);
        return false;
    }
    bool done = true;
    char buffer[65536];
    // EINTR retries the read, 0 is end of file and counts as success, and a negative result is a
    // read error.
    for (;;) {
        const ssize_t n = ::read(source, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            done = n == 0;
            break;
        }
        if (!write_all(target, buffer, static_cast<std::size_t>(n))) {
            done = false;
            break;
        }
    }
    // errno is taken before the closes, which may change it; ENOSPC becomes ERROR_DISK_FULL and
    // any other failure ERROR_ACCESS_DENIED.
    const int read_error = errno;
    // Closing the target can report a write error held back until then, so a failed close fails
    // the copy even when every write succeeded.
    done = ::close(target) == 0 && done;
    ::close(source);
    if (!done) {
        error = read_error == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
    }
    return done;
}

// The open(2) flags of a C library mode ("r", "w+", "ab", "wx"...); nothing
// for a mode that starts with none of r, w and a.
std::optional<int> open_flags_of_mode(const std::string& mode) {
    if (mode.empty()) {
        return std::nullopt;
    }
    // '+' and 'x' count anywhere in the mode and other letters such as 'b' are ignored: "r+b"
    // gives O_RDWR, "ab" gives O_WRONLY, O_CREAT and O_APPEND, and "wx" adds O_EXCL to O_WRONLY,
    // O_CREAT and O_TRUNC.
    const bool update = mode.find('+') != std::string::npos;
    int flags = 0;
    switch (mode[0]) {
    case 'r':
        flags = update ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        return std::nullopt;
    }
    if (mode.find('x') != std::string::npos) {
        flags |= O_EXCL;
    }
    return flags;
}

}  // namespace

// Restores the default under the same lock GetTempPathW reads it with.
void reset_temp_folder() {
    TempFolder& t = temp_folder();
    std::lock_guard lock(t.mutex);
    t.folder = default_temp_folder;
}

}  // namespace winsvc

namespace winctl {

// Stores the folder as given, adding a backslash when it lacks one: "D:\scratch" becomes
// "D:\scratch\". An empty folder stays empty, and GetTempPathW then fails with
// ERROR_PATH_NOT_FOUND.
void set_temp_folder(std::u16string_view windows_folder) {
    winsvc::TempFolder& t = winsvc::temp_folder();
    std::lock_guard lock(t.mutex);
    t.folder = windows_folder;
    if (!t.folder.empty() && t.folder.back() != u'\\') {
        t.folder += u'\\';
    }
}

}  // namespace winctl

extern "C" {

BOOL WINAPI CopyFileW(LPCWSTR existing, LPCWSTR new_file, BOOL fail_if_exists) {
    winsvc::SandboxPath source;
    winsvc::SandboxPath target;
    // When either path cannot be resolved, the call fails without setting an error here.
    if (!winsvc::resolve_for_access(existing, ERROR_PATH_NOT_FOUND, source) ||
        !winsvc::resolve_for_access(new_file, ERROR_PATH_NOT_FOUND, target)) {
        return FALSE;
    }
    if (source.state != winsvc::PathState::exists) {
        SetLastError(winsvc::missing_path_error(source));
        return FALSE;
    }
    // Only the target's last part may be missing, so a new file can be made in an existing folder
    // but not in a missing one.
    if (target.state != winsvc::PathState::exists && target.state != winsvc::PathState::parent_exists) {
        SetLastError(winsvc::missing_path_error(target));
        return FALSE;
    }
    if (source.is_directory || target.is_directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // ERROR_FILE_EXISTS is answered up front; the O_EXCL open still catches a target that appears
    // after this check.
    if (fail_if_exists && target.state == winsvc::PathState::exists) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    DWORD error = ERROR_SUCCESS;
    const bool copied = winsvc::copy_regular_file(source.linux_path, target.linux_path, fail_if_exists != FALSE, error);
    if (!copied) {
        SetLastError(error);
    }
    return copied ? TRUE : FALSE;
}

BOOL WINAPI DeleteFileW(LPCWSTR file_name) {
    // A null name is treated as an empty path.
    const winsvc::SandboxPath path = winsvc::resolve_path(file_name != nullptr ? file_name : u"");
    if (path.state != winsvc::PathState::exists) {
        SetLastError(winsvc::missing_path_error(path));
        return FALSE;
    }
    // A folder and any unlink failure, whatever its errno, both answer ERROR_ACCESS_DENIED.
    if (path.is_directory || ::unlink(path.linux_path.c_str()) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
    // The security attributes are ignored, and the folder is made with mode 0755.
    const winsvc::SandboxPath folder = winsvc::resolve_path(path != nullptr ? path : u"");
    if (folder.state == winsvc::PathState::exists) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // Only the last part may be missing; missing folders above it are not made and give
    // ERROR_PATH_NOT_FOUND.
    if (folder.state != winsvc::PathState::parent_exists) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (::mkdir(folder.linux_path.c_str(), 0755) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

// Only three answers: a folder, a file this process cannot write (access with W_OK) as read-only,
// and otherwise a normal file.
DWORD WINAPI GetFileAttributesW(LPCWSTR file_name) {
    const winsvc::SandboxPath path = winsvc::resolve_path(file_name != nullptr ? file_name : u"");
    if (path.state != winsvc::PathState::exists) {
        SetLastError(winsvc::missing_path_error(path));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (path.is_directory) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    return ::access(path.linux_path.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer) {
    std::u16string folder;
    {
        // The folder is copied under the lock and used unlocked, so creating directories does not
        // hold up set_temp_folder.
        winsvc::TempFolder& t = winsvc::temp_folder();
        std::lock_guard lock(t.mutex);
        folder = t.folder;
    }
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    const winsvc::SandboxPath path = winsvc::resolve_path(folder);
    // The folder is made on demand, with errors ignored, so a caller can write into it at once; an
    // invalid path is not made but is still reported.
    if (path.state != winsvc::PathState::invalid && path.state != winsvc::PathState::exists) {
        std::error_code error;
        std::filesystem::create_directories(path.linux_path, error);
    }
    return winsvc::answer_folder(folder, size, buffer);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    // Same buffer and size rules as GetTempPathW.
    return winsvc::answer_folder(winsvc::current_folder(), size, buffer);
}

BOOL WINAPI SetCurrentDirectoryW(LPCWSTR path) {
    const winsvc::SandboxPath folder = winsvc::resolve_path(path != nullptr ? path : u"");
    if (folder.state != winsvc::PathState::exists) {
        SetLastError(winsvc::missing_path_error(folder));
        return FALSE;
    }
    if (!folder.is_directory) {
        SetLastError(ERROR_INVALID_NAME);  // a file is not a folder
        return FALSE;
    }
    // The resolved Windows path is stored rather than the text the caller passed.
    winsvc::set_current_folder(folder.windows_path);
    return TRUE;
}
}

FILE* _wfopen(const char16_t* file_name, const char16_t* mode) {
    // Failures here set errno, not the last-error code, as the C run-time does.
    if (mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    winsvc::SandboxPath path;
    if (!winsvc::resolve_for_access(file_name, ERROR_PATH_NOT_FOUND, path)) {
        errno = file_name == nullptr ? EINVAL : EACCES;
        return nullptr;
    }
    if (path.state != winsvc::PathState::exists && path.state != winsvc::PathState::parent_exists) {
        errno = ENOENT;
        return nullptr;
    }
    // The C library's mode, without the run-time's text flag and encoding.
    std::string linux_mode;
    // Reading stops at ',' where the encoding part begins; 't' and any character of 0x80 or above
    // are dropped, so "rt, ccs=UTF-8" becomes "r" and "wb+" stays "wb+".
    for (const char16_t* m = mode; *m != 0 && *m != u','; ++m) {
        if (*m != u't' && *m < 0x80) {
            linux_mode += static_cast<char>(*m);
        }
    }
    const std::optional<int> flags = winsvc::open_flags_of_mode(linux_mode);
    if (!flags) {
        errno = EINVAL;
        return nullptr;
    }
    DWORD error = ERROR_SUCCESS;
    // Mode 0644 applies only when the open creates the file.
    const int fd = winsvc::open_regular_file(path.linux_path, *flags, 0644, error);
    if (fd < 0) {
        // Only ERROR_PATH_NOT_FOUND maps to ENOENT; every other Windows error becomes EACCES.
        errno = error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
        return nullptr;
    }
    // fdopen takes the C library's mode without 'x', which the open has applied.
    std::erase(linux_mode, 'x');
    FILE* file = ::fdopen(fd, linux_mode.c_str());
    // No FILE owns the descriptor when fdopen fails, so it is closed here.
    if (file == nullptr) {
        ::close(fd);
    }
    return file;
}
