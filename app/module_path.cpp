/*
 * Reads a module's file name into a buffer that grows until the name fits, then splits and rejoins
 * paths with the CRT's _wsplitpath_s and _wmakepath_s. Each function returns empty output instead
 * of failing.
 */
#include "module_path.h"

#include <vector>

std::u16string module_file_name(HMODULE module) {
    std::vector<WCHAR> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A truncated name fills the whole buffer, so the length must leave room for the
        // terminator. With 260 characters, a 259-character name still takes one doubling.
        if (length + 1 < buffer.size()) {
            return std::u16string(buffer.data(), length);
        }
        buffer.resize(buffer.size() * 2);
    }
}

Module_Path_Parts split_module_path(const std::u16string& path) {
    // Every part fits in a buffer as long as the whole path.
    const std::size_t size = path.size() + 1;
    std::vector<WCHAR> drive(size), folder(size), stem(size), extension(size);
    Module_Path_Parts parts;
    if (_wsplitpath_s(path.c_str(), drive.data(), size, folder.data(), size, stem.data(), size, extension.data(),
                      size) != 0) {
        return parts;
    }
    parts.drive = drive.data();
    parts.folder = folder.data();
    parts.stem = stem.data();
    parts.extension = extension.data();
    return parts;
}

std::u16string compose_module_path(const std::u16string& drive, const std::u16string& folder,
                                   const std::u16string& stem, const std::u16string& extension) {
    // The four extra characters cover what _wmakepath_s may add: a colon, a backslash, the dot and
    // the terminator.
    const std::size_t size = drive.size() + folder.size() + stem.size() + extension.size() + 4;
    std::vector<WCHAR> path(size);
    if (_wmakepath_s(path.data(), size, drive.c_str(), folder.c_str(), stem.c_str(), extension.c_str()) != 0) {
        return {};
    }
    return path.data();
}
