// The program's check on long drawing, and the count of polygon fills.
#include "drawing_check.h"

#include <host_control.h>

#include "graphics_state.h"

namespace host_raster {

Drawing_Check g_drawing_check;

namespace {

// Touched by the drawing thread only.
std::int64_t g_polygon_fills = 0;

}  // namespace

void count_polygon_fill() noexcept { ++g_polygon_fills; }

}  // namespace host_raster

namespace hostctl {

void set_drawing_check(const std::atomic<std::uint32_t>* attention, bool (*check)()) {
    if (attention == nullptr || check == nullptr) {
        host_raster::g_drawing_check = {};
    } else {
        host_raster::g_drawing_check = {attention, check};
    }
}

std::int64_t polygon_fills() { return host_raster::g_polygon_fills; }

namespace detail {

void clear_drawing_check() { host_raster::g_drawing_check = {}; }

}  // namespace detail
}  // namespace hostctl
