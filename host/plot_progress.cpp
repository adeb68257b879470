#include "plot_progress.h"

#include <win_control.h>

#include <vector>

namespace cadhost {

namespace {

constexpr char16_t progress_bar_class[] = u"msctls_progress32";
constexpr std::int32_t quarters = 4;
constexpr std::int32_t percent = 100;

bool live(const winctl::WindowInfo& window) {
    if (window.destroyed) return false;
    const std::optional<winctl::WindowInfo> parent = winctl::window_info(window.parent);
    return !parent || !parent->destroyed;
}

}  // namespace

Terminal_Progress::Terminal_Progress(std::ostream& out, const plot::Faults& faults, bool redraw)
    : m_out(out), m_faults(faults), m_redraw(redraw) {}

// The bars of the spool-status window now open: a copies bar above the rows
// bar when copies are made, else the rows bar alone.
Terminal_Progress::Bars Terminal_Progress::read_bars() const {
    std::vector<winctl::ProgressState> states;
    for (const winctl::WindowInfo& window : winctl::windows()) {
        if (window.class_name != progress_bar_class || !live(window)) continue;
        if (const auto state = winctl::progress_state(window.handle)) states.push_back(*state);
    }
    Bars bars;
    if (states.empty()) return bars;
    bars.found = true;
    const winctl::ProgressState& rows = states.back();
    bars.rows = rows.position;
    bars.rows_high = rows.high;
    if (states.size() >= 2) {
        const winctl::ProgressState& copies = states[states.size() - 2];
        bars.copies = copies.position;
        bars.copies_high = copies.high;
    }
    return bars;
}

void Terminal_Progress::show(const Bars& bars, bool final_line) {
    const std::int32_t rows_percent = bars.rows_high > 0 ? bars.rows * percent / bars.rows_high : percent;
    const std::int32_t mark = m_copy * (percent + 1) + (m_redraw ? rows_percent : rows_percent * quarters / percent);
    if (mark == m_last_shown && !(final_line && m_redraw)) return;
    m_last_shown = mark;
    if (m_redraw) m_out << '\r';
    m_out << "  page " << m_page << ", copy " << m_copy << ": rows " << bars.rows << " of " << bars.rows_high << " ("
          << rows_percent << "%)";
    if (bars.copies_high > 0) m_out << ", all copies " << bars.copies * percent / bars.copies_high << "%";
    m_out << (m_redraw && !final_line ? "   " : "\n") << std::flush;
}

bool Terminal_Progress::wants_cancel(const Bars& bars) {
    if (m_page_cancelled) return true;
    if (m_faults.cancel_at_row && m_copy == 1 && bars.rows >= *m_faults.cancel_at_row + 1) {
        m_cancel_place = "row " + std::to_string(*m_faults.cancel_at_row);
    } else if (m_faults.cancel_in_copy && m_copy >= *m_faults.cancel_in_copy) {
        m_cancel_place = "copy " + std::to_string(*m_faults.cancel_in_copy);
    } else {
        return false;
    }
    m_page_cancelled = true;
    return true;
}

std::int32_t Terminal_Progress::query(std::int32_t what) {
    if (what == query_output_failed) {
        ++m_output_failures;
        return 0;
    }
    if (what != query_cancelled || !m_sending) return 0;
    const Bars bars = read_bars();
    if (!bars.found) return m_page_cancelled ? 1 : 0;
    // The rows bar starts again for each copy re-sent.
    if (bars.rows < m_last_rows) ++m_copy;
    m_last_rows = bars.rows;
    m_last_bars = bars;
    show(bars, false);
    return wants_cancel(bars) ? 1 : 0;
}

void Terminal_Progress::page_started(std::int32_t page) {
    m_page = page;
    m_sending = true;
    m_page_cancelled = false;
    m_copy = 1;
    m_last_rows = 0;
    m_last_shown = -1;
    m_last_bars = Bars{};
}

void Terminal_Progress::page_ended() {
    m_sending = false;
    if (m_last_bars.found) show(m_last_bars, true);
    if (m_page_cancelled) ++m_cancelled_pages;
}

}  // namespace cadhost
