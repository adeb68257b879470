/*
 * Maps Windows paths onto a Linux folder tree and back: drive letters A to Y are single-letter
 * folders under a sandbox root, and Z: is the Linux root. full_windows_path makes a path absolute
 * against the shared current folder. resolve_path then walks its parts on disk, matching each one
 * exactly and then without regard to case. windows_path_of turns a Linux path back into drive
 * form. One mutex guards the root and the current folder, and the root is worked out on first use
 * unless it was set before.
 */
#include "sandbox.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "case_folding.h"
#include "utf_text.h"
#include "win_control.h"

namespace winsvc {
namespace {

namespace fs = std::filesystem;

// The root needs its own known flag because an empty root is a valid answer. current holds a full
// "X:\..." path; full_windows_path reads its first character and everything after its third.
struct SandboxState {
    std::mutex mutex;
    bool root_known = false;
    std::string root;  // lexically normal, no trailing slash; empty: no drives but Z:
    std::u16string current = u"C:\\";
};

SandboxState& state() {
    static SandboxState* s = new SandboxState;  // outlives every module's static destruction
    return *s;
}

// Z is left out because Z: names the Linux root rather than a folder under the sandbox root; only
// upper-case letters pass.
bool is_drive_letter(char c) { return c >= 'A' && c <= 'Y'; }

// The folder is made absolute against the working folder and normalized without touching the disk,
// so symlinks stay as written. Trailing slashes are cut except for a lone "/", so "/srv/box/"
// becomes "/srv/box".
std::string normal_folder(const std::string& folder) {
    if (folder.empty()) {
        return {};
    }
    std::string text = fs::absolute(fs::path(folder)).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// $WIN_SANDBOX_ROOT, else the parent of the nearest drive-letter folder above
// the running program.
std::string default_root() {
    if (const char* env = std::getenv("WIN_SANDBOX_ROOT"); env != nullptr && env[0] != 0) {
        return normal_folder(env);
    }
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    // This walks up from the program's folder until only the root is left. For /opt/box/C/app/prog
    // it tries /opt/box/C/app and then /opt/box/C, whose name C is a drive letter, giving the root
    // /opt/box.
    for (fs::path folder = program.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
        const std::string name = folder.filename().string();
        if (name.size() == 1 && is_drive_letter(name[0])) {
            return normal_folder(folder.parent_path().string());
        }
    }
    return {};
}

std::string current_root() {
    SandboxState& s = state();
    // The lock is held while default_root runs, so concurrent first callers compute the root once
    // and all see the same result.
    std::lock_guard lock(s.mutex);
    if (!s.root_known) {
        s.root = default_root();
        s.root_known = true;
    }
    return s.root;
}

bool forbidden_in_name(char16_t c) {
    return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool stat_path(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

// The entry of `folder` whose name equals `name` without regard to case (the
// first in byte order when several do).
std::optional<std::string> find_without_case(const std::string& folder, std::u16string_view name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entry_name = entry->d_name;
        if (entry_name == "." || entry_name == "..") {
            continue;
        }
        // The smallest match in byte order is kept, so the choice does not depend on the order
        // readdir returns entries in.
        if (equal_folded(utf8_to_utf16(entry_name), name) && (!found || entry_name < *found)) {
            found = entry_name;
        }
    }
    ::closedir(dir);
    return found;
}

std::vector<std::u16string> split_components(std::u16string_view path) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    // Empty components are dropped, so "\a\\b\" gives {"a", "b"}. The <= bound lets the text after
    // the final backslash be taken.
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// Whether `path` lies inside `folder`; `rest` receives the part below it.
bool inside(const fs::path& path, const fs::path& folder, fs::path& rest) {
    // Whole components are compared, so /srv/boxes is not inside /srv/box. A path equal to the
    // folder counts as inside with an empty rest. /srv/box/C/x inside /srv/box leaves C/x.
    auto [folder_end, path_at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (folder_end != folder.end()) {
        return false;
    }
    rest.clear();
    for (; path_at != path.end(); ++path_at) {
        rest /= *path_at;
    }
    return true;
}

std::u16string backslashed(const std::string& linux_part) {
    std::u16string text = utf8_to_utf16(linux_part);
    std::replace(text.begin(), text.end(), u'/', u'\\');
    return text;
}

}  // namespace

std::optional<std::u16string> full_windows_path(std::u16string_view path) {
    std::u16string text(path);
    std::replace(text.begin(), text.end(), u'/', u'\\');
    // The "\\?\" prefix is dropped. Anything still starting with two backslashes is a UNC path and
    // has no full form.
    if (text.rfind(u"\\\\?\\", 0) == 0) {
        text.erase(0, 4);
    }
    if (text.empty() || text.rfind(u"\\\\", 0) == 0) {
        return std::nullopt;
    }
    const std::u16string current = current_folder();
    char16_t drive = current[0];
    std::u16string base;  // the folder a relative path starts from
    std::u16string_view rest = text;
    if (text.size() >= 2 && text[1] == u':') {
        // Folding and then shifting maps "d:" and "D:" both to D. Other characters before a colon
        // fall outside A to Z and fail.
        const char16_t letter = fold_case(text[0]) - u'a' + u'A';
        if (letter < u'A' || letter > u'Z') {
            return std::nullopt;
        }
        drive = letter;
        rest.remove_prefix(2);
        // A drive-relative path like "d:foo" continues from the current folder only when that
        // folder is on the same drive: current "D:\work" gives "D:\work\foo", otherwise the result
        // is "D:\foo". A leading backslash leaves base empty, so the path starts at the current
        // drive's root.
        if (rest.empty() || rest[0] != u'\\') {
            base = current[0] == drive ? current.substr(3) : std::u16string();
        }
    } else if (text[0] != u'\\') {
        base = current.substr(3);
    }

    std::vector<std::u16string> parts = split_components(base);
    for (std::u16string& part : split_components(rest)) {
        if (part == u".") {
            continue;
        }
        // ".." at the drive root is dropped rather than failing, so "C:\..\a" gives "C:\a".
        if (part == u"..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        if (std::any_of(part.begin(), part.end(), forbidden_in_name)) {
            return std::nullopt;
        }
        parts.push_back(std::move(part));
    }
    std::u16string full{drive, u':', u'\\'};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        full += (i == 0 ? u"" : u"\\") + parts[i];
    }
    return full;
}

SandboxPath resolve_path(std::u16string_view windows_path) {
    SandboxPath result;
    const std::optional<std::u16string> full = full_windows_path(windows_path);
    if (!full) {
        return result;
    }
    result.windows_path = *full;
    std::vector<std::u16string> parts = split_components(std::u16string_view(*full).substr(3));
    std::string folder = "/";
    // Z: starts the walk at "/". Any other drive starts at the root with its letter inserted as
    // the first part, so "C:\a" walks <root>/C/a.
    if ((*full)[0] != u'Z') {
        folder = current_root();
        if (folder.empty()) {
            return result;
        }
        parts.insert(parts.begin(), std::u16string(1, (*full)[0]));
    }

    struct stat info {};
    bool is_directory = stat_path(folder, info) && S_ISDIR(info.st_mode);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::string exact = join(folder, utf16_to_utf8(parts[i]));
        std::optional<std::string> name;
        // A part is looked up only while the path so far is a directory: an exact stat first, then
        // the scan without regard to case. Under a file or a missing folder, the part counts as
        // missing.
        if (is_directory) {
            if (stat_path(exact, info)) {
                name = utf16_to_utf8(parts[i]);
            } else {
                name = find_without_case(folder, parts[i]);
            }
        }
        if (!name) {
            // On the first miss, the remaining parts are appended as written. With root /srv/box
            // and only /srv/box/C/docs present, "C:\Docs\new.txt" matches Docs to docs, then
            // misses new.txt as the last part. The result is parent_exists with the path
            // /srv/box/C/docs/new.txt.
            result.linux_path = exact;
            for (std::size_t k = i + 1; k < parts.size(); ++k) {
                result.linux_path = join(result.linux_path, utf16_to_utf8(parts[k]));
            }
            result.state = last && is_directory ? PathState::parent_exists : PathState::missing;
            // A missing drive folder keeps windows_path set, so missing_path_error reports
            // ERROR_PATH_NOT_FOUND for it. ERROR_INVALID_NAME is only for paths with no full form.
            if (i == 0 && (*full)[0] != u'Z') {
                result.state = PathState::invalid;  // the drive has no folder
            }
            return result;
        }
        folder = join(folder, *name);
        is_directory = stat_path(folder, info) && S_ISDIR(info.st_mode);
    }
    result.linux_path = folder;
    result.state = PathState::exists;
    result.is_directory = is_directory;
    return result;
}

DWORD missing_path_error(const SandboxPath& path) {
    switch (path.state) {
    case PathState::parent_exists:
        return ERROR_FILE_NOT_FOUND;
    case PathState::missing:
        return ERROR_PATH_NOT_FOUND;
    case PathState::invalid:
        return path.windows_path.empty() ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND;
    case PathState::exists:
        break;
    }
    return ERROR_SUCCESS;
}

std::u16string windows_path_of(const std::string& linux_path) {
    const fs::path path = fs::absolute(fs::path(linux_path)).lexically_normal();
    const std::string root = current_root();
    if (!root.empty()) {
        std::error_code error;
        // The root is tried both as given and with the symlinks in its existing part resolved, so
        // a path spelled either way maps to a drive.
        const fs::path roots[] = {fs::path(root), fs::weakly_canonical(fs::path(root), error)};
        for (const fs::path& candidate : roots) {
            fs::path rest;
            // An empty rest means the path is the root itself, which is no drive and falls through
            // to Z:.
            if (candidate.empty() || !inside(path, candidate, rest) || rest.empty()) {
                continue;
            }
            const std::string drive = rest.begin()->string();
            const char letter = drive.size() == 1 ? static_cast<char>(fold_case(drive[0]) - 'a' + 'A') : 0;
            if (!is_drive_letter(letter)) {
                continue;
            }
            std::u16string windows{static_cast<char16_t>(letter), u':', u'\\'};
            std::string below = rest.lexically_relative(fs::path(drive)).string();
            // The drive folder itself gives ".", and so maps to "C:\".
            if (below == ".") {
                below.clear();
            }
            while (!below.empty() && below.back() == '/') {
                below.pop_back();
            }
            return windows + backslashed(below);
        }
    }
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return u"Z:" + backslashed(text);
}

std::u16string windows_folder_of(std::u16string_view full_path) {
    const std::size_t slash = full_path.rfind(u'\\');
    if (slash == std::u16string_view::npos) {
        return std::u16string(full_path);
    }
    // A backslash at index 2 or earlier belongs to the drive root, which is kept with its
    // backslash: "C:\b" gives "C:\". Input with no backslash comes back unchanged.
    return std::u16string(full_path.substr(0, slash <= 2 ? 3 : slash));
}

std::u16string current_folder() {
    SandboxState& s = state();
    std::lock_guard lock(s.mutex);
    return s.current;
}

void set_current_folder(const std::u16string& full_path) {
    SandboxState& s = state();
    std::lock_guard lock(s.mutex);
    // The path is stored unchecked; callers must pass a full "X:\..." path.
    s.current = full_path;
}

void reset_sandbox() {
    SandboxState& s = state();
    std::lock_guard lock(s.mutex);
    // The root is not cleared but is ignored until recomputed. A later set_sandbox_root marks it
    // known again, so its value wins.
    s.root_known = false;
    s.current = u"C:\\";
}

}  // namespace winsvc

namespace winctl {

void set_sandbox_root(const std::string& linux_folder) {
    winsvc::SandboxState& s = winsvc::state();
    std::lock_guard lock(s.mutex);
    s.root = winsvc::normal_folder(linux_folder);
    s.root_known = true;
}

std::string sandbox_root() { return winsvc::current_root(); }

std::string to_linux_path(std::u16string_view windows_path) {
    const winsvc::SandboxPath path = winsvc::resolve_path(windows_path);
    // Only invalid paths give an empty string. Missing paths still give their Linux spelling, with
    // the absent parts as written.
    return path.state == winsvc::PathState::invalid ? std::string() : path.linux_path;
}

std::u16string to_windows_path(const std::string& linux_path) { return winsvc::windows_path_of(linux_path); }

}  // namespace winctl
