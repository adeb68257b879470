// The check a program installs on long drawing (hostctl::set_drawing_check):
// the standard drawing routines ask drawing_stopped() before each row or
// column they draw, which costs a load and a compare while the program's
// word asks for nothing.
#pragma once

#include <atomic>
#include <cstdint>

namespace host_raster {

struct Drawing_Check {
    const std::atomic<std::uint32_t>* attention = nullptr;
    bool (*check)() = nullptr;
};

extern Drawing_Check g_drawing_check;

// True when the call being drawn is to end: the program's word asks for
// attention and its check answers so.
inline bool drawing_stopped() {
    const std::atomic<std::uint32_t>* attention = g_drawing_check.attention;
    return attention != nullptr && attention->load(std::memory_order_relaxed) != 0 && g_drawing_check.check();
}

// Counts a polygon fill begun.
void count_polygon_fill() noexcept;

}  // namespace host_raster
