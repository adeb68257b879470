/*
 * Holds one process-wide table of module records: the main program, which is set up on first use
 * through dlopen(nullptr), and each library added by add_module. Records are never erased, only
 * retired, so a record's address stays usable as its HMODULE, and the known set lets live_module
 * accept only addresses that are records. Lookups by handle, dl handle, file name or path all skip
 * retired records. Each record's resource blob is found lazily, once: first as a symbol the module
 * itself exports, and for the main program by reading its executable file. Per-path load counts,
 * the scripted host path and the last loader message are kept alongside for the winctl queries and
 * are cleared by reset_module_script.
 */
#include "module_table.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "case_folding.h"
#include "sandbox.h"
#include "win_control.h"

namespace winsvc {
namespace {

// Holds the program's record by value. Each library record sits behind a unique_ptr, so its
// address does not move when the vector grows.
struct ModuleTable {
    std::recursive_mutex lock;
    ModuleRecord main_program;
    std::vector<std::unique_ptr<ModuleRecord>> records;   // every library ever loaded, in load order
    std::set<const void*> known;                          // their addresses, to check handles
    std::map<std::u16string, winctl::LoadCounts> counts;  // by folded path
    std::optional<std::u16string> host_program_path;
    std::string loader_message;
    std::vector<std::uint8_t> main_program_resources;  // read from the program's file
};

ModuleTable& table() {
    // The function-local static is initialised once, even with threads racing. The main record
    // starts loaded with one reference, so live_module(nullptr) works from the start.
    static ModuleTable* t = [] {
        auto* created = new ModuleTable;  // outlives every module's static destruction
        created->main_program.dl_handle = dlopen(nullptr, RTLD_NOW);
        created->main_program.main_program = true;
        created->main_program.loaded = true;
        created->main_program.references = 1;
        return created;
    }();
    return *t;
}

// Each code unit is folded on its own, so "C:\A.DLL" and "c:\a.dll" share a single counts entry.
std::u16string folded(std::u16string_view text) {
    std::u16string key(text);
    for (char16_t& c : key) {
        c = fold_case(c);
    }
    return key;
}

// Only backslash counts as a separator. "C:\x\y.dll" gives "y.dll", and a path with no backslash
// comes back whole.
std::u16string_view file_name_of(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

link_map* link_map_of(void* dl_handle) {
    link_map* map = nullptr;
    if (dl_handle == nullptr || dlinfo(dl_handle, RTLD_DI_LINKMAP, &map) != 0) {
        return nullptr;
    }
    return map;
}

}  // namespace

std::recursive_mutex& loader_lock() { return table().lock; }

ModuleRecord& main_program_module() { return table().main_program; }

ModuleRecord* live_module(HMODULE handle) {
    ModuleTable& t = table();
    // Both NULL and the main program's own handle mean the main program.
    if (handle == nullptr || handle == handle_of(t.main_program)) {
        return &t.main_program;
    }
    // The handle is only cast to a record after it is found in known, so an address that is not a
    // record is never dereferenced.
    if (t.known.count(handle) == 0) {
        return nullptr;
    }
    auto* record = reinterpret_cast<ModuleRecord*>(handle);
    // Retired records stay in known. A stale handle therefore yields null instead of reaching
    // another module.
    return record->loaded ? record : nullptr;
}

ModuleRecord* module_by_dl_handle(void* dl_handle) {
    // This is a linear scan in load order, and the first loaded match wins.
    for (const auto& record : table().records) {
        if (record->loaded && record->dl_handle == dl_handle) {
            return record.get();
        }
    }
    return nullptr;
}

ModuleRecord* module_by_file_name(std::u16string_view file_name) {
    for (const auto& record : table().records) {
        if (record->loaded && equal_folded(file_name_of(record->windows_path), file_name)) {
            return record.get();
        }
    }
    return nullptr;
}

ModuleRecord* module_by_path(std::u16string_view full_path) {
    for (const auto& record : table().records) {
        if (record->loaded && equal_folded(record->windows_path, full_path)) {
            return record.get();
        }
    }
    return nullptr;
}

ModuleRecord& add_module(void* dl_handle, const std::u16string& windows_path, const std::string& linux_path) {
    ModuleTable& t = table();
    auto record = std::make_unique<ModuleRecord>();
    record->dl_handle = dl_handle;
    record->windows_path = windows_path;
    record->linux_path = linux_path;
    record->references = 1;
    record->loaded = true;
    // The address is registered before ownership moves into the vector. The pointer stays valid
    // because the record itself does not move.
    t.known.insert(record.get());
    t.records.push_back(std::move(record));
    return *t.records.back();
}

// The record stays in records and known with its paths. Clearing the resource cache means a later
// lookup on this record would search again.
void retire_module(ModuleRecord& record) {
    record.loaded = false;
    record.references = 0;
    record.resource_data = nullptr;
    record.resource_size = 0;
    record.resources_looked_up = false;
}

std::u16string module_windows_path(const ModuleRecord& record) {
    if (!record.main_program) {
        return record.windows_path;
    }
    const ModuleTable& t = table();
    // A scripted host path takes priority over the real executable.
    if (t.host_program_path) {
        return *t.host_program_path;
    }
    std::error_code error;
    // The running executable is read from /proc/self/exe. Any failure gives an empty path.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::u16string() : windows_path_of(program.string());
}

void* own_symbol(const ModuleRecord& record, const char* name) {
    link_map* own = link_map_of(record.dl_handle);
    if (own == nullptr) {
        return nullptr;
    }
    // Any earlier dlerror state is cleared before the dlsym lookup.
    dlerror();
    void* symbol = dlsym(record.dl_handle, name);
    if (symbol == nullptr) {
        return nullptr;
    }
    Dl_info info{};
    void* owner = nullptr;
    // dlsym on a library handle also searches the libraries it depends on. dladdr1 reports the
    // link map that actually holds the symbol, and only the module's own map is accepted.
    if (dladdr1(symbol, &info, &owner, RTLD_DL_LINKMAP) == 0) {
        return nullptr;
    }
    return owner == own ? symbol : nullptr;
}

bool module_resources(HMODULE handle, winres::ResourceBlob& out) {
    std::lock_guard lock(loader_lock());
    ModuleRecord* record = live_module(handle);
    if (record == nullptr) {
        return false;
    }
    // The search runs once per record, and absence is cached too. A module without a blob is not
    // searched again until retire_module resets the flag.
    if (!record->resources_looked_up) {
        record->resources_looked_up = true;
        const auto* exported = static_cast<const winres::ResourceBlobRef*>(own_symbol(*record, RESOURCE_BLOB_SYMBOL));
        if (exported != nullptr) {
            record->resource_data = exported->data;
            record->resource_size = exported->size;
        } else if (record->main_program) {
            // A program exports no symbols unless linked to; its file still
            // carries the blob's section.
            std::vector<std::uint8_t>& copy = table().main_program_resources;
            // Only the main program uses this copy. The record keeps a pointer into the table's
            // vector, which lives as long as the table.
            copy = winres::read_blob_from_file("/proc/self/exe");
            // An empty read leaves no data, so the call answers false.
            record->resource_data = copy.empty() ? nullptr : copy.data();
            record->resource_size = static_cast<std::uint32_t>(copy.size());
        }
    }
    if (record->resource_data == nullptr) {
        return false;
    }
    // The blob views the record's bytes without copying them. valid() is false when the header
    // fails its checks.
    out = winres::ResourceBlob(record->resource_data, record->resource_size);
    return out.valid();
}

// The first mention of a path creates its entry with zero counts.
void count_attempt(std::u16string_view path) { ++table().counts[folded(path)].attempts; }
void count_load(std::u16string_view path) { ++table().counts[folded(path)].loads; }
void count_free(std::u16string_view path) { ++table().counts[folded(path)].frees; }

// A null message is stored as an empty string.
void set_loader_message(const char* message) { table().loader_message = message != nullptr ? message : ""; }

// Only the scripted state is cleared. Module records, and the handles that name them, remain.
void reset_module_script() {
    std::lock_guard lock(loader_lock());
    ModuleTable& t = table();
    t.counts.clear();
    t.host_program_path.reset();
    t.loader_message.clear();
}

}  // namespace winsvc

namespace winctl {

void set_host_program_path(std::u16string_view windows_path) {
    std::lock_guard lock(winsvc::loader_lock());
    // An empty path removes the override, so the real executable's path is reported again.
    if (windows_path.empty()) {
        winsvc::table().host_program_path.reset();
    } else {
        winsvc::table().host_program_path = std::u16string(windows_path);
    }
}

std::u16string host_program_path() {
    std::lock_guard lock(winsvc::loader_lock());
    return winsvc::module_windows_path(winsvc::main_program_module());
}

// Returns a snapshot of the loaded modules in load order, with each one's reference count.
std::vector<LoadedModule> loaded_modules() {
    std::lock_guard lock(winsvc::loader_lock());
    std::vector<LoadedModule> modules;
    for (const auto& record : winsvc::table().records) {
        if (record->loaded) {
            modules.push_back(
                {winsvc::handle_of(*record), record->windows_path, record->linux_path, record->references});
        }
    }
    return modules;
}

LoadCounts load_counts(std::u16string_view windows_path) {
    std::lock_guard lock(winsvc::loader_lock());
    const winsvc::ModuleTable& t = winsvc::table();
    const auto found = t.counts.find(winsvc::folded(windows_path));
    // A path never counted answers zero counts.
    return found == t.counts.end() ? LoadCounts{} : found->second;
}

std::string last_loader_message() {
    std::lock_guard lock(winsvc::loader_lock());
    return winsvc::table().loader_message;
}

}  // namespace winctl
