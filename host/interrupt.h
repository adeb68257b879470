// Interrupts (Ctrl-C, SIGINT; and SIGTERM) while a command runs: the first one
// only raises a flag that the command polls at its safe points, so that it can
// end cleanly (remove what it was writing, unload the plug-in) and say so. A
// second one ends the process at once, as the signal's default does.
#pragma once

namespace cadhost {

// Installs the handlers; the flag starts lowered.
void catch_interrupts();
// Whether an interrupt has arrived since catch_interrupts().
bool interrupted() noexcept;
// The exit status of a command ended by an interrupt (128 + SIGINT, as a shell reports it).
int interrupted_exit_status() noexcept;

}  // namespace cadhost
