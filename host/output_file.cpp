#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

// Where a symbolic link to a regular file leads; the path itself otherwise.
std::string resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string target(real);
    std::free(real);
    return target;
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
    if (path.empty()) {
        error = reason(ENOENT);
        return nullptr;
    }
    struct stat status {};
    mode_t mode = 0;
    std::string target = path;
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            error = reason(EISDIR);
            return nullptr;
        }
        if (!S_ISREG(status.st_mode)) {
            // A device or a pipe takes the bytes as they come.
            const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (descriptor < 0) {
                error = reason(errno);
                return nullptr;
            }
            return std::unique_ptr<Output_File>(new Output_File(path, path, "", "", descriptor));
        }
        mode = status.st_mode & 07777;
        target = resolved(path);
    } else if (errno == ENOENT) {
        mode = new_file_mode & ~process_umask();
    } else {
        error = reason(errno);
        return nullptr;
    }

    const std::filesystem::path target_path(target);
    const std::filesystem::path folder = target_path.has_parent_path() ? target_path.parent_path() : ".";
    std::string temporary = (folder / ("." + target_path.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        error = reason(errno);
        return nullptr;
    }
    if (::fchmod(descriptor, mode) != 0) {
        error = reason(errno);
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    return std::unique_ptr<Output_File>(
        new Output_File(path, std::move(target), folder.string(), std::move(temporary), descriptor));
}

Output_File::~Output_File() {
    if (!m_committed) discard();
    close_descriptor();
}

std::string Output_File::error() const { return failed() ? reason(m_error_number) : std::string(); }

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
    // it takes the old one's place.
    if (!failed() && !direct() && m_descriptor >= 0 && ::fsync(m_descriptor) != 0) fail(errno);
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
