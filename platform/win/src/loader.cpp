// The library loader: LoadLibraryW and its relatives over dlopen. A library's
// exported DllMain runs on its first load and last free, and a FALSE answer
// to DLL_PROCESS_ATTACH fails the load, as the Windows loader does.
#include <dlfcn.h>
#include <link.h>

#include <string>

#include "module_table.h"
#include "sandbox.h"
#include "utf_text.h"
#include "windows.h"

namespace {

using winsvc::ModuleRecord;

using DllMainProc = BOOL (*)(HMODULE, DWORD, void*);

// Null when the library exports no DllMain; its loads and frees then run no start-up or shut-down
// code.
DllMainProc dll_main_of(const ModuleRecord& record) {
    return reinterpret_cast<DllMainProc>(winsvc::own_symbol(record, "DllMain"));
}

// Each extra load adds one reference, which a FreeLibrary must release; count_load records it by
// Windows path.
HMODULE add_reference(ModuleRecord& record) {
    ++record.references;
    winsvc::count_load(record.windows_path);
    return winsvc::handle_of(record);
}

// Maps the file, registers it and runs its start-up; a library that is
// already loaded only gains a reference.
HMODULE open_library(const std::u16string& windows_path, const std::string& linux_path) {
    // Every attempt is counted, whether or not it succeeds.
    winsvc::count_attempt(windows_path);
    // RTLD_NOW binds every symbol now, so a missing import fails the load here instead of at its
    // first call; RTLD_LOCAL keeps the library's symbols out of the global scope.
    void* dl_handle = dlopen(linux_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl_handle == nullptr) {
        winsvc::set_loader_message(dlerror());
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // dlopen gives back the same handle for a library already open, even under another path; the
    // extra dlopen reference is dropped and the record gains a reference instead.
    if (ModuleRecord* loaded = winsvc::module_by_dl_handle(dl_handle)) {
        dlclose(dl_handle);
        return add_reference(*loaded);
    }
    // Registered before DllMain runs, so the handle DllMain receives is already known to
    // live_module.
    ModuleRecord& record = winsvc::add_module(dl_handle, windows_path, linux_path);
    const HMODULE handle = winsvc::handle_of(record);
    if (const DllMainProc dll_main = dll_main_of(record); dll_main != nullptr) {
        // A FALSE answer undoes the load: the record is retired and the library closed, no
        // DLL_PROCESS_DETACH is sent, and no load is counted.
        if (!dll_main(handle, DLL_PROCESS_ATTACH, nullptr)) {
            winsvc::retire_module(record);
            dlclose(dl_handle);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    winsvc::count_load(windows_path);
    return handle;
}

// A file that exists at this Windows path: the library there is loaded.
bool try_path(const std::u16string& path, HMODULE& result) {
    // True with a null result means the file was found but failed to load, and that stops the
    // search in the callers.
    const winsvc::SandboxPath found = winsvc::resolve_path(path);
    if (found.state != winsvc::PathState::exists || found.is_directory) {
        return false;
    }
    result = open_library(found.windows_path, found.linux_path);
    return true;
}

std::u16string joined(const std::u16string& folder, std::u16string_view name) {
    // A backslash is added only when the folder lacks one: "C:\app" and "x.dll" give
    // "C:\app\x.dll", while "C:\" gives "C:\x.dll".
    return folder + (folder.back() == u'\\' ? u"" : u"\\") + std::u16string(name);
}

// A bare name: the loaded library of that name, then the main program's
// folder, then the current folder, then the system's own search.
HMODULE load_bare_name(std::u16string_view name) {
    // A loaded library matches by file name alone, whatever folder it came from.
    if (ModuleRecord* loaded = winsvc::module_by_file_name(name)) {
        winsvc::count_attempt(loaded->windows_path);
        return add_reference(*loaded);
    }
    const std::u16string program = winsvc::module_windows_path(winsvc::main_program_module());
    HMODULE result = nullptr;
    if (!program.empty() && try_path(joined(winsvc::windows_folder_of(program), name), result)) {
        return result;
    }
    if (try_path(joined(winsvc::current_folder(), name), result)) {
        return result;
    }
    const std::string linux_name = winsvc::utf16_to_utf8(name);
    // The probe only learns the real file from the link map; open_library opens that path again
    // and the probe's reference is then dropped.
    if (void* probe = dlopen(linux_name.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        link_map* map = nullptr;
        const bool known = dlinfo(probe, RTLD_DI_LINKMAP, &map) == 0 && map->l_name != nullptr;
        const std::string linux_path = known ? map->l_name : linux_name;
        result = open_library(winsvc::windows_path_of(linux_path), linux_path);
        dlclose(probe);
        return result;
    }
    // Found nowhere: the attempt is counted under the bare name.
    winsvc::count_attempt(name);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

}  // namespace

extern "C" {

HMODULE WINAPI LoadLibraryW(LPCWSTR file_name) {
    if (file_name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::u16string_view name(file_name);
    if (name.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // The whole load runs under loader_lock, so two threads cannot both register one library.
    std::lock_guard lock(winsvc::loader_lock());
    // No slash, backslash or colon makes a bare name to search for; anything else becomes a full
    // path, matched first against loaded libraries.
    if (name.find_first_of(u"\\/:") == std::u16string_view::npos) {
        return load_bare_name(name);
    }
    const std::optional<std::u16string> full = winsvc::full_windows_path(name);
    if (full) {
        if (ModuleRecord* loaded = winsvc::module_by_path(*full)) {
            winsvc::count_attempt(loaded->windows_path);
            return add_reference(*loaded);
        }
        HMODULE result = nullptr;
        if (try_path(*full, result)) {
            return result;
        }
    }
    // A name that could not be made a full path is counted as given.
    winsvc::count_attempt(full ? *full : std::u16string(name));
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    std::lock_guard lock(winsvc::loader_lock());
    ModuleRecord* record = module != nullptr ? winsvc::live_module(module) : nullptr;
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The main program is never unloaded, and freeing it counts nothing.
    if (record->main_program) {
        return TRUE;
    }
    // Every release is counted, even one that leaves the library loaded.
    winsvc::count_free(record->windows_path);
    if (--record->references > 0) {
        return TRUE;
    }
    if (const DllMainProc dll_main = dll_main_of(*record); dll_main != nullptr) {
        dll_main(module, DLL_PROCESS_DETACH, nullptr);
    }
    // dl_handle is read before the record is retired, so the close does not depend on the retired
    // record.
    void* dl_handle = record->dl_handle;
    winsvc::retire_module(*record);
    dlclose(dl_handle);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR proc_name) {
    std::lock_guard lock(winsvc::loader_lock());
    const ModuleRecord* record = winsvc::live_module(module);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Ordinals, which pass IS_INTRESOURCE, and a null name are not looked up and give
    // ERROR_PROC_NOT_FOUND.
    void* symbol =
        proc_name != nullptr && !IS_INTRESOURCE(proc_name) ? winsvc::own_symbol(*record, proc_name) : nullptr;
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

DWORD WINAPI GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size) {
    std::u16string path;
    {
        std::lock_guard lock(winsvc::loader_lock());
        const ModuleRecord* record = winsvc::live_module(module);
        if (record == nullptr) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // The path is copied under the lock and written to the buffer outside it.
        path = winsvc::module_windows_path(*record);
    }
    if (file_name == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Example: "C:\a\b.dll" is 10 characters; size 5 writes "C:\a" plus a terminator and returns 5
    // with ERROR_INSUFFICIENT_BUFFER, while size 11 writes it all and returns 10.
    if (path.size() >= size) {
        path.copy(file_name, size - 1);
        file_name[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    path.copy(file_name, path.size());
    file_name[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR module_name) {
    std::lock_guard lock(winsvc::loader_lock());
    // No reference is added here, unlike LoadLibraryW.
    if (module_name == nullptr) {
        return winsvc::handle_of(winsvc::main_program_module());
    }
    const std::u16string_view name(module_name);
    ModuleRecord* found = nullptr;
    if (name.find_first_of(u"\\/:") == std::u16string_view::npos) {
        found = winsvc::module_by_file_name(name);
        // A bare name without a dot is tried again with ".dll" appended: "helper" also matches
        // "helper.dll".
        if (found == nullptr && name.find(u'.') == std::u16string_view::npos) {
            found = winsvc::module_by_file_name(std::u16string(name) + u".dll");
        }
    } else if (const std::optional<std::u16string> full = winsvc::full_windows_path(name)) {
        found = winsvc::module_by_path(*full);
    }
    if (found == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return winsvc::handle_of(*found);
}
}
