// The host's plot-progress object: the device asks it whether the user
// cancelled and tells it when output failed. It shows on the terminal how
// far the drawing calls of a page have gone and, at each question while the
// page is sent, the spool-status window's bars; it cancels the plot where the
// plot file's faults say the user does, and at any time once the user
// interrupted the host program (Ctrl-C).
//
// Also here: the lines that --timings prints.
#pragma once

#include <heidi.h>
#include <plotcfg.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "plot_file.h"

namespace cadhost {

// How long the host's calls of one page took, in seconds.
struct Page_Timings {
    double begin_picture = 0;
    double drawing = 0;  // all drawing calls handed to the device
    std::size_t calls = 0;
    double end_picture = 0;
};

// "  timings page <N>: begin_picture <s> s, drawing <s> s (<calls> calls), end_picture <s> s"
void print_page_timings(std::ostream& out, std::int32_t page, const Page_Timings& timings);
// "  timings: peak memory <MB> MB": the process's largest resident size so far.
void print_peak_memory(std::ostream& out);

class Terminal_Progress : public HT_Plot_Progress {
public:
    // `redraw`: the terminal takes carriage returns (one updating line per
    // page); otherwise a line is written at every quarter of the rows.
    Terminal_Progress(std::ostream& out, const plot::Faults& faults, bool redraw);

    std::int32_t answer(std::int32_t what) override;

    // Bracket the drawing calls of a page, and count them as they are done.
    // drawing_ended() ends the line, also after a failed call; it does
    // nothing when no drawing is under way.
    void drawing_started(std::int32_t page, std::size_t calls);
    void call_done(std::size_t done);
    void drawing_ended();
    // Within a long strip, on a terminal: its triangles filled so far, and
    // the seconds it has taken.
    void call_progress(std::int64_t filled, std::int64_t triangles, std::int64_t seconds);
    // Whether lines are redrawn in place (a terminal).
    bool redraws() const { return m_redraw; }

    // Brackets one page's end_picture.
    void page_started(std::int32_t page);
    void page_ended();

    bool cancelled() const { return m_cancelled_pages > 0; }
    std::int32_t cancelled_pages() const { return m_cancelled_pages; }
    std::int32_t output_failures() const { return m_output_failures; }
    // Where the last cancel happened, e.g. "row 100" or "copy 2".
    const std::string& cancel_place() const { return m_cancel_place; }

private:
    struct Bars {
        bool found = false;
        std::int32_t rows = 0, rows_high = 0;
        std::int32_t copies = 0, copies_high = 0;  // copies_high 0: no copies bar
    };
    Bars read_bars() const;
    // Where the copies bar of the page's window stopped, after the last query.
    std::int32_t final_copies_position() const;
    void show(const Bars& bars, bool final_line);
    void show_drawing(bool final_line);
    std::string drawing_line(std::int32_t done_percent) const;
    bool wants_cancel(const Bars& bars);

    std::ostream& m_out;
    plot::Faults m_faults;
    bool m_redraw;

    std::int32_t m_page = 0;
    std::size_t m_calls = 0;  // of the page being drawn
    std::size_t m_calls_done = 0;
    bool m_drawing = false;
    std::int32_t m_last_drawing_shown = -1;  // the calls quarter or percentage last shown
    std::size_t m_widest_drawing_line = 0;   // a redrawn line's characters, to blank what a shorter one leaves
    bool m_sending = false;                  // inside end_picture
    bool m_page_cancelled = false;
    std::int32_t m_copy = 1;  // the copy being sent, as the rows bar shows it
    std::int32_t m_last_rows = 0;
    std::int32_t m_last_shown = -1;  // the rows quarter or percentage last shown
    Bars m_last_bars;

    std::int32_t m_cancelled_pages = 0;
    std::int32_t m_output_failures = 0;
    std::string m_cancel_place;
};

}  // namespace cadhost
