/*
 * Finds the plug-ins made for a host version in the drv folder beside the host program, and loads
 * them either to report on them or to work with them. plugins_for_host lists and orders the files.
 * load_and_report loads one under its own language, then checks which resource library came with
 * it and whether anything stayed after unloading. make_class_factory builds the plug-in's class
 * factory from a module that load_plugin_module has loaded.
 */
#include "plugin_loading.h"

#include <hcreg.h>
#include <host_control.h>
#include <win_control.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace cadhost {

namespace {

// The class factory's exported constructor, as the host resolves it.
constexpr const char* factory_constructor = "_ZN31HT_RASTER_Plotter_Class_FactoryC1Ev";
using Factory_Constructor = void (*)(void* self);

// A text shorter than the tail never ends with it; otherwise only its last tail.size() characters
// are compared, ignoring case.
bool ends_with_no_case(const std::u16string& text, std::u16string_view tail) {
    if (text.size() < tail.size()) {
        return false;
    }
    return _wcsicmp(text.c_str() + (text.size() - tail.size()), std::u16string(tail).c_str()) == 0;
}

// Keeps the trailing backslash so a file name can be appended directly; a path with no backslash
// gives the empty string.
std::u16string folder_of(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

}  // namespace

HMODULE load_plugin_module(const Plugin_File& plugin) {
    HMODULE module = LoadLibraryW(plugin.windows_path.c_str());
    if (module == nullptr) {
        std::cout << "  NOT LOADED (error " << GetLastError() << "): " << winctl::last_loader_message() << "\n";
    }
    return module;
}

std::u16string driver_folder() { return folder_of(winctl::host_program_path()) + u"drv\\"; }

// Answers the two characters right after the prefix, so the prefix followed by "fr19_64_15" gives
// "fr". A stem without the prefix, or with fewer than two characters after it, gives "en".
std::u16string language_of(const std::u16string& stem) {
    if (stem.size() < deliverable_prefix.size() + 2 ||
        stem.compare(0, deliverable_prefix.size(), deliverable_prefix) != 0) {
        return u"en";
    }
    return stem.substr(deliverable_prefix.size(), 2);
}

std::vector<Plugin_File> plugins_for_host(int host_version) {
    std::vector<Plugin_File> plugins;
    const std::u16string folder = driver_folder();
    const std::string linux_folder = winctl::to_linux_path(folder);
    if (linux_folder.empty()) {
        return plugins;
    }
    // For host version 15 the suffix is "_15.hdi", matched without regard to case.
    std::u16string suffix = u"_";
    suffix += winctl::u16(std::to_string(host_version));
    suffix += u".hdi";
    for (const auto& entry : std::filesystem::directory_iterator(linux_folder)) {
        const std::u16string name = winctl::u16(entry.path().filename().string());
        if (!entry.is_regular_file() || !ends_with_no_case(name, suffix)) {
            continue;
        }
        Plugin_File plugin;
        plugin.windows_path = folder + name;
        plugin.stem = name.substr(0, name.size() - 4);
        plugin.language = language_of(plugin.stem);
        plugins.push_back(plugin);
    }
    // Directory order is unspecified, so the list is sorted by stem to keep the order stable.
    std::sort(plugins.begin(), plugins.end(),
              [](const Plugin_File& a, const Plugin_File& b) { return a.stem < b.stem; });
    return plugins;
}

bool load_and_report(const Plugin_File& plugin) {
    hostctl::set_language(plugin.language);
    // Only message boxes raised after this count are reported for a failed load.
    const std::size_t boxes_before = winctl::message_boxes().size();
    std::cout << winctl::u8(plugin.stem) << ": ";

    HMODULE module = LoadLibraryW(plugin.windows_path.c_str());
    if (module == nullptr) {
        std::cout << "NOT LOADED (error " << GetLastError() << ")";
        const auto boxes = winctl::message_boxes();
        for (std::size_t i = boxes_before; i < boxes.size(); ++i) {
            std::cout << "; message \"" << winctl::u8(boxes[i].text) << "\"";
        }
        std::cout << "\n";
        return false;
    }

    const std::u16string resource_name = plugin.stem + u"Res.dll";
    std::u16string resource_path;
    // The resource library is found by its file name following a backslash; with several matches,
    // the last one is kept.
    for (const auto& loaded : winctl::loaded_modules()) {
        if (ends_with_no_case(loaded.windows_path, u"\\" + resource_name)) {
            resource_path = loaded.windows_path;
        }
    }
    std::cout << "loaded, language " << winctl::u8(plugin.language) << ", resource library "
              << (resource_path.empty() ? std::string("(none)") : winctl::u8(resource_path));

    FreeLibrary(module);
    // After FreeLibrary, either the resource library or the plug-in itself still in the module
    // list counts as left loaded.
    bool left_loaded = false;
    for (const auto& loaded : winctl::loaded_modules()) {
        if (ends_with_no_case(loaded.windows_path, u"\\" + resource_name) ||
            _wcsicmp(loaded.windows_path.c_str(), plugin.windows_path.c_str()) == 0) {
            left_loaded = true;
        }
    }
    std::cout << (left_loaded ? "; STILL LOADED after unload\n" : "; unloaded\n");
    // Success needs a resource library seen while loaded and nothing left after unloading.
    return !resource_path.empty() && !left_loaded;
}

// The plug-in's class factory adds no data to the host's standard one, so the
// host allocates a standard factory's storage and runs the exported constructor
// in it; the virtual destructor frees it.
HT_Std_Plotter_Class_Factory* make_class_factory(HMODULE module) {
    // The constructor is resolved by its exported name and cast through a plain function pointer
    // to a type that takes the object's storage.
    const auto construct = reinterpret_cast<Factory_Constructor>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, factory_constructor)));
    if (construct == nullptr) {
        return nullptr;
    }
    // The storage has the standard factory's size; if the constructor throws, it is released
    // before the exception goes on.
    void* storage = ::operator new(sizeof(HT_Std_Plotter_Class_Factory));
    try {
        construct(storage);
    } catch (...) {
        ::operator delete(storage);
        throw;
    }
    return static_cast<HT_Std_Plotter_Class_Factory*>(storage);
}

}  // namespace cadhost
