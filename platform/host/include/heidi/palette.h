// HT_Palette: the host palette of 256 colours, each 0xAARRGGBB (blue in the
// low byte). Copies share their entries until one of them is written: writing
// an entry first makes the palette's data private, then stamps the change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "color_cube.h"
#include "host_export.h"
#include "object.h"

class HT_EXPORT HT_Palette : public HT_Counted {
public:
    static constexpr std::int32_t entry_count = 256;

    HT_Palette();
    HT_Palette(const HT_Palette& other);
    HT_Palette& operator=(const HT_Palette& other);
    ~HT_Palette() override;

    // Sets entry index (0-255) to colour; other indexes are ignored.
    void set_entry(std::int32_t index, std::uint32_t color);
    // Entry index; 0 outside 0-255.
    std::uint32_t get_entry(std::int32_t index) const noexcept;
    // Writes the cube's colours from its first index on. False, with the
    // palette unchanged, when the cube is empty or does not fit the palette.
    bool install(const HT_Color_Cube& cube);
    // Rises with every change of the entries.
    std::uint32_t get_change_stamp() const noexcept { return m_change_stamp; }

private:
    using Entries = std::array<std::uint32_t, entry_count>;
    Entries& writable_entries();

    std::shared_ptr<Entries> m_entries;
    std::uint32_t m_change_stamp = 0;
    HT_Live_Count m_live_count{"HT_Palette"};
};
