// Interrupts while a command runs: Ctrl-C (SIGINT), SIGTERM, a closed terminal
// (SIGHUP) and Ctrl-\ (SIGQUIT). The first one only raises a flag that the
// command polls at its safe points, so that it can end cleanly (remove what
// it was writing, unload the plug-in) and say so. A second one of the same
// signal ends the process at once, as the signal's default does.
//
// The handler runs on the thread that draws only: every other thread of the
// program starts with these signals blocked (see Interrupts_Blocked), and one
// of them that is aimed at such a thread is passed on to the drawing thread.
//
// A reader that closes its end of a pipe raises no signal either (SIGPIPE is
// ignored): the write fails with EPIPE, as any other failed write.
#pragma once

#include <signal.h>

#include <csignal>

namespace cadhost {

// The first interrupting signal that came, 0 for none; read through
// interrupted().
extern volatile std::sig_atomic_t g_signal;

// Installs the handlers; the flag starts lowered.
void catch_interrupts();
// Whether an interrupt has arrived since catch_interrupts(). Inline: the
// plot-progress object asks it for every dot a device draws.
inline bool interrupted() noexcept { return g_signal != 0; }
// The exit status of a command ended by an interrupt: 128 + the number of the
// first signal that came, as a shell reports a process that signal ended
// (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP, 131 for SIGQUIT).
int interrupted_exit_status() noexcept;

// SIGINT, SIGTERM, SIGHUP and SIGQUIT, as a set.
sigset_t interrupting_signal_set() noexcept;

// While it lives, the interrupting signals are blocked in the thread that
// made it; then that thread's mask is as it was before. A thread started
// meanwhile keeps them blocked for its whole life, so that the handler never
// runs on it.
class Interrupts_Blocked {
public:
    Interrupts_Blocked() noexcept;
    Interrupts_Blocked(const Interrupts_Blocked&) = delete;
    Interrupts_Blocked& operator=(const Interrupts_Blocked&) = delete;
    ~Interrupts_Blocked();

private:
    sigset_t m_mask_before;
};

}  // namespace cadhost
