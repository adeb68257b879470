// Loading libraries by bare name from the host program's folder, then from
// the folder of the current module.
#include <afxwin.h>

#include <string>

namespace {

// The folder of a module's file, ending with a backslash; empty when unknown.
std::u16string module_folder(HMODULE module) {
    std::u16string path(MAX_PATH, u'\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            const std::size_t slash = path.find_last_of(u"\\/");
            return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
        }
        path.resize(path.size() * 2);
    }
    return {};
}

}  // namespace

HMODULE AfxLoadLibrary(LPCTSTR name) {
    if (name == nullptr || *name == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::u16string file(name);
    if (file.find_first_of(u"\\/:") != std::u16string::npos) {
        return LoadLibraryW(name);
    }
    for (const HMODULE module : {static_cast<HMODULE>(nullptr), AfxGetInstanceHandle()}) {
        const std::u16string folder = module_folder(module);
        if (folder.empty()) {
            continue;
        }
        const std::u16string candidate = folder + file;
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return LoadLibraryW(candidate.c_str());
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL AfxFreeLibrary(HMODULE module) { return module != nullptr ? FreeLibrary(module) : FALSE; }
