#include "interrupt.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>

#include "drawing_watch.h"

namespace cadhost {

volatile std::sig_atomic_t g_signal = 0;

namespace {

constexpr int interrupting_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void on_interrupt(int signal_number) {
    // The code the handler interrupted may be about to read errno.
    const int errno_before = errno;
    if (g_signal == 0) g_signal = signal_number;
    // A drawing call under way ends at its next row.
    raise_drawing_attention();
    // The next one of this signal is not caught.
    std::signal(signal_number, SIG_DFL);
    errno = errno_before;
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

int interrupted_exit_status() noexcept { return 128 + (g_signal != 0 ? static_cast<int>(g_signal) : SIGINT); }

sigset_t interrupting_signal_set() noexcept {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : interrupting_signals) sigaddset(&set, signal_number);
    return set;
}

Interrupts_Blocked::Interrupts_Blocked() noexcept {
    const sigset_t interrupting = interrupting_signal_set();
    pthread_sigmask(SIG_BLOCK, &interrupting, &m_mask_before);
}

Interrupts_Blocked::~Interrupts_Blocked() { pthread_sigmask(SIG_SETMASK, &m_mask_before, nullptr); }

}  // namespace cadhost
