// The user and computer names and the operating-system version, scripted.
#include <mutex>
#include <string>

#include "service_reset.h"
#include "win_control.h"

namespace {

// These are the names used until set_user_name or set_computer_name change them; reset_system_info
// restores them.
constexpr char16_t default_user_name[] = u"CADUser";
constexpr char16_t default_computer_name[] = u"WORKSTATION";

// All fields share one mutex. The version is reported only while version_fails is false.
struct SystemInfo {
    std::mutex mutex;
    std::u16string user_name = default_user_name;
    std::u16string computer_name = default_computer_name;
    winctl::VersionAnswer version;
    bool version_fails = false;
};

SystemInfo& info() {
    static SystemInfo* s = new SystemInfo;  // outlives every module's static destruction
    return *s;
}

std::u16string user_name() {
    // A copy is returned, so the lock is released before the caller writes into its buffer.
    std::lock_guard lock(info().mutex);
    return info().user_name;
}

std::u16string computer_name() {
    std::lock_guard lock(info().mutex);
    return info().computer_name;
}

}  // namespace

namespace winsvc {

void reset_system_info() {
    SystemInfo& s = info();
    std::lock_guard lock(s.mutex);
    s.user_name = default_user_name;
    s.computer_name = default_computer_name;
    // The version answer returns to its value-initialized state.
    s.version = {};
    s.version_fails = false;
}

}  // namespace winsvc

namespace winctl {

void set_user_name(std::u16string_view name) {
    std::lock_guard lock(info().mutex);
    info().user_name = name;
}

void set_computer_name(std::u16string_view name) {
    std::lock_guard lock(info().mutex);
    info().computer_name = name;
}

void set_version(const VersionAnswer& answer) {
    std::lock_guard lock(info().mutex);
    info().version = answer;
}

void set_version_fails(bool fails) {
    std::lock_guard lock(info().mutex);
    info().version_fails = fails;
}

}  // namespace winctl

extern "C" {

// On success *size is the length including the terminator; a short buffer
// fails and *size receives the size needed.
BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string name = user_name();
    // "CADUser" has 7 characters, so 8 are needed. A size of 8 succeeds and stays 8; a size of 7
    // fails and becomes 8. A null buffer counts as too short.
    const auto needed = static_cast<DWORD>(name.size() + 1);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    *size = needed;
    return TRUE;
}

// On success *size is the length without the terminator; a short buffer fails
// with ERROR_BUFFER_OVERFLOW and *size receives the size needed.
BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size) {
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string name = computer_name();
    const auto needed = static_cast<DWORD>(name.size() + 1);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    *size = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW version) {
    // The size field must equal sizeof(OSVERSIONINFOW) exactly; larger structures are refused as
    // well.
    if (version == nullptr || version->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The lock stays held while the answer is copied, so a concurrent set_version cannot mix two
    // answers.
    std::lock_guard lock(info().mutex);
    if (info().version_fails) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const winctl::VersionAnswer& answer = info().version;
    version->dwMajorVersion = answer.major;
    version->dwMinorVersion = answer.minor;
    version->dwBuildNumber = answer.build;
    version->dwPlatformId = answer.platform_id;
    // Fields other than these four numbers and szCSDVersion keep whatever the caller put in them.
    version->szCSDVersion[0] = 0;
    return TRUE;
}
}
