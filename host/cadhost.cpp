// The host program: loads the plug-ins of its drv folder the way the CAD host
// does. Built once per host version (cadhost14, cadhost15).
//
//   cadhost<V> load-all      load every plug-in of this host version and report
//   cadhost<V> load <name>   load one plug-in (file stem or path) and report
#include <cstring>
#include <iostream>
#include <string>

#include <win_control.h>

#include "plugin_loading.h"

namespace {

int usage() {
    std::cerr << "usage: cadhost" << CADHOST_VERSION << " load-all | load <plug-in>\n";
    return 2;
}

int load_all() {
    const auto plugins = cadhost::plugins_for_host(CADHOST_VERSION);
    int loaded = 0;
    for (const auto& plugin : plugins) {
        loaded += cadhost::load_and_report(plugin) ? 1 : 0;
    }
    std::cout << loaded << " of " << plugins.size() << " plug-ins for host " << CADHOST_VERSION
              << " loaded and unloaded cleanly\n";
    return !plugins.empty() && loaded == static_cast<int>(plugins.size()) ? 0 : 1;
}

int load_one(const std::string& name) {
    for (const auto& plugin : cadhost::plugins_for_host(CADHOST_VERSION)) {
        if (winctl::u8(plugin.stem) == name || winctl::u8(plugin.windows_path) == name) {
            return cadhost::load_and_report(plugin) ? 0 : 1;
        }
    }
    std::cerr << "no plug-in named " << name << " in " << winctl::u8(cadhost::driver_folder()) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "load-all") == 0) {
        return load_all();
    }
    if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
        return load_one(argv[2]);
    }
    return usage();
}
