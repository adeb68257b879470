// The host program's configure command: opens a plug-in's custom properties
// dialog on a plot file's configuration the way the CAD host does, with a
// scripted user at the screen, and writes the custom items the user changed
// back into the plot file.
#pragma once

#include <optional>
#include <string>

namespace cadhost {

struct Configure_Command {
    std::string plot_file;                    // a Linux path
    std::string script;                       // the user's actions (a script file)
    std::optional<std::string> snapshot_dir;  // where snapshot actions write their pictures
};

// Exit codes of the configure command.
inline constexpr int configure_done = 0;     // the user pressed OK or Cancel as the script says
inline constexpr int configure_failed = 1;   // the plug-in failed, the script stopped, or the file was not written
inline constexpr int configure_refused = 2;  // the plot file or the script was refused; no plug-in was loaded

// Reads the plot file and the script (refusing bad ones before any plug-in is
// loaded), sets up Windows as the plot file says, loads the plug-in, makes its
// plotter definition through its class factory with the plot file's meta
// capabilities, capabilities and configuration, and calls its CustomConfigure
// with a host window while the script plays. Prints whether the user pressed
// OK and each custom item that changed, and on OK writes the changed items
// into the plot file. The plot file is left as it was on Cancel, when nothing
// changed, and when the script stops.
int run_configure_command(const Configure_Command& command, int host_version);

}  // namespace cadhost
