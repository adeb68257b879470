// Drawing calls that take long (a strip of triangles the size of a large
// page): the host program installs a check on the host's fill routines so
// that an interrupt ends a call within a row, and, where progress is shown
// on a terminal, says about every second how far a long strip has gone.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "plot_file.h"

namespace cadhost {

// Asks the drawing under way to look at the interrupt flag; safe in a signal
// handler.
void raise_drawing_attention() noexcept;
// The word that raise_drawing_attention() and the progress ticker set: 0
// while no interrupt has come and no progress is due.
const std::atomic<std::uint32_t>& drawing_attention() noexcept;

// One at a time, for the drawing of a plot, made on the thread that draws.
// Where progress is shown, a ticker thread of its own asks for it about every
// second; that thread runs with the interrupting signals blocked and passes
// one that is aimed at it on to the drawing thread.
class Drawing_Watch {
public:
    // `show` gets, about every second while a strip is drawn, the triangles
    // it has filled, its triangles and the whole seconds it has taken so far;
    // without it nothing is shown and only interrupts are looked for.
    using Show = std::function<void(std::int64_t filled, std::int64_t triangles, std::int64_t seconds)>;

    explicit Drawing_Watch(Show show);
    Drawing_Watch(const Drawing_Watch&) = delete;
    Drawing_Watch& operator=(const Drawing_Watch&) = delete;
    ~Drawing_Watch();

    // Brackets one drawing call.
    void call_started(const plot::Drawing_Call& call);
    void call_ended();

private:
    static bool check();
    void tick();
    void start_ticker();
    void run_ticker();
    void pass_on_interrupts();

    Show m_show;
    std::int64_t m_fills_before = 0;  // polygon fills when the call began
    std::int64_t m_triangles = 0;     // of the call under way; 0: no strip
    std::chrono::steady_clock::time_point m_call_start;
    pthread_t m_drawing_thread;
    int m_interrupts = -1;  // signalfd of the interrupting signals, read by the ticker
    int m_stop = -1;        // eventfd that ends the ticker
    std::thread m_ticker;
};

}  // namespace cadhost
