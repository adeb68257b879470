// Setting up a plot as the plot file describes it: what Windows, the spooler
// and the printer answer the driver, the host's plotter definition, and the
// faults armed for tests and demonstrations.
#pragma once

#include <heidi.h>
#include <plotcfg.h>

#include "plot_file.h"

namespace cadhost {

// The user and computer names, the Windows version, the host program's
// folder, the user's temporary folder (made in the sandbox), the installed
// printers (by default the device's own printer on its port) and what the
// simulated printer answers to its status request.
void set_up_windows(const plot::Plot_File& plot);

// The host's plotter definition of the plot: model name and port, media,
// the one resolution/colour/memory entry, copies, custom items, plot path and
// the plot-progress object (kept by the caller). The caller owns the result.
HT_Std_Plotter_Definition* build_definition(const plot::Plot_File& plot, HT_Plot_Progress* progress);

// Arms the output channel's short write and the engine's failing call.
void arm_faults(const plot::Faults& faults);

// The model name as the driver looks it up among the installed printers'
// driver names: without its trailing blanks and letters H, D and I.
std::string printer_driver_name(const std::string& model_name);

}  // namespace cadhost
