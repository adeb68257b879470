#include "drawing_watch.h"

#include <host_control.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <variant>

#include "interrupt.h"

namespace cadhost {

namespace {

// The word the fill routines load before each row: an interrupt arrived, or
// the ticker asks for the progress to be shown.
constexpr std::uint32_t interrupt_bit = 1;
constexpr std::uint32_t tick_bit = 2;
std::atomic<std::uint32_t> g_attention{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "raised from a signal handler");

constexpr std::chrono::seconds tick_period{1};

Drawing_Watch* g_watch = nullptr;

std::int64_t triangles_of(const plot::Drawing_Call& call) {
    const auto* strip = std::get_if<plot::Triangle_Strip_Call>(&call);
    if (strip == nullptr || strip->points.size() < 3) return 0;
    return static_cast<std::int64_t>(strip->points.size()) - 2;
}

}  // namespace

void raise_drawing_attention() noexcept { g_attention.fetch_or(interrupt_bit, std::memory_order_relaxed); }

const std::atomic<std::uint32_t>& drawing_attention() noexcept { return g_attention; }

Drawing_Watch::Drawing_Watch(Show show) : m_show(std::move(show)), m_drawing_thread(pthread_self()) {
    g_watch = this;
    g_attention.fetch_and(~tick_bit, std::memory_order_relaxed);
    // An interrupt that came before is seen at the first row.
    if (interrupted()) raise_drawing_attention();
    hostctl::set_drawing_check(&g_attention, &Drawing_Watch::check);
    if (m_show) start_ticker();
}

Drawing_Watch::~Drawing_Watch() {
    if (m_ticker.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_stop, &one, sizeof one);
        m_ticker.join();
    }
    for (const int descriptor : {m_interrupts, m_stop}) {
        if (descriptor >= 0) ::close(descriptor);
    }
    hostctl::set_drawing_check(nullptr, nullptr);
    g_watch = nullptr;
}

// Without the descriptors or a thread to be had (memory or descriptors are
// short), the drawing goes on without progress within its calls.
void Drawing_Watch::start_ticker() {
    const sigset_t interrupting = interrupting_signal_set();
    m_interrupts = ::signalfd(-1, &interrupting, SFD_NONBLOCK | SFD_CLOEXEC);
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_interrupts >= 0 && m_stop >= 0) {
        try {
            // The ticker starts with the interrupting signals blocked; this
            // thread's mask is restored when it has started.
            const Interrupts_Blocked blocked;
            m_ticker = std::thread([this] { run_ticker(); });
            return;
        } catch (const std::system_error&) {
        }
    }
    m_show = nullptr;
}

void Drawing_Watch::call_started(const plot::Drawing_Call& call) {
    m_fills_before = hostctl::polygon_fills();
    m_triangles = triangles_of(call);
    m_call_start = std::chrono::steady_clock::now();
}

void Drawing_Watch::call_ended() { m_triangles = 0; }

// Called by the fill routines, on the drawing thread, when the word is not 0.
bool Drawing_Watch::check() {
    const std::uint32_t bits = g_attention.fetch_and(~tick_bit, std::memory_order_relaxed);
    if (interrupted()) return true;
    if ((bits & tick_bit) != 0 && g_watch != nullptr) g_watch->tick();
    return false;
}

void Drawing_Watch::tick() {
    if (!m_show || m_triangles == 0) return;
    // The fill under way has begun: it is not yet filled.
    const std::int64_t filled = hostctl::polygon_fills() - m_fills_before - 1;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_call_start);
    m_show(filled < 0 ? 0 : filled, m_triangles, static_cast<std::int64_t>(seconds.count()));
}

// Raises the tick bit about every second, and passes an interrupting signal
// aimed at this thread on to the drawing thread, at once, until it is told to
// stop.
void Drawing_Watch::run_ticker() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next_tick = Clock::now() + tick_period;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= next_tick) {
            g_attention.fetch_or(tick_bit, std::memory_order_relaxed);
            next_tick = now + tick_period;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_tick - now);
        pollfd ready[2] = {{m_stop, POLLIN, 0}, {m_interrupts, POLLIN, 0}};
        if (::poll(ready, 2, static_cast<int>(wait.count())) < 0 && errno != EINTR) return;
        pass_on_interrupts();
        if (ready[0].revents != 0) return;
    }
}

// The handler runs on the drawing thread, as for a signal sent to the
// process; a second one of the same signal ends the process there.
void Drawing_Watch::pass_on_interrupts() {
    signalfd_siginfo taken{};
    while (::read(m_interrupts, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
        pthread_kill(m_drawing_thread, static_cast<int>(taken.ssi_signo));
    }
}

}  // namespace cadhost
