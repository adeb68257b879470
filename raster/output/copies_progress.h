// The copies bar's arithmetic: how far the bar stands over all copies of a
// page. The first copy counts its rows as they go to the engine, each copy
// re-sent from the copy file counts its chunks as they go out; the bar shows
// the share of all of them sent, in whole percent, never less than the one
// step it makes when the window opens, and reaches 100 % with the last unit
// of the last copy, never earlier and never beyond.
#pragma once

#include <cstdint>

class Copies_Progress {
public:
    // The steps the bar has made when the window opens (one step at once).
    static constexpr std::int32_t opening_steps = 1;
    // The bar's range: 0 to this.
    static constexpr std::int32_t bar_steps = 100;

    // For `copies` copies of a page whose first copy counts `first_units` and
    // each copy re-sent `copy_units`. With fewer than two copies there is no
    // copies bar and no step is ever asked for.
    Copies_Progress(std::int32_t copies, std::int64_t first_units, std::int64_t copy_units);

    // Sets the units of each copy re-sent, as the copy file holds them, before
    // the first of them is sent.
    void set_copy_units(std::int64_t copy_units);
    // Counts one unit sent and answers how many steps the bar goes forward.
    std::int32_t count_unit();

private:
    std::int32_t m_copies;
    std::int64_t m_first_units;
    std::int64_t m_total = 0;  // the units of all copies
    std::int64_t m_done = 0;   // the units sent so far
    std::int32_t m_steps_made = 0;
};
