// Reading the plot file a host command was given: its bytes within the
// reader's size limit, the plot it describes for this host program, and the
// staged plug-in it names; a refusal is reported on standard error before
// any plug-in is loaded.
#pragma once

#include <optional>
#include <string>

#include "plot_file.h"
#include "plugin_loading.h"

namespace cadhost {

struct Loaded_Plot {
    std::string bytes;  // the file as read
    plot::Plot_File plot;
    Plugin_File plugin;
};

// The plot file at `path` (a Linux path) for cadhost<host_version>; nothing
// after a message "cadhost<V>: <path>: <reason>" on standard error when the
// file cannot be read, is refused, or names a plug-in the drv folder lacks.
std::optional<Loaded_Plot> load_plot_file(const std::string& path, int host_version);

}  // namespace cadhost
