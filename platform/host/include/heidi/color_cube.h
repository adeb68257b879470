// HT_Color_Cube: a cube of evenly spaced colours, levels per channel, that a
// palette installs from its first index on. HT_Int_RGB holds one integer per
// channel.
#pragma once

#include <cstdint>

#include "host_export.h"

struct HT_Int_RGB {
    std::int32_t r;
    std::int32_t g;
    std::int32_t b;
};

class HT_EXPORT HT_Color_Cube {
public:
    // levels: colours per channel; gamma: the colour correction the cube is
    // meant for (1.0: none; kept, the levels are spread linearly); first_index:
    // the palette index of the cube's first colour.
    HT_Color_Cube(const HT_Int_RGB& levels, float gamma, std::int32_t first_index);

    void set_levels(const HT_Int_RGB& levels);
    void set_first_index(std::int32_t first_index);

    const HT_Int_RGB& get_levels() const noexcept { return m_levels; }
    float get_gamma() const noexcept { return m_gamma; }
    std::int32_t get_first_index() const noexcept { return m_first_index; }
    // r x g x b; 0 when a level count is not positive.
    std::int32_t get_entry_count() const noexcept { return m_entry_count; }
    // Colour i of the cube as 0xAARRGGBB (opaque), red varying slowest:
    // i = (r * g_levels + g) * b_levels + b, each level k of n giving the
    // component k * 255 / (n - 1) (0 for a single level).
    std::uint32_t get_color(std::int32_t i) const noexcept;

private:
    void count_entries() noexcept;

    HT_Int_RGB m_levels;
    float m_gamma;
    std::int32_t m_first_index;
    std::int32_t m_entry_count = 0;
};
