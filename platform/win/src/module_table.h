// The process's modules: the main program and every library loaded through
// LoadLibraryW. An HMODULE is the address of its record; records are kept for
// the life of the process, so a handle never names another module. Every
// function here expects the loader lock to be held.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "win_resource_format.h"
#include "windows.h"

namespace winsvc {

struct ModuleRecord {
    void* dl_handle = nullptr;
    std::u16string windows_path;  // as loaded; the main program's is scripted
    std::string linux_path;
    std::uint32_t references = 0;
    bool main_program = false;
    bool loaded = false;
    bool resources_looked_up = false;
    const std::uint8_t* resource_data = nullptr;  // the module's blob, when it has one
    std::uint32_t resource_size = 0;
};

// Serialises loading and unloading; held while a DllMain runs, so it is
// recursive (a DllMain may load and free other libraries).
std::recursive_mutex& loader_lock();

ModuleRecord& main_program_module();
// The loaded module behind a handle (NULL: the main program), or null.
ModuleRecord* live_module(HMODULE handle);
ModuleRecord* module_by_dl_handle(void* dl_handle);
// A loaded library by file name ("name.dll") or by full Windows path, both
// without regard to case.
ModuleRecord* module_by_file_name(std::u16string_view file_name);
ModuleRecord* module_by_path(std::u16string_view full_path);

ModuleRecord& add_module(void* dl_handle, const std::u16string& windows_path, const std::string& linux_path);
void retire_module(ModuleRecord& record);
std::u16string module_windows_path(const ModuleRecord& record);
inline HMODULE handle_of(ModuleRecord& record) { return reinterpret_cast<HMODULE>(&record); }

// A symbol the module itself defines (not one of the libraries it uses).
void* own_symbol(const ModuleRecord& record, const char* name);
// The module's resource blob; false when it carries none.
bool module_resources(HMODULE handle, winres::ResourceBlob& out);

void count_attempt(std::u16string_view path);
void count_load(std::u16string_view path);
void count_free(std::u16string_view path);
void set_loader_message(const char* message);

void reset_module_script();

}  // namespace winsvc
