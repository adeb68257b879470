// The host palette.
#include <heidi/palette.h>

#include "../common/host_faults.h"

// Entries are shared between copies and start all zero.
HT_Palette::HT_Palette() : m_entries(std::make_shared<Entries>()) { m_entries->fill(0); }

// Copies share one entry array until one of them writes through writable_entries.
HT_Palette::HT_Palette(const HT_Palette& other) = default;
HT_Palette& HT_Palette::operator=(const HT_Palette& other) = default;
HT_Palette::~HT_Palette() = default;

// An index outside [0, entry_count) is ignored and leaves the change stamp as it is.
void HT_Palette::set_entry(std::int32_t index, std::uint32_t color) {
    if (index < 0 || index >= entry_count) {
        return;
    }
    writable_entries()[static_cast<std::size_t>(index)] = color;
    ++m_change_stamp;
}

std::uint32_t HT_Palette::get_entry(std::int32_t index) const noexcept {
    return index < 0 || index >= entry_count ? 0u : (*m_entries)[static_cast<std::size_t>(index)];
}

// An armed "HT_Palette::install" fault fails before any check or write.
bool HT_Palette::install(const HT_Color_Cube& cube) {
    if (hostctl::detail::fault_fires("HT_Palette::install")) {
        return false;
    }
    const std::int32_t first = cube.get_first_index();
    const std::int32_t count = cube.get_entry_count();
    // This tests first + count <= entry_count without the sum. With 256 entries and count 16,
    // first 241 fails because 241 > 240.
    if (count <= 0 || first < 0 || first > entry_count - count) {
        return false;
    }
    Entries& entries = writable_entries();
    for (std::int32_t i = 0; i < count; ++i) {
        entries[static_cast<std::size_t>(first + i)] = cube.get_color(i);
    }
    ++m_change_stamp;
    return true;
}

// Copy on write: while another palette shares the array, this palette takes its own copy first, so
// the others keep their entries.
HT_Palette::Entries& HT_Palette::writable_entries() {
    if (m_entries.use_count() > 1) {
        m_entries = std::make_shared<Entries>(*m_entries);
    }
    return *m_entries;
}
