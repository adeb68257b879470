/*
 * Turns the units sent over all copies of a page into whole-percent bar steps. Each count_unit
 * call returns only the steps not yet shown.
 */
#include "output/copies_progress.h"

#include <algorithm>

Copies_Progress::Copies_Progress(std::int32_t copies, std::int64_t first_units, std::int64_t copy_units)
    : m_copies(copies), m_first_units(std::max<std::int64_t>(first_units, 0)) {
    if (m_copies >= 2) {
        m_steps_made = opening_steps;
        set_copy_units(copy_units);
    }
}

void Copies_Progress::set_copy_units(std::int64_t copy_units) {
    if (m_copies < 2) {
        return;
    }
    m_total = m_first_units + static_cast<std::int64_t>(m_copies - 1) * std::max<std::int64_t>(copy_units, 0);
}

std::int32_t Copies_Progress::count_unit() {
    if (m_copies < 2 || m_total <= 0) {
        return 0;
    }
    // With 3 copies, 100 first units and 50 per copy, the total is 200. Unit 3 reaches 1, which is
    // still the opening step, so 0 is returned; unit 4 reaches 2 and returns 1.
    m_done = std::min(m_done + 1, m_total);
    // Whole percent of the units sent: 100 only once the last one has gone.
    const auto reached = static_cast<std::int32_t>(m_done * bar_steps / m_total);
    if (reached <= m_steps_made) {
        return 0;
    }
    const std::int32_t steps = reached - m_steps_made;
    m_steps_made = reached;
    return steps;
}
