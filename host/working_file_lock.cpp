/*
 * Takes the working file's lock in three steps: it opens or creates the lock file beside the
 * working file, checks that what it opened is a regular file, and then hands the descriptor to a
 * Lock_Waiter, which either locks it, gives up or fails. The Attempt carries exactly one outcome:
 * a lock, given_up, an error, or none of these when the folder is missing. On success the
 * descriptor goes to the Working_File_Lock, and its destructor closes it, which ends the lock.
 * Every other path closes the descriptor before returning.
 */
#include "working_file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace cadhost {

std::string Working_File_Lock::lock_file_of(const std::string& working_file) { return working_file + ".lock"; }

Working_File_Lock::Attempt Working_File_Lock::take(const std::string& working_file, const Lock_Waiting& waiting) {
    Attempt attempt;
    const std::string file = lock_file_of(working_file);
    // Only the part after the last slash goes into messages. For example,
    // ".../vantoRMK42K62.px_.lock" gives "its lock file vantoRMK42K62.px_.lock". With no slash,
    // rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string named = "its lock file " + file.substr(file.rfind('/') + 1);
    // Without following a link and without blocking: what stands in the lock
    // file's place is refused below, not waited for.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        // ENOENT leaves the error empty: a folder on the path is missing, and the header says that
        // needs no lock.
        if (errno != ENOENT) attempt.error = named + " cannot be opened: " + std::strerror(errno);
        return attempt;
    }
    struct stat opened {};
    // A FIFO or device opened without blocking lands here, so it is refused before any wait
    // begins.
    if (::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        attempt.error = named + " is not a regular file";
        ::close(descriptor);
        return attempt;
    }
    Lock_Waiter waiter(waiting);
    switch (waiter.lock(descriptor)) {
    case Lock_Wait_Result::locked:
        // The descriptor's ownership moves into the lock, so this path must not close it.
        attempt.lock.emplace(Working_File_Lock(descriptor));
        return attempt;
    case Lock_Wait_Result::given_up:
        attempt.given_up = true;
        break;
    case Lock_Wait_Result::failed:
        attempt.error = named + " cannot be locked: " + std::strerror(errno);
        break;
    }
    ::close(descriptor);
    return attempt;
}

// Leaving -1 in the moved-from object keeps its destructor from closing the descriptor that now
// belongs here.
Working_File_Lock::Working_File_Lock(Working_File_Lock&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

Working_File_Lock::~Working_File_Lock() {
    if (m_descriptor >= 0) ::close(m_descriptor);  // releases the lock
}

}  // namespace cadhost
