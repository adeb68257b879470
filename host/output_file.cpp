#include "output_file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "file_beside.h"
#include "file_identity.h"
#include "interrupt.h"

namespace cadhost {

namespace {

// The largest piece handed to one write call.
constexpr std::size_t max_write_bytes = std::size_t{1} << 30;
// A new file's permissions before the process's mask applies.
constexpr mode_t new_file_mode = 0666;

std::string reason(int error_number) { return std::strerror(error_number); }

mode_t process_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Whether the process holds CAP_FOWNER, which lets it rename over any file of
// a sticky folder.
bool may_act_as_any_owner() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// In a sticky folder (mode 1777, as /tmp) a file may be renamed over only by
// its owner, the folder's owner or a process with CAP_FOWNER: that refusal
// is found before a plot rather than after it.
bool rename_refused_by_sticky_folder(const std::string& folder, const struct stat& file) {
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0 || (status.st_mode & S_ISVTX) == 0) return false;
    const uid_t user = ::geteuid();
    return file.st_uid != user && status.st_uid != user && !may_act_as_any_owner();
}

// The new file takes the replaced file's owner and group where the process
// may give them (root may; a user may give a group of their own); what it
// may not give stays its own.
void take_owner_of(int descriptor, const struct stat& file) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || (status.st_uid == file.st_uid && status.st_gid == file.st_gid)) return;
    if (::fchown(descriptor, file.st_uid, file.st_gid) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(descriptor, static_cast<uid_t>(-1), file.st_gid);
    }
}

// Opens a FIFO to write once a reader has it open: tried without blocking,
// every 10 ms, so that the wait can be announced and given up between two
// tries. -1 with errno set when it cannot be opened (EINTR: given up).
int open_fifo(const std::string& path, const Output_File::Reader_Waiting& waiting) {
    Polled_Wait wait(waiting);
    for (;;) {
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor >= 0) {
            // Its writes block again, as a FIFO opened while read does.
            const int flags = ::fcntl(descriptor, F_GETFL);
            if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                const int error_number = errno;
                ::close(descriptor);
                errno = error_number;
                return -1;
            }
            return descriptor;
        }
        if (errno == EINTR) continue;
        if (errno != ENXIO) return -1;  // ENXIO: nobody reads it yet
        if (!wait.pause()) {
            errno = EINTR;
            return -1;
        }
    }
}

}  // namespace

Output_File::Output_File(std::string path, std::string target, std::string folder, std::string temporary,
                         int descriptor)
    : m_path(std::move(path)),
      m_target(std::move(target)),
      m_folder(std::move(folder)),
      m_temporary(std::move(temporary)),
      m_descriptor(descriptor) {}

std::unique_ptr<Output_File> Output_File::create(const std::string& path, std::string& error) {
    return create(path, error, Reader_Waiting{nullptr, [] { return interrupted(); }});
}

std::unique_ptr<Output_File> Output_File::create(const std::string& path, std::string& error,
                                                 const Reader_Waiting& waiting) {
    if (path.empty()) {
        error = reason(ENOENT);
        return nullptr;
    }
    if (const std::optional<int> given = named_descriptor(path)) {
        // Written through a copy of the descriptor as it was opened: at its
        // offset, or appending when it was opened to append.
        const int descriptor = ::fcntl(*given, F_DUPFD_CLOEXEC, 3);
        if (descriptor < 0) {
            error = reason(errno);
            return nullptr;
        }
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
            ::close(descriptor);
            error = reason(EBADF);
            return nullptr;
        }
        return std::unique_ptr<Output_File>(new Output_File(path, path, "", "", descriptor));
    }
    std::string target;
    int loop = 0;
    if (!link_target(path, target, loop)) {
        error = reason(loop);
        return nullptr;
    }
    const std::filesystem::path target_path(target);
    const std::string folder = target_path.parent_path().string();
    struct stat status {};
    std::optional<struct stat> replaced;
    mode_t mode = 0;
    if (::stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            error = reason(EISDIR);
            return nullptr;
        }
        if (!S_ISREG(status.st_mode)) {
            // A device or a pipe takes the bytes as they come.
            const int descriptor = S_ISFIFO(status.st_mode) ? open_fifo(target, waiting)
                                                            : ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (descriptor < 0) {
                error = reason(errno);
                return nullptr;
            }
            return std::unique_ptr<Output_File>(new Output_File(path, target, "", "", descriptor));
        }
        // A file the user may not write is not replaced either.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            error = reason(errno);
            return nullptr;
        }
        if (rename_refused_by_sticky_folder(folder, status)) {
            error = reason(EPERM) + std::string(" (another user's file in a sticky folder)");
            return nullptr;
        }
        mode = status.st_mode & 07777;
        replaced = status;
    } else if (errno == ENOENT) {
        mode = new_file_mode & ~process_umask();
    } else {
        error = reason(errno);
        return nullptr;
    }

    std::string temporary;
    const int descriptor = make_file_beside(folder, target_path.filename().string(), temporary);
    if (descriptor < 0) {
        error = reason(errno);
        return nullptr;
    }
    if (replaced) take_owner_of(descriptor, *replaced);
    if (::fchmod(descriptor, mode) != 0) {
        error = reason(errno);
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    return std::unique_ptr<Output_File>(
        new Output_File(path, std::move(target), folder.empty() ? "." : folder, std::move(temporary), descriptor));
}

