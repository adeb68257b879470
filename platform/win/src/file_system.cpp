// Files and folders by path: copying, deleting, creating folders, attributes,
// the current and temporary folders, and the run-time's _wfopen.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

#include "file_faults.h"
#include "sandbox.h"
#include "service_reset.h"
#include "utf_text.h"
#include "win_control.h"

namespace winsvc {
namespace {

namespace fs = std::filesystem;

constexpr char16_t default_temp_folder[] = u"C:\\Temp\\";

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
    if (buffer == nullptr || size < text.size() + 1) {
        return static_cast<DWORD>(text.size() + 1);
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

}  // namespace

void reset_temp_folder() {
    TempFolder& t = temp_folder();
    std::lock_guard lock(t.mutex);
    t.folder = default_temp_folder;
}

}  // namespace winsvc

namespace winctl {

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
    if (!winsvc::resolve_for_access(existing, ERROR_PATH_NOT_FOUND, source) ||
        !winsvc::resolve_for_access(new_file, ERROR_PATH_NOT_FOUND, target)) {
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
    if (source.is_directory || target.is_directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (fail_if_exists && target.state == winsvc::PathState::exists) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    std::error_code error;
    std::filesystem::copy_file(source.linux_path, target.linux_path, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR file_name) {
    const winsvc::SandboxPath path = winsvc::resolve_path(file_name != nullptr ? file_name : u"");
    if (path.state != winsvc::PathState::exists) {
        SetLastError(winsvc::missing_path_error(path));
        return FALSE;
    }
    if (path.is_directory || ::unlink(path.linux_path.c_str()) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
    const winsvc::SandboxPath folder = winsvc::resolve_path(path != nullptr ? path : u"");
    if (folder.state == winsvc::PathState::exists) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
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
        winsvc::TempFolder& t = winsvc::temp_folder();
        std::lock_guard lock(t.mutex);
        folder = t.folder;
    }
    if (folder.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    const winsvc::SandboxPath path = winsvc::resolve_path(folder);
    if (path.state != winsvc::PathState::invalid && path.state != winsvc::PathState::exists) {
        std::error_code error;
        std::filesystem::create_directories(path.linux_path, error);
    }
    return winsvc::answer_folder(folder, size, buffer);
}

DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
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
    winsvc::set_current_folder(folder.windows_path);
    return TRUE;
}
}

FILE* _wfopen(const char16_t* file_name, const char16_t* mode) {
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
    for (const char16_t* m = mode; *m != 0 && *m != u','; ++m) {
        if (*m != u't' && *m < 0x80) {
            linux_mode += static_cast<char>(*m);
        }
    }
    return std::fopen(path.linux_path.c_str(), linux_mode.c_str());
}
