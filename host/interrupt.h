// Interrupts (Ctrl-C, SIGINT; and SIGTERM) while a command runs: the first one
// only raises a flag that the command polls at its safe points, so that it can
// end cleanly (remove what it was writing, unload the plug-in) and say so. A
// second one ends the process at once, as the signal's default does.
#pragma once

#include <csignal>

namespace cadhost {

// Raised by the first interrupt; read through interrupted().
extern volatile std::sig_atomic_t g_interrupted;

// Installs the handlers; the flag starts lowered.
void catch_interrupts();
// Whether an interrupt has arrived since catch_interrupts(). Inline: the
// plot-progress object asks it for every dot a device draws.
inline bool interrupted() noexcept { return g_interrupted != 0; }
// The exit status of a command ended by an interrupt (128 + SIGINT, as a shell reports it).
int interrupted_exit_status() noexcept;

}  // namespace cadhost
