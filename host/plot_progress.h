// The host's plot-progress object: the device asks it whether the user
// cancelled and tells it when output failed. At each question it shows the
// spool-status window's bars on the terminal, and it cancels the plot where
// the plot file's faults say the user does.
#pragma once

#include <heidi.h>
#include <plotcfg.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "plot_file.h"

namespace cadhost {

class Terminal_Progress : public HT_Plot_Progress {
public:
    // `redraw`: the terminal takes carriage returns (one updating line per
    // page); otherwise a line is written at every quarter of the rows.
    Terminal_Progress(std::ostream& out, const plot::Faults& faults, bool redraw);

    std::int32_t query(std::int32_t what) override;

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
    void show(const Bars& bars, bool final_line);
    bool wants_cancel(const Bars& bars);

    std::ostream& m_out;
    plot::Faults m_faults;
    bool m_redraw;

    std::int32_t m_page = 0;
    bool m_sending = false;  // inside end_picture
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
