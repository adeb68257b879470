// Where a name the host program writes a result to leads, and which file that
// is, so that two names can be found to lead to one file before either is
// written.
//
// A name is one of the open descriptors the program writes through as they
// were opened ("-" and /dev/stdout for standard output, /dev/stderr,
// /dev/fd/N, /proc/self/fd/N), or the name of a file, reached through any
// chain of symbolic links, also one whose last file does not exist yet.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace cadhost {

// The open descriptor a name gives; nothing for the name of a file.
std::optional<int> named_descriptor(std::string_view path);

// The path a chain of symbolic links starting at `path` ends at, whether a
// file is there or not; the path itself when it is no link. False, with
// ELOOP in `error_number`, for a chain that does not end.
bool link_target(std::string path, std::string& target, int& error_number);

// A file as the system knows it: by device and inode when it exists, by its
// resolved path (absolute, its folders' links and dot folders resolved) when
// it is not made yet.
struct File_Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool character_device = false;  // such as /dev/null or a terminal
    std::string resolved;           // for a file not made yet
};

// The file the bytes of a result named `path` reach: the file behind the
// descriptor it names, else the file at the end of its links. Nothing when
// the name leads nowhere a file can be written (a closed descriptor, a chain
// of links that does not end): making the result fails then, with its
// reason.
std::optional<File_Identity> result_identity(const std::string& path);

// The file `path` opens when it is read (links followed; "-" is a file of
// that name).
std::optional<File_Identity> path_identity(const std::string& path);

// The identity of an open descriptor; nothing when it is closed.
std::optional<File_Identity> descriptor_identity(int descriptor);

// Whether the two are one file.
bool same_file(const File_Identity& one, const File_Identity& other) noexcept;

}  // namespace cadhost
