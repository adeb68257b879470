// The host program's plot command: reads a plot file and plots it with one
// plug-in the way the CAD host does.
#pragma once

#include <optional>
#include <string>

namespace cadhost {

struct Plot_Command {
    std::string plot_file;               // a Linux path
    std::optional<std::string> out;      // --out: where the received stream goes
    std::optional<std::string> picture;  // --picture: each page's picture (PNG for *.png, else PPM)
    bool timings = false;                // --timings: how long each page's calls took, and the peak memory
};

// Exit codes of the plot command; an interrupted plot ends with
// interrupted_exit_status() (interrupt.h).
inline constexpr int plot_done = 0;     // plotted (or cancelled as the plot file asked)
inline constexpr int plot_failed = 1;   // the plug-in, the device, the output or the memory failed
inline constexpr int plot_refused = 2;  // the plot file or its results' names were refused; no plug-in was loaded

// Reads the plot file (refusing a bad one before any plug-in is loaded),
// checks that the output and the pictures are files of their own, none of
// them the plot file, and makes their new files beside the old ones (refusing
// what cannot be made, also before loading), sets up Windows, the printer and
// the faults the plot file describes, then loads the plug-in and runs the host
// protocol: HD_Create_Plotter_Device, set_error_handler,
// set_plotter_definition, establish_configuration, and for each page
// begin_picture, the drawing calls through the device's actions and
// end_picture; then destroys the device and unloads the plug-in. What the
// output channel receives is written to the output file as it comes, and the
// bands the engine receives to the page's picture; they replace the old files
// together, only when the plot ran to its end and every one of them was
// written whole.
int run_plot_command(const Plot_Command& command, int host_version);

}  // namespace cadhost
