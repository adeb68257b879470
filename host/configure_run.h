// The host program's configure command: opens a plug-in's custom properties
// dialog on a plot file's configuration the way the CAD host does, once for
// each script of user actions, with a scripted user at the screen, and writes
// the custom items the user changed back into the plot file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cadhost {

struct Configure_Command {
    std::string plot_file;                    // a Linux path
    std::vector<std::string> scripts;         // the user's actions, one script file for each opening
    std::optional<std::string> snapshot_dir;  // where snapshot actions write their pictures
};

// At most this many scripts (each of at most 1 MiB) are read for one run.
inline constexpr std::size_t max_configure_scripts = 16;

// Exit codes of the configure command.
inline constexpr int configure_done = 0;     // every script played; the file was written when items changed
inline constexpr int configure_failed = 1;   // the plug-in failed, a script stopped, or a file was not written
inline constexpr int configure_refused = 2;  // the plot file, its replacement or a script was refused; no
                                             // plug-in was loaded
// An interrupt (Ctrl-C) ended the run with the plot file as it was: 130, see interrupt.h.

// Locks the plot file (waiting while another configure of it runs), reads it,
// makes the new file beside it that will take its place (refusing a plot file
// it may not replace, as plot refuses such an output) and reads every script
// (a FIFO as its writer writes it), all before any plug-in is loaded; sets up
// Windows as the plot file says, locks the editor's working file in the
// temporary folder (waiting while another configure uses it; see
// working_file_lock.h), loads the plug-in and makes its plotter
// definition through its class factory with the plot file's meta
// capabilities, capabilities and configuration. Then, for each script in
// turn, calls the definition's CustomConfigure with a host window while the
// script plays: one definition for the whole run, so that what one OK wrote
// is what the next opening shows, and the plug-in stays loaded, so that its
// process-wide state (the export permission) carries from one opening to the
// next. Prints what each opening showed and changed; at the end writes the
// net change of every custom item into the plot file, once, through that new
// file, which keeps the plot file's owner, group and mode, and releases the
// locks. The plot file is left as it was when nothing changed, when a script
// stops, when the plug-in fails and when an interrupt arrives before the
// write.
int run_configure_command(const Configure_Command& command, int host_version);

}  // namespace cadhost
