/*
 * Terminal_Progress is the device's progress object: output-failure queries are counted, and
 * cancel queries are answered by reading the spool-status window's progress bars, printing a line
 * and checking the plot file's faults. Cancel queries reach answer() only between page_started()
 * and page_ended(), which bracket end_picture and reset the per-page state. At other times the
 * cancel word points at the drawing's attention word. The drawing_started(), call_done(),
 * call_progress() and drawing_ended() methods print how far a page's drawing calls have gone, on
 * one redrawn line or at each quarter. Two free functions print the --timings lines.
 */
#include "plot_progress.h"

#include <sys/resource.h>
#include <win_control.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "drawing_watch.h"
#include "interrupt.h"

namespace cadhost {

namespace {

constexpr char16_t progress_bar_class[] = u"msctls_progress32";
// Without redraw a mark is the quarter reached, rows_percent * 4 / 100: 60% gives 2, so a line
// appears only when a new quarter begins.
constexpr std::int32_t quarters = 4;
constexpr std::int32_t percent = 100;
constexpr double bytes_per_megabyte = 1000000.0;
constexpr double bytes_per_maxrss_unit = 1024.0;  // Linux counts the resident size in KiB

// A window whose parent has no info still counts as live; only a destroyed window or a destroyed
// parent excludes it.
bool live(const winctl::WindowInfo& window) {
    if (window.destroyed) return false;
    const std::optional<winctl::WindowInfo> parent = winctl::window_info(window.parent);
    return !parent || !parent->destroyed;
}

}  // namespace

Terminal_Progress::Terminal_Progress(std::ostream& out, const plot::Faults& faults, bool redraw)
    : m_out(out), m_faults(faults), m_redraw(redraw) {
    // Cancel queries while no page is sent are answered 0 until an interrupt
    // comes, which raises the drawing's attention word.
    set_cancel_word(&drawing_attention());
}

// The bars of the spool-status window now open: a copies bar above the rows
// bar when copies are made, else the rows bar alone.
Terminal_Progress::Bars Terminal_Progress::read_bars() const {
    std::vector<winctl::ProgressState> states;
    for (const winctl::WindowInfo& window : winctl::windows()) {
        // Skipping dead windows keeps bars left by earlier pages' destroyed windows out of the
        // reading.
        if (window.class_name != progress_bar_class || !live(window)) continue;
        if (const auto state = winctl::progress_state(window.handle)) states.push_back(*state);
    }
    Bars bars;
    if (states.empty()) return bars;
    bars.found = true;
    // The last two bars in the order windows() lists them are taken: the last is rows, the one
    // before it is copies.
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

std::int32_t Terminal_Progress::final_copies_position() const {
    // If the last query saw no copies bar, 0 is returned and page_ended keeps its copies value.
    if (m_last_bars.copies_high <= 0) return 0;
    // The page's window, destroyed by now, made its copies bar just before
    // its rows bar, and they are the last progress bars made.
    std::vector<winctl::ProgressState> states;
    // Liveness is not checked here because the page's window is already destroyed.
    for (const winctl::WindowInfo& window : winctl::windows()) {
        if (window.class_name != progress_bar_class) continue;
        if (const auto state = winctl::progress_state(window.handle)) states.push_back(*state);
    }
    return states.size() >= 2 ? states[states.size() - 2].position : 0;
}

void Terminal_Progress::show(const Bars& bars, bool final_line) {
    // For example, 150 rows of 600 gives 25; a rows_high of 0 counts as 100%.
    const std::int32_t rows_percent = bars.rows_high > 0 ? bars.rows * percent / bars.rows_high : percent;
    // Multiplying the copy by 101 keeps every copy's marks apart. Copy 2 at 25% gives 227 with
    // redraw, and 2*101+1 = 203 by quarters, so a new copy always prints.
    const std::int32_t mark = m_copy * (percent + 1) + (m_redraw ? rows_percent : rows_percent * quarters / percent);
    // On a terminal the final line is always written, so the open line gets its newline.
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
    // cancel_at_row applies only to the first copy and fires once the bar passes that row: with
    // 100, at 101 rows.
    if (m_faults.cancel_at_row && m_copy == 1 && bars.rows >= *m_faults.cancel_at_row + 1) {
        m_cancel_place = "row " + std::to_string(*m_faults.cancel_at_row);
    } else if (m_faults.cancel_in_copy && m_copy >= *m_faults.cancel_in_copy) {
        m_cancel_place = "copy " + std::to_string(*m_faults.cancel_in_copy);
    } else {
        return false;
    }
    // The decision sticks for the rest of the page, because the next query returns at the first
    // test.
    m_page_cancelled = true;
    return true;
}

std::int32_t Terminal_Progress::answer(std::int32_t what) {
    if (what == query_output_failed) {
        ++m_output_failures;
        return 0;
    }
    if (what != query_cancelled) return 0;
    // The user interrupted the host program: every page ends now.
    if (interrupted()) return 1;
    // Outside end_picture no bars are read, so cancel queries answer 0 unless interrupted.
    if (!m_sending) return 0;
    const Bars bars = read_bars();
    // With no bar on screen the earlier decision for this page stands.
    if (!bars.found) return m_page_cancelled ? 1 : 0;
    // The rows bar starts again for each copy re-sent.
    if (bars.rows < m_last_rows) ++m_copy;
    m_last_rows = bars.rows;
    m_last_bars = bars;
    show(bars, false);
    return wants_cancel(bars) ? 1 : 0;
}

void Terminal_Progress::show_drawing(bool final_line) {
    const auto done_percent =
        static_cast<std::int32_t>(m_calls > 0 ? m_calls_done * static_cast<std::size_t>(percent) / m_calls : percent);
    const std::int32_t mark = m_redraw ? done_percent : done_percent * quarters / percent;
    if (mark == m_last_drawing_shown && !(final_line && m_redraw)) return;
    m_last_drawing_shown = mark;
    if (m_redraw) m_out << '\r';
    const std::string line = drawing_line(done_percent);
    m_out << line;
    // Padding to the widest call_progress line overwrites the tail that line left behind.
    if (line.size() < m_widest_drawing_line) m_out << std::string(m_widest_drawing_line - line.size(), ' ');
    m_out << (m_redraw && !final_line ? "   " : "\n") << std::flush;
}

std::string Terminal_Progress::drawing_line(std::int32_t done_percent) const {
    return "  page " + std::to_string(m_page) + ": drawing calls " + std::to_string(m_calls_done) + " of " +
           std::to_string(m_calls) + " (" + std::to_string(done_percent) + "%)";
}

void Terminal_Progress::call_progress(std::int64_t filled, std::int64_t triangles, std::int64_t seconds) {
    if (!m_redraw || !m_drawing || m_calls == 0) return;
    const auto done_percent = static_cast<std::int32_t>(m_calls_done * static_cast<std::size_t>(percent) / m_calls);
    // The call named is the one under way, one past those done.
    const std::string line = drawing_line(done_percent) + ", call " + std::to_string(m_calls_done + 1) + ": " +
                             std::to_string(filled) + " of " + std::to_string(triangles) + " triangles filled, " +
                             std::to_string(seconds) + " s";
    m_widest_drawing_line = std::max(m_widest_drawing_line, line.size());
    m_out << '\r' << line << "   " << std::flush;
    // The next count of calls is shown whatever it is.
    m_last_drawing_shown = -1;
}

void Terminal_Progress::drawing_started(std::int32_t page, std::size_t calls) {
    m_page = page;
    m_calls = calls;
    m_calls_done = 0;
    m_last_drawing_shown = -1;
    m_widest_drawing_line = 0;
    m_drawing = true;
    // A page with no calls prints no line here, and drawing_ended prints none either.
    if (m_calls > 0) show_drawing(false);
}

void Terminal_Progress::call_done(std::size_t done) {
    m_calls_done = done;
    show_drawing(false);
}

void Terminal_Progress::drawing_ended() {
    if (m_drawing && m_calls > 0) show_drawing(true);
    m_drawing = false;
}

void Terminal_Progress::page_started(std::int32_t page) {
    m_page = page;
    m_sending = true;
    // While the page is sent each cancel query reads the spool window's bars.
    set_cancel_word(nullptr);
    m_page_cancelled = false;
    m_copy = 1;
    // Starting m_last_rows at 0 means the first reading cannot bump the copy count.
    m_last_rows = 0;
    m_last_shown = -1;
    m_last_bars = Bars{};
}

void Terminal_Progress::page_ended() {
    m_sending = false;
    set_cancel_word(&drawing_attention());
    if (m_last_bars.found) {
        // The copies bar takes its last steps once the last chunk has gone,
        // when no query comes any more: the last line says where it stopped.
        if (const std::int32_t copies = final_copies_position(); copies > m_last_bars.copies) {
            m_last_bars.copies = copies;
            // Forgetting the last mark makes show() print the raised copies value.
            m_last_shown = -1;
        }
        show(m_last_bars, true);
    }
    // A page counts once, however many queries it cancelled.
    if (m_page_cancelled) ++m_cancelled_pages;
}

void print_page_timings(std::ostream& out, std::int32_t page, const Page_Timings& timings) {
    char line[256];
    // snprintf cuts a longer line at 255 characters.
    std::snprintf(line, sizeof line,
                  "  timings page %d: begin_picture %.3f s, drawing %.3f s (%zu calls), end_picture %.3f s\n",
                  static_cast<int>(page), timings.begin_picture, timings.drawing, timings.calls, timings.end_picture);
    out << line << std::flush;
}

void print_peak_memory(std::ostream& out) {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    char line[128];
    std::snprintf(line, sizeof line, "  timings: peak memory %.1f MB\n",
                  static_cast<double>(usage.ru_maxrss) * bytes_per_maxrss_unit / bytes_per_megabyte);
    out << line << std::flush;
}

}  // namespace cadhost
