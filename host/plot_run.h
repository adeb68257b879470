// The host program's plot command: reads a plot file and plots it with one
// plug-in the way the CAD host does.
#pragma once

#include <optional>
#include <string>

namespace cadhost {

struct Plot_Command {
    std::string plot_file;               // a Linux path
    std::optional<std::string> out;      // --out: where the received stream goes
    std::optional<std::string> picture;  // --picture: the page's picture (PPM)
};

// Exit codes of the plot command.
inline constexpr int plot_done = 0;     // plotted (or cancelled as the plot file asked)
inline constexpr int plot_failed = 1;   // the plug-in, the device or the output failed
inline constexpr int plot_refused = 2;  // the plot file was refused; no plug-in was loaded

// Reads the plot file (refusing a bad one before any plug-in is loaded), sets
// up Windows, the printer and the faults it describes, then loads the plug-in
// and runs the host protocol: HD_Create_Plotter_Device, set_error_handler,
// set_plotter_definition, establish_configuration, and for each page
// begin_picture, the drawing calls through the device's actions and
// end_picture; then destroys the device and unloads the plug-in. Writes what
// the output channel received to the output file.
int run_plot_command(const Plot_Command& command, int host_version);

}  // namespace cadhost
