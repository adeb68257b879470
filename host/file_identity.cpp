/*
 * Turns the names results are written to into File_Identity values. A name of an open descriptor
 * is identified through fstat of that descriptor. Any other name is identified through stat, or,
 * when no file exists yet, by following its symbolic links by hand and resolving the end to an
 * absolute, canonical path. same_file compares existing files by device and inode and files not
 * yet made by that resolved path.
 */
#include "file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

namespace cadhost {

namespace {

// As many symbolic links as the system follows in one path.
constexpr int max_link_hops = 40;

// The descriptor number in `digits` (decimal, nothing else); nothing when it is not one.
std::optional<int> descriptor_number(std::string_view digits) {
    // At most nine digits, so the number stays below 1,000,000,000 and cannot overflow an int; an
    // empty suffix such as "/dev/fd/" gives nothing.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    return number;
}

File_Identity identity_of(const struct stat& status) {
    File_Identity identity;
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.character_device = S_ISCHR(status.st_mode);
    return identity;
}

}  // namespace

std::optional<int> named_descriptor(std::string_view path) {
    if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (const std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
        // A suffix that is not a number, as in "/dev/fd/x", gives nothing, so result_identity
        // treats the whole name as a file path.
        if (path.starts_with(folder)) return descriptor_number(path.substr(folder.size()));
    }
    return std::nullopt;
}

bool link_target(std::string path, std::string& target, int& error_number) {
    for (int hop = 0; hop < max_link_hops; ++hop) {
        struct stat status {};
        // The chain ends at the first name that cannot be lstat'ed or is not a link, whether or
        // not a file is there.
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = path;
            return true;
        }
        // st_size can be 0 for some links (those under /proc, for example), so PATH_MAX bytes are
        // added to be sure the target fits.
        std::string to(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), to.data(), to.size());
        // A link that cannot be read ends the chain at itself.
        if (length <= 0) {
            target = path;
            return true;
        }
        to.resize(static_cast<std::size_t>(length));
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // A relative target is taken from the link's own folder: the link "out/a" pointing to "b"
        // leads on to "out/b". A link in the current folder has no parent, so its target is used
        // as it stands.
        path = to.front() == '/' || folder.empty() ? to : (folder / to).string();
    }
    // A chain still going after 40 hops is reported as a loop.
    error_number = ELOOP;
    return false;
}

std::optional<File_Identity> descriptor_identity(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return std::nullopt;
    return identity_of(status);
}

std::optional<File_Identity> path_identity(const std::string& path) {
    if (path.empty()) return std::nullopt;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return identity_of(status);
    // Only a missing file goes on to be resolved; any other stat failure, such as no permission,
    // gives nothing.
    if (errno != ENOENT) return std::nullopt;
    // Not made yet: the name of the file its links end at, in its folder as
    // the system resolves it.
    std::string target;
    int loop = 0;
    if (!link_target(path, target, loop)) return std::nullopt;
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(target, failed);
    if (failed) return std::nullopt;
    // The existing folders' links and dot parts are resolved, while the missing last part stays as
    // written.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, failed);
    if (failed) return std::nullopt;
    File_Identity identity;
    // exists stays false, with device and inode 0; only the resolved path identifies it.
    identity.resolved = resolved.string();
    return identity;
}

std::optional<File_Identity> result_identity(const std::string& path) {
    if (const std::optional<int> descriptor = named_descriptor(path)) return descriptor_identity(*descriptor);
    return path_identity(path);
}

bool same_file(const File_Identity& one, const File_Identity& other) noexcept {
    if (one.exists != other.exists) return false;
    // character_device plays no part in the comparison.
    if (one.exists) return one.device == other.device && one.inode == other.inode;
    return one.resolved == other.resolved;
}

}  // namespace cadhost
