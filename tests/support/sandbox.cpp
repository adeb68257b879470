/*
 * Builds a throwaway drive tree for tests. The constructor creates a uniquely named folder under
 * the system temporary folder, adds a C folder for drive C, then resets the win_control layer and
 * points it at that root. linux_path maps a Windows path onto the tree, install copies a file
 * there, and the destructor deletes the whole tree.
 */
#include "sandbox.h"

#include <win_control.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

// mkdtemp fills in the XXXXXX in place through the writable buffer. If it fails, the constructor
// throws before m_root is set, and no destructor runs.
Sandbox::Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "raster-sandbox-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a sandbox folder");
    }
    m_root = pattern;
    fs::create_directories(fs::path(m_root) / "C");
    // The reset comes before the root is set, so each sandbox starts from cleared scripted
    // answers.
    winctl::reset();
    winctl::set_sandbox_root(m_root);
}

Sandbox::~Sandbox() {
    // The error_code overload of remove_all keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

// For example, u"C:\\Plugins\\a.dll" becomes root + "/C" + "/Plugins/a.dll". The drive letter
// keeps its case, so "c:" maps to a folder named c rather than C. A path shorter than two
// characters makes substr(2) throw std::out_of_range.
std::string Sandbox::linux_path(std::u16string_view windows_path) const {
    // Drive letter, then the folders with forward slashes.
    std::string path = m_root + "/" + winctl::u8(windows_path.substr(0, 1));
    std::string rest = winctl::u8(windows_path.substr(2));
    for (char& c : rest) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path + rest;
}

void Sandbox::install(const std::string& linux_source, std::u16string_view windows_path) const {
    const fs::path target = linux_path(windows_path);
    fs::create_directories(target.parent_path());
    // Overwriting lets a test install a file at the same Windows path twice, with the later copy
    // replacing the earlier one.
    fs::copy_file(linux_source, target, fs::copy_options::overwrite_existing);
}

}  // namespace testkit
