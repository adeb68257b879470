// Loading the plug-ins of the host's drv folder, as the host does when it
// lists its plotter drivers.
#pragma once

#include <plotcfg.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

// The name every deliverable of this driver begins with.
inline constexpr std::u16string_view deliverable_prefix = u"VANTO_RMK42K62_";

// One plug-in file of the drv folder.
struct Plugin_File {
    std::u16string windows_path;  // C:\...\drv\VANTO_RMK42K62_en19_64_15.hdi
    std::u16string stem;          // VANTO_RMK42K62_en19_64_15
    std::u16string language;      // en: the language of the host that uses it
};

// The drv folder beside the host program.
std::u16string driver_folder();

// The plug-ins in the drv folder made for this host version, in name order.
std::vector<Plugin_File> plugins_for_host(int host_version);

// The language token of a deliverable name ("VANTO_RMK42K62_en19_64_15" -> "en").
std::u16string language_of(const std::u16string& stem);

// Loads one plug-in with the host set to its language, reports what loaded
// (the plug-in and its resource library) and unloads it again. True when the
// plug-in loaded and nothing of it stayed loaded afterwards.
bool load_and_report(const Plugin_File& plugin);

// Loads the plug-in to work with; on failure reports why on standard output
// and answers null.
HMODULE load_plugin_module(const Plugin_File& plugin);

// The plug-in's class factory, made through its exported constructor; null
// when the plug-in exports none. The caller deletes it.
HT_Std_Plotter_Class_Factory* make_class_factory(HMODULE module);

}  // namespace cadhost
