// Files opened by CreateFileW: reading, writing, the file pointer and size, the
// fault switches that make an open fail or a write or read fall short, and the
// actions tests run when a file is opened.
// Only regular files are opened: a folder, FIFO or device is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <limits>
#include <map>
#include <mutex>

#include "case_folding.h"
#include "file_faults.h"
#include "kernel_objects.h"
#include "sandbox.h"
#include "service_reset.h"
#include "win_control.h"

namespace winsvc {
namespace {

// Implements the Win32 file calls over POSIX descriptors, with faults set through the winctl
// functions. CreateFileW first runs any action registered for the path, then resolves the path
// through the sandbox, which uses up a pending open failure. It maps the access and creation mode
// to open(2) flags and stores the descriptor in a FileObject under a new handle. ReadFile and
// WriteFile take an allowance before transferring, which the global budgets and per-file limits
// can shrink, and give back what goes unused; a shortened write reports ERROR_DISK_FULL, while a
// shortened read just returns fewer bytes. All fault state lives in one FileFaults behind one
// mutex, keyed by the case-folded full Windows path, and reset_file_faults clears all of it.
class FileObject : public KernelObject {
public:
    FileObject(int fd, bool can_read, bool can_write, std::u16string key)
        : KernelObject(ObjectKind::file),
          m_fd(fd),
          m_can_read(can_read),
          m_can_write(can_write),
          m_key(std::move(key)) {}
    ~FileObject() override { ::close(m_fd); }
    int fd() const { return m_fd; }
    bool can_read() const { return m_can_read; }
    bool can_write() const { return m_can_write; }
    // The file's full path, folded: the key of its fault switches.
    const std::u16string& key() const { return m_key; }

private:
    int m_fd;
    bool m_can_read;
    bool m_can_write;
    std::u16string m_key;
};

using TransferLimits = std::map<std::u16string, std::uint64_t>;

// Holds every fault switch and action behind one mutex; each key is a case-folded full Windows
// path, or the folded path as given when no full path can be formed.
struct FileFaults {
    std::mutex mutex;
    std::map<std::u16string, DWORD> failing_opens;  // by folded full path
    // One budget shared by the writes of every file; nullopt means there is no budget.
    std::optional<std::uint64_t> write_budget;      // all files together
    std::optional<std::uint64_t> read_budget;
    TransferLimits write_limits;  // by folded full path
    TransferLimits read_limits;
    // Each entry shortens only the next read of its file and is then removed.
    TransferLimits read_cuts;  // one read each
    // Actions run at CreateFileW, by folded full path.
    std::map<std::u16string, std::function<void(DWORD)>> create_actions;
};

FileFaults& faults() {
    static FileFaults* f = new FileFaults;  // outlives every module's static destruction
    return *f;
}

// Folds each UTF-16 unit on its own with fold_case, so two spellings that differ only in case get
// the same key.
std::u16string folded(std::u16string_view text) {
    std::u16string key(text);
    for (char16_t& c : key) {
        c = fold_case(c);
    }
    return key;
}

// Returns the smaller of the two; the cast stays in range because it happens only when limit is
// below a DWORD value.
DWORD at_most(DWORD wanted, std::uint64_t limit) { return limit < wanted ? static_cast<DWORD>(limit) : wanted; }

// How much of a write to `file` the budget and the file's limit allow, and
// both spent.
DWORD take_write_allowance(const std::u16string& file, DWORD wanted) {
    FileFaults& f = faults();
    std::lock_guard lock(f.mutex);
    // With a budget of 10, a file limit of 4 and 8 bytes wanted, 4 bytes are allowed, the limit
    // drops to 0 and the budget to 6.
    DWORD allowed = f.write_budget ? at_most(wanted, *f.write_budget) : wanted;
    const auto limit = f.write_limits.find(file);
    if (limit != f.write_limits.end()) {
        allowed = at_most(allowed, limit->second);
        limit->second -= allowed;
    }
    if (f.write_budget) {
        *f.write_budget -= allowed;
    }
    return allowed;
}

// Returns bytes that were allowed but not transferred to the budget and the file's limit, so a
// failed or short transfer does not spend them.
void give_back_write_allowance(const std::u16string& file, DWORD unused) {
    FileFaults& f = faults();
    std::lock_guard lock(f.mutex);
    if (f.write_budget) {
        *f.write_budget += unused;
    }
    const auto limit = f.write_limits.find(file);
    if (limit != f.write_limits.end()) {
        limit->second += unused;
    }
}

// How much of a read of `file` the budget and the file's limit allow, and
// both spent.
DWORD take_read_allowance(const std::u16string& file, DWORD wanted) {
    FileFaults& f = faults();
    std::lock_guard lock(f.mutex);
    DWORD allowed = f.read_budget ? at_most(wanted, *f.read_budget) : wanted;
    // A cut applies once and is removed whatever the read then does, and give_back_read_allowance
    // does not restore it.
    if (const auto cut = f.read_cuts.find(file); cut != f.read_cuts.end()) {
        allowed = at_most(allowed, cut->second);
        f.read_cuts.erase(cut);
    }
    const auto limit = f.read_limits.find(file);
    if (limit != f.read_limits.end()) {
        allowed = at_most(allowed, limit->second);
        limit->second -= allowed;
    }
    if (f.read_budget) {
        *f.read_budget -= allowed;
    }
    return allowed;
}

void give_back_read_allowance(const std::u16string& file, DWORD unused) {
    FileFaults& f = faults();
    std::lock_guard lock(f.mutex);
    if (f.read_budget) {
        *f.read_budget += unused;
    }
    const auto limit = f.read_limits.find(file);
    if (limit != f.read_limits.end()) {
        limit->second += unused;
    }
}

// Sets or lifts the limit of one file.
void set_limit(TransferLimits& limits, std::u16string_view windows_path, std::optional<std::uint64_t> bytes) {
    // Callers hold faults().mutex; the key is the folded full path, or the folded text as given
    // when full_windows_path returns none.
    const std::optional<std::u16string> full = full_windows_path(windows_path);
    const std::u16string key = folded(full ? *full : windows_path);
    if (bytes) {
        limits[key] = *bytes;
    } else {
        limits.erase(key);
    }
}

// Maps the errno of open, read, write or fsync to a Windows error; any value not listed becomes
// ERROR_ACCESS_DENIED.
DWORD error_of_errno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
        return ERROR_DISK_FULL;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

std::shared_ptr<FileObject> file_of(HANDLE handle) {
    // When find_object_as finds no file for the handle, ERROR_INVALID_HANDLE is set; otherwise the
    // returned shared pointer keeps the object, and so its descriptor, alive while the caller uses
    // it.
    auto file = find_object_as<FileObject>(handle, ObjectKind::file);
    if (file == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return file;
}

// Moves the file pointer by `move` from the start, the current position or the
// end; the new position, or none (with the error set) when the method is
// unknown or the position would be negative.
std::optional<std::uint64_t> move_file_pointer(const FileObject& object, std::int64_t move, DWORD method) {
    int whence = SEEK_SET;
    switch (method) {
    case FILE_BEGIN:
        break;
    case FILE_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_END:
        whence = SEEK_END;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    // The current or end position is found by an lseek with offset 0, so the target is computed
    // here in 64 bits and then set with one absolute lseek.
    const off_t base = whence == SEEK_SET ? 0 : ::lseek(object.fd(), 0, whence);
    // With a base of 100, a move of -150 fails with ERROR_NEGATIVE_SEEK, while a move of -40 lands
    // at 60.
    if (base < 0 || (move < 0 && static_cast<std::int64_t>(base) < -move)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return std::nullopt;
    }
    // Refuses a forward move whose sum would pass the largest int64 value.
    if (move > 0 && static_cast<std::int64_t>(base) > std::numeric_limits<std::int64_t>::max() - move) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    const off_t position = ::lseek(object.fd(), static_cast<off_t>(base + move), SEEK_SET);
    if (position < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(position);
}

}  // namespace

int open_regular_file(const std::string& linux_path, int flags, mode_t mode, DWORD& error) {
    // Whatever is not a regular file is refused before it is opened, since
    // opening a device can act on it; what takes its place in between is
    // refused once opened, without blocking.
    struct stat info {};
    // A failing stat, as for a missing file, lets the open go ahead so that O_CREAT can create the
    // file.
    if (::stat(linux_path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = ERROR_ACCESS_DENIED;
        return -1;
    }
    // O_NONBLOCK keeps a FIFO without a writer, or a device that is not ready, from blocking the
    // open itself.
    const int fd = ::open(linux_path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        error = error_of_errno(errno);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    // The fstat on the descriptor catches an object that took the file's place after the stat;
    // O_NONBLOCK is then cleared so that later reads and writes block as usual.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        error = ERROR_ACCESS_DENIED;
        return -1;
    }
    return fd;
}

bool resolve_for_access(LPCWSTR name, DWORD error_when_null, SandboxPath& path) {
    if (name == nullptr) {
        SetLastError(error_when_null);
        return false;
    }
    path = resolve_path(name);
    // Only a path that resolved to a Windows path can match a pending open fault, and the fault is
    // used up even though nothing is opened here.
    if (!path.windows_path.empty()) {
        if (const std::optional<DWORD> fault = take_open_fault(path.windows_path)) {
            SetLastError(*fault);
            return false;
        }
    }
    return true;
}

std::optional<DWORD> take_open_fault(std::u16string_view full_path) {
    FileFaults& f = faults();
    std::lock_guard lock(f.mutex);
    const auto found = f.failing_opens.find(folded(full_path));
    if (found == f.failing_opens.end()) {
        return std::nullopt;
    }
    const DWORD error = found->second;
    // Erased at once, so each switch fails exactly one open.
    f.failing_opens.erase(found);
    return error;
}

void reset_file_faults() {
    FileFaults& f = faults();
    std::lock_guard lock(f.mutex);
    f.failing_opens.clear();
    f.write_budget.reset();
    f.read_budget.reset();
    f.write_limits.clear();
    f.read_limits.clear();
    f.read_cuts.clear();
    f.create_actions.clear();
}

// Runs the action set for the file `name` names, if any, outside the lock.
void run_create_file_action(LPCWSTR name, DWORD creation) {
    std::function<void(DWORD)> action;
    {
        FileFaults& f = faults();
        std::lock_guard lock(f.mutex);
        // Returns before any path work when no action is set.
        if (f.create_actions.empty() || name == nullptr) {
            return;
        }
        const std::optional<std::u16string> full = full_windows_path(name);
        const auto found = f.create_actions.find(folded(full ? *full : std::u16string(name)));
        if (found == f.create_actions.end()) {
            return;
        }
        // The action is copied out and called after the lock is released, so it can use the winctl
        // fault functions, which take the same mutex, without deadlocking.
        action = found->second;
    }
    action(creation);
}

}  // namespace winsvc

namespace winctl {

void fail_next_create_file(std::u16string_view windows_path, DWORD error) {
    const std::optional<std::u16string> full = winsvc::full_windows_path(windows_path);
    winsvc::FileFaults& f = winsvc::faults();
    std::lock_guard lock(f.mutex);
    // A second call for the same path replaces the pending error.
    f.failing_opens[winsvc::folded(full ? *full : windows_path)] = error;
}

void set_write_budget(std::optional<std::uint64_t> bytes) {
    winsvc::FileFaults& f = winsvc::faults();
    std::lock_guard lock(f.mutex);
    f.write_budget = bytes;
}

void set_read_budget(std::optional<std::uint64_t> bytes) {
    winsvc::FileFaults& f = winsvc::faults();
    std::lock_guard lock(f.mutex);
    f.read_budget = bytes;
}

void limit_file_writes(std::u16string_view windows_path, std::optional<std::uint64_t> bytes) {
    winsvc::FileFaults& f = winsvc::faults();
    std::lock_guard lock(f.mutex);
    winsvc::set_limit(f.write_limits, windows_path, bytes);
}

void limit_file_reads(std::u16string_view windows_path, std::optional<std::uint64_t> bytes) {
    winsvc::FileFaults& f = winsvc::faults();
    std::lock_guard lock(f.mutex);
    winsvc::set_limit(f.read_limits, windows_path, bytes);
}

void cut_next_file_read(std::u16string_view windows_path, std::uint64_t bytes) {
    winsvc::FileFaults& f = winsvc::faults();
    std::lock_guard lock(f.mutex);
    winsvc::set_limit(f.read_cuts, windows_path, bytes);
}

void on_create_file(std::u16string_view windows_path, std::function<void(DWORD creation)> action) {
    const std::optional<std::u16string> full = winsvc::full_windows_path(windows_path);
    const std::u16string key = winsvc::folded(full ? *full : windows_path);
    winsvc::FileFaults& f = winsvc::faults();
    std::lock_guard lock(f.mutex);
    // An empty function removes the path's action.
    if (action) {
        f.create_actions[key] = std::move(action);
    } else {
        f.create_actions.erase(key);
    }
}

std::size_t open_file_count() { return winsvc::count_objects(winsvc::ObjectKind::file); }

}  // namespace winctl

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR file_name, DWORD access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE template_file) {
    // The action runs before the path is resolved and checked, so it receives the creation mode
    // and can create or remove the file the open then finds; it runs even when the open later
    // fails.
    winsvc::run_create_file_action(file_name, creation);
    winsvc::SandboxPath path;
    if (!winsvc::resolve_for_access(file_name, ERROR_PATH_NOT_FOUND, path)) {
        return INVALID_HANDLE_VALUE;
    }
    const bool exists = path.state == winsvc::PathState::exists;
    // Either the file exists or only its parent folder does; any other state gets the sandbox's
    // missing-path error.
    if (!exists && path.state != winsvc::PathState::parent_exists) {
        SetLastError(winsvc::missing_path_error(path));
        return INVALID_HANDLE_VALUE;
    }
    if (path.is_directory) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const bool can_read = (access & GENERIC_READ) != 0;
    const bool can_write = (access & GENERIC_WRITE) != 0;
    // Access with neither read nor write opens read-only; can_read and can_write still make
    // ReadFile and WriteFile refuse such a handle.
    int open_flags = (can_write ? (can_read ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (creation) {
    case CREATE_NEW:
        if (exists) {
            SetLastError(ERROR_FILE_EXISTS);
            return INVALID_HANDLE_VALUE;
        }
        // O_EXCL also refuses a file created after the exists check, which open_regular_file
        // reports as ERROR_FILE_EXISTS.
        open_flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        open_flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        open_flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Truncating without write access is refused as an invalid parameter.
        if (!can_write) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        open_flags |= O_TRUNC;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Checked after the switch, so an unknown creation mode is reported as ERROR_INVALID_PARAMETER
    // before a missing file is.
    if (!exists && (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = ERROR_SUCCESS;
    // Files created here get mode 0644 before the process umask applies.
    const int fd = winsvc::open_regular_file(path.linux_path, open_flags, 0644, error);
    if (fd < 0) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // The handle keeps the folded Windows path as its key, so the per-file limits and read cuts
    // can find it on each read and write.
    HANDLE handle = winsvc::add_object(
        std::make_shared<winsvc::FileObject>(fd, can_read, can_write, winsvc::folded(path.windows_path)));
    // The documented success codes: an existing file was opened or replaced.
    const bool reports_existing = creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
    SetLastError(reports_existing && exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, LPOVERLAPPED overlapped) {
    const auto object = winsvc::file_of(file);
    // The count is zeroed first, so it reads 0 after every failure.
    if (read != nullptr) {
        *read = 0;
    }
    if (object == nullptr) {
        return FALSE;
    }
    // Overlapped reads are refused, and a null buffer is allowed only for a zero-length read.
    if (overlapped != nullptr || (buffer == nullptr && to_read > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->can_read()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The allowance may be smaller than to_read; the loop then reads at most that much, and the
    // caller sees a short read that still succeeds.
    const DWORD allowed = winsvc::take_read_allowance(object->key(), to_read);
    DWORD done = 0;
    while (done < allowed) {
        const ssize_t n = ::read(object->fd(), static_cast<char*>(buffer) + done, allowed - done);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // The unread allowance goes back before the error is reported, so the budget and limit
            // lose only the bytes actually transferred.
            winsvc::give_back_read_allowance(object->key(), allowed - done);
            SetLastError(winsvc::error_of_errno(errno));
            return FALSE;
        }
        if (n == 0) {
            break;  // end of file: success with what was read
        }
        done += static_cast<DWORD>(n);
    }
    // At end of file, the unread part of the allowance goes back as well.
    winsvc::give_back_read_allowance(object->key(), allowed - done);
    if (read != nullptr) {
        *read = done;
    }
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, LPOVERLAPPED overlapped) {
    const auto object = winsvc::file_of(file);
    if (written != nullptr) {
        *written = 0;
    }
    if (object == nullptr) {
        return FALSE;
    }
    if (overlapped != nullptr || (buffer == nullptr && to_write > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!object->can_write()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A trimmed allowance writes only part of the buffer, and the check after the loop reports
    // that as ERROR_DISK_FULL along with the bytes written.
    const DWORD allowed = winsvc::take_write_allowance(object->key(), to_write);
    DWORD done = 0;
    while (done < allowed) {
        const ssize_t n = ::write(object->fd(), static_cast<const char*>(buffer) + done, allowed - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes for a nonzero request counts as a full disk; errno is read only when
        // n is negative.
        if (n <= 0) {
            winsvc::give_back_write_allowance(object->key(), allowed - done);
            if (written != nullptr) {
                *written = done;
            }
            SetLastError(n < 0 ? winsvc::error_of_errno(errno) : ERROR_DISK_FULL);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) {
        *written = done;
    }
    // Reached only when the allowance was smaller than to_write: with 8 bytes wanted and 4
    // allowed, *written is 4 and the call fails.
    if (done < to_write) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, LONG* distance_high, DWORD method) {
    const auto object = winsvc::file_of(file);
    if (object == nullptr) {
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the distance is a signed 32-bit value; with one the
    // two form a signed 64-bit distance.
    std::int64_t move = distance;
    // A high part of 1 with a low part of 0 gives a distance of 4 GiB; both parts at -1 give -1.
    if (distance_high != nullptr) {
        move =
            static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distance_high)) << 32) |
                                      static_cast<std::uint32_t>(distance));
    }
    const std::optional<std::uint64_t> position = winsvc::move_file_pointer(*object, move, method);
    if (!position) {
        return INVALID_SET_FILE_POINTER;
    }
    // The high part is written back only on success, as the upper 32 bits of the new position.
    if (distance_high != nullptr) {
        *distance_high = static_cast<LONG>(*position >> 32);
    }
    const auto low = static_cast<DWORD>(*position & 0xFFFFFFFFu);
    if (low == INVALID_SET_FILE_POINTER) {
        SetLastError(NO_ERROR);  // a valid position whose low part looks like the failure value
    }
    return low;
}

BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER new_position, DWORD method) {
    const auto object = winsvc::file_of(file);
    if (object == nullptr) {
        return FALSE;
    }
    const std::optional<std::uint64_t> position = winsvc::move_file_pointer(*object, distance.QuadPart, method);
    if (!position) {
        return FALSE;
    }
    if (new_position != nullptr) {
        new_position->QuadPart = static_cast<std::int64_t>(*position);
    }
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD size_high) {
    const auto object = winsvc::file_of(file);
    struct stat info {};
    // An unknown handle gets ERROR_INVALID_HANDLE through file_of, while a failing fstat leaves
    // the last error as it was.
    if (object == nullptr || ::fstat(object->fd(), &info) != 0) {
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size_high != nullptr) {
        *size_high = static_cast<DWORD>(size >> 32);
    }
    const auto low = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // A real size whose low part equals INVALID_FILE_SIZE sets NO_ERROR, so a caller can tell it
    // from a failure by the last error.
    if (low == INVALID_FILE_SIZE) {
        SetLastError(NO_ERROR);
    }
    return low;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    // Only file objects are removed here; ~FileObject closes the descriptor when the last shared
    // pointer to the object goes, so a call still holding one from file_of keeps it open.
    if (!winsvc::remove_object(object, winsvc::ObjectKind::file)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
    const auto object = winsvc::file_of(file);
    if (object == nullptr) {
        return FALSE;
    }
    // A handle opened without write access is refused before any fsync.
    if (!object->can_write()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // fsync writes the file's data and metadata out to the disk, and its errno goes through
    // error_of_errno.
    if (::fsync(object->fd()) != 0) {
        SetLastError(winsvc::error_of_errno(errno));
        return FALSE;
    }
    return TRUE;
}
