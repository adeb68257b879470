// Splitting a Windows path into drive, folder, file stem and extension, and
// composing one, with the Microsoft run-time's bounded-buffer rules.
#include <cerrno>
#include <string>

#include "win_crt.h"

namespace {

bool is_separator(char16_t c) { return c == u'\\' || c == u'/'; }

// An output buffer and the part of the path meant for it.
struct PathPart {
    char16_t* buffer;
    std::size_t size;
    std::u16string_view text;
};

// Writes a terminator to each wanted buffer, so a failed call leaves every output empty.
void clear_parts(PathPart* parts, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (parts[i].buffer != nullptr && parts[i].size > 0) {
            parts[i].buffer[0] = 0;
        }
    }
}

}  // namespace

errno_t _wsplitpath_s(const char16_t* path, char16_t* drive, std::size_t drive_size, char16_t* dir,
                      std::size_t dir_size, char16_t* fname, std::size_t fname_size, char16_t* ext,
                      std::size_t ext_size) {
    PathPart parts[] = {{drive, drive_size, {}}, {dir, dir_size, {}}, {fname, fname_size, {}}, {ext, ext_size, {}}};
    constexpr std::size_t part_count = sizeof parts / sizeof parts[0];
    bool arguments_valid = path != nullptr;
    for (const PathPart& part : parts) {
        // A part is either wanted (buffer and size) or not (neither).
        arguments_valid = arguments_valid && ((part.buffer == nullptr) == (part.size == 0));
    }
    // On invalid arguments, every wanted buffer is emptied before EINVAL is returned.
    if (!arguments_valid) {
        clear_parts(parts, part_count);
        return EINVAL;
    }

    std::u16string_view rest(path);
    // A drive is taken only when the second unit is a colon. For example, "C:\a\b.txt" gives drive
    // "C:" and leaves "\a\b.txt".
    if (rest.size() >= 2 && rest[1] == u':') {
        parts[0].text = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    std::size_t name_start = 0;
    // The name starts after the last separator of either kind. "\a\b.txt" gives folder "\a\" and
    // name "b.txt".
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (is_separator(rest[i])) {
            name_start = i + 1;
        }
    }
    parts[1].text = rest.substr(0, name_start);
    const std::u16string_view name = rest.substr(name_start);
    // The last dot splits stem from extension, so "b.tar.gz" gives "b.tar" and ".gz". ".ini" gives
    // an empty stem and ".ini" as the extension.
    const std::size_t dot = name.rfind(u'.');
    parts[2].text = dot == std::u16string_view::npos ? name : name.substr(0, dot);
    parts[3].text = dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);

    // Every size is checked before any copy, so ERANGE never leaves a partial result. Each part
    // needs one unit more than its length for the terminator.
    for (const PathPart& part : parts) {
        if (part.buffer != nullptr && part.text.size() >= part.size) {
            clear_parts(parts, part_count);
            return ERANGE;
        }
    }
    for (const PathPart& part : parts) {
        if (part.buffer != nullptr) {
            part.text.copy(part.buffer, part.text.size());
            part.buffer[part.text.size()] = 0;
        }
    }
    return 0;
}

errno_t _wmakepath_s(char16_t* path, std::size_t size, const char16_t* drive, const char16_t* dir,
                     const char16_t* fname, const char16_t* ext) {
    // An invalid output buffer gets EINVAL and nothing is written.
    if (path == nullptr || size == 0) {
        return EINVAL;
    }
    std::u16string composed;
    if (drive != nullptr && drive[0] != 0) {
        // Only the drive's first unit is used, followed by a colon.
        composed += drive[0];
        composed += u':';
    }
    if (dir != nullptr && dir[0] != 0) {
        composed += dir;
        // A separator is appended only if the folder does not already end in one.
        if (!is_separator(composed.back())) {
            composed += u'\\';
        }
    }
    if (fname != nullptr) {
        composed += fname;
    }
    if (ext != nullptr && ext[0] != 0) {
        // A dot is inserted only if the extension lacks one.
        if (ext[0] != u'.') {
            composed += u'.';
        }
        composed += ext;
    }
    // For example, "C:\a\b.txt" is 10 units and needs a size of at least 11.
    if (composed.size() >= size) {
        path[0] = 0;
        return ERANGE;
    }
    composed.copy(path, composed.size());
    path[composed.size()] = 0;
    return 0;
}