Output_File::~Output_File() {
    if (!m_committed) discard();
    close_descriptor();
}

std::string Output_File::error() const {
    if (!failed()) return std::string();
    if (m_not_whole) return "the new file beside it does not hold the " + std::to_string(m_written) + " bytes written";
    return reason(m_error_number);
}

bool Output_File::holds_what_was_written() const noexcept {
    struct stat written {};
    struct stat named {};
    if (::fstat(m_descriptor, &written) != 0 || ::lstat(m_temporary.c_str(), &named) != 0) return false;
    return written.st_dev == named.st_dev && written.st_ino == named.st_ino &&
           static_cast<std::uint64_t>(written.st_size) == m_written;
}

void Output_File::fail(int error_number) noexcept {
    if (m_error_number == 0) m_error_number = error_number != 0 ? error_number : EIO;
}

void Output_File::close_descriptor() noexcept {
    if (m_descriptor < 0) return;
    // Linux releases the descriptor also when close is interrupted.
    if (::close(m_descriptor) != 0 && errno != EINTR) fail(errno);
    m_descriptor = -1;
}

bool Output_File::write(const void* bytes, std::size_t count) noexcept {
    if (failed() || m_descriptor < 0 || m_finished) return false;
    const auto* next = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        // A pipe or device whose reader stalls would block this write until
        // a second interrupt ends the program; the first one ends the write.
        if (direct() && interrupted()) {
            fail(EINTR);
            return false;
        }
        const ssize_t written = ::write(m_descriptor, next, std::min(count, max_write_bytes));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            fail(written < 0 ? errno : EIO);
            return false;
        }
        next += written;
        count -= static_cast<std::size_t>(written);
        m_written += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool Output_File::finish() noexcept {
    if (m_finished) return !failed();
    m_finished = true;
    // A device has nothing to flush; a regular file reaches the disk before
    // it takes the old one's place, and only when it holds every byte written.
    if (!failed() && !direct() && m_descriptor >= 0) {
        if (::fsync(m_descriptor) != 0) {
            fail(errno);
        } else if (!holds_what_was_written()) {
            fail(EIO);
            m_not_whole = true;
        }
    }
    close_descriptor();
    return !failed();
}

bool Output_File::commit() noexcept {
    if (m_committed) return true;
    if (!finish() || m_removed) {
        discard();
        return false;
    }
    if (!direct()) {
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
            fail(errno);
            discard();
            return false;
        }
        // The folder's entry for the new file reaches the disk as well.
        const int entry = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (entry >= 0) {
            ::fsync(entry);
            ::close(entry);
        }
    }
    m_committed = true;
    return true;
}

void Output_File::discard() noexcept {
    m_finished = true;
    close_descriptor();
    if (!direct() && !m_committed && !m_removed) {
        ::unlink(m_temporary.c_str());
        m_removed = true;
    }
}

}  // namespace cadhost
