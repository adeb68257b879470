// Common controls: the progress bar (msctls_progress32), with the documented
// defaults (range 0 to 100, step 10, position 0) and messages, and the
// trackbar (msctls_trackbar32: range 0 to 100, page size 20, a tick at every
// position), which asks to be painted when told to redraw.
#include <commctrl.h>

#include <algorithm>
#include <cstdint>

#include "win_control.h"
#include "window_table.h"

namespace winsvc {
namespace {

std::int32_t clamped(std::int64_t position, const ProgressBar& bar) {
    if (position < bar.low) {
        return bar.low;
    }
    if (position > bar.high) {
        return bar.high;
    }
    return static_cast<std::int32_t>(position);
}

// A step past either end starts over from the other: the positions low to
// high form a cycle.
std::int32_t wrapped(std::int64_t position, const ProgressBar& bar) {
    const std::int64_t positions = static_cast<std::int64_t>(bar.high) - bar.low + 1;
    if (positions <= 1) {
        return bar.low;
    }
    if (position > bar.high) {
        return static_cast<std::int32_t>(bar.low + (position - bar.high - 1) % positions);
    }
    if (position < bar.low) {
        return static_cast<std::int32_t>(bar.high - (bar.low - position - 1) % positions);
    }
    return static_cast<std::int32_t>(position);
}

// The previous range in the 16-bit form PBM_SETRANGE and PBM_SETRANGE32 answer.
LRESULT packed_range(const ProgressBar& bar) {
    return MAKELPARAM(static_cast<WORD>(bar.low), static_cast<WORD>(bar.high));
}

LRESULT set_range(ProgressBar& bar, std::int32_t low, std::int32_t high) {
    const LRESULT previous = packed_range(bar);
    bar.low = low;
    bar.high = high;
    bar.position = clamped(bar.position, bar);
    return previous;
}

}  // namespace

LRESULT progress_bar_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
    ProgressBar& bar = window.progress;
    const std::int32_t position = bar.position;
    handled = true;
    switch (message) {
    case PBM_SETRANGE:
        // Unsigned 16-bit bounds: the minimum in the low word, the maximum in the high word.
        return set_range(bar, LOWORD(lparam), HIWORD(lparam));
    case PBM_SETRANGE32:
        return set_range(bar, static_cast<std::int32_t>(wparam), static_cast<std::int32_t>(lparam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PPBRANGE>(lparam)) {
            range->iLow = bar.low;
            range->iHigh = bar.high;
        }
        return wparam != 0 ? bar.low : bar.high;
    case PBM_SETPOS:
        bar.position = clamped(static_cast<std::int32_t>(wparam), bar);
        return position;
    case PBM_DELTAPOS:
        bar.position = clamped(static_cast<std::int64_t>(position) + static_cast<std::int32_t>(wparam), bar);
        return position;
    case PBM_SETSTEP: {
        const std::int32_t previous = bar.step;
        bar.step = static_cast<std::int32_t>(wparam);
        return previous;
    }
    case PBM_STEPIT:
        ++bar.steps_taken;
        bar.position = wrapped(static_cast<std::int64_t>(position) + bar.step, bar);
        return position;
    case PBM_GETPOS:
        return position;
    default:
        handled = false;
        return 0;
    }
}

LRESULT trackbar_procedure(WindowRecord& window, UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
    ControlState& state = window.control;
    const auto clamp_position = [&state] {
        state.position = std::min(std::max(state.position, state.range_min), state.range_max);
    };
    handled = true;
    switch (message) {
    case TBM_GETPOS:
        return state.position;
    case TBM_GETRANGEMIN:
        return state.range_min;
    case TBM_GETRANGEMAX:
        return state.range_max;
    case TBM_SETPOS: {
        // The slider repaints only when its thumb moves.
        const std::int32_t before = state.position;
        state.position = static_cast<std::int32_t>(lparam);
        clamp_position();
        window.needs_paint = window.needs_paint || (wparam != 0 && state.position != before);
        return 0;
    }
    case TBM_SETRANGE:
        // Signed 16-bit bounds: the minimum in the low word, the maximum in the high word.
        state.range_min = static_cast<std::int16_t>(LOWORD(lparam));
        state.range_max = static_cast<std::int16_t>(HIWORD(lparam));
        clamp_position();
        window.needs_paint = window.needs_paint || wparam != 0;
        return 0;
    case TBM_SETRANGEMIN:
        state.range_min = static_cast<std::int32_t>(lparam);
        clamp_position();
        window.needs_paint = window.needs_paint || wparam != 0;
        return 0;
    case TBM_SETRANGEMAX:
        state.range_max = static_cast<std::int32_t>(lparam);
        clamp_position();
        window.needs_paint = window.needs_paint || wparam != 0;
        return 0;
    case TBM_SETTICFREQ:
        state.tick_frequency = static_cast<std::int32_t>(wparam);
        window.needs_paint = true;
        return 0;
    case TBM_SETPAGESIZE: {
        const std::int32_t previous = state.page_size;
        state.page_size = static_cast<std::int32_t>(lparam);
        return previous;
    }
    case TBM_GETPAGESIZE:
        return state.page_size;
    default:
        handled = false;
        return 0;
    }
}

}  // namespace winsvc

namespace winctl {

std::optional<ProgressState> progress_state(HWND bar) {
    std::lock_guard lock(winsvc::window_lock());
    const winsvc::WindowRecord* window = winsvc::any_window(bar);
    if (window == nullptr || window->class_procedure != winsvc::progress_bar_procedure) {
        return std::nullopt;
    }
    const winsvc::ProgressBar& state = window->progress;
    return ProgressState{state.low, state.high, state.step, state.position, state.steps_taken};
}

}  // namespace winctl
