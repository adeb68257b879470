#include "interrupt.h"

#include <csignal>

namespace cadhost {

namespace {

// The first interrupting signal that came; 0 for none.
volatile std::sig_atomic_t g_signal = 0;

constexpr int interrupting_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void on_interrupt(int signal_number) {
    if (g_signal == 0) g_signal = signal_number;
    // The next one of this signal is not caught.
    std::signal(signal_number, SIG_DFL);
}

}  // namespace

void catch_interrupts() {
    g_signal = 0;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read or write returns EINTR
    for (const int signal_number : interrupting_signals) sigaction(signal_number, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool interrupted() noexcept { return g_signal != 0; }

int interrupted_exit_status() noexcept { return 128 + (g_signal != 0 ? static_cast<int>(g_signal) : SIGINT); }

}  // namespace cadhost
