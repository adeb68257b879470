#include "interrupt.h"

#include <csignal>

#include "drawing_watch.h"

namespace cadhost {

volatile std::sig_atomic_t g_interrupted = 0;

namespace {

extern "C" void on_interrupt(int signal_number) {
    g_interrupted = 1;
    // A drawing call under way ends at its next row.
    raise_drawing_attention();
    // The next one of this signal is not caught.
    std::signal(signal_number, SIG_DFL);
}

}  // namespace

void catch_interrupts() {
    g_interrupted = 0;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking read or write returns EINTR
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int interrupted_exit_status() noexcept { return 128 + SIGINT; }

}  // namespace cadhost
