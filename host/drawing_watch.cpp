#include "drawing_watch.h"

#include <host_control.h>

#include <atomic>
#include <chrono>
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

Drawing_Watch::Drawing_Watch(Show show) : m_show(std::move(show)) {
    g_watch = this;
    g_attention.fetch_and(~tick_bit, std::memory_order_relaxed);
    // An interrupt that came before is seen at the first row.
    if (interrupted()) raise_drawing_attention();
    hostctl::set_drawing_check(&g_attention, &Drawing_Watch::check);
    if (!m_show) return;
    try {
        m_ticker = std::thread([this] { run_ticker(); });
    } catch (const std::system_error&) {
        // No thread to be had (memory is short): the drawing goes on without
        // progress within its calls.
        m_show = nullptr;
    }
}

Drawing_Watch::~Drawing_Watch() {
    if (m_ticker.joinable()) {
        {
            const std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_ticker.join();
    }
    hostctl::set_drawing_check(nullptr, nullptr);
    g_watch = nullptr;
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

void Drawing_Watch::run_ticker() {
    std::unique_lock guard(m_lock);
    while (!m_wake.wait_for(guard, tick_period, [this] { return m_stopping; })) {
        g_attention.fetch_or(tick_bit, std::memory_order_relaxed);
    }
}

}  // namespace cadhost
