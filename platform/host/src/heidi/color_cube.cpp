// The colour cube a palette installs.
#include <heidi/color_cube.h>

#include <cstdint>

namespace {

// Level k of n spread evenly over 0..255.
std::uint32_t component(std::int32_t k, std::int32_t n) {
    // A single level gives 0 and avoids dividing by zero; with n = 3, k = 0, 1, 2 give 0, 127 (1 *
    // 255 / 2), 255.
    return n <= 1 ? 0u : static_cast<std::uint32_t>(k * 255 / (n - 1));
}

}  // namespace

HT_Color_Cube::HT_Color_Cube(const HT_Int_RGB& levels, float gamma, std::int32_t first_index)
    : m_levels(levels), m_gamma(gamma), m_first_index(first_index) {
    // The entry count is derived here and in set_levels, so it always matches the current levels.
    count_entries();
}

void HT_Color_Cube::set_levels(const HT_Int_RGB& levels) {
    m_levels = levels;
    count_entries();
}

void HT_Color_Cube::set_first_index(std::int32_t first_index) { m_first_index = first_index; }

std::uint32_t HT_Color_Cube::get_color(std::int32_t i) const noexcept {
    // Any index outside the cube answers 0; when the levels are unusable the count is 0, so every
    // index does.
    if (i < 0 || i >= m_entry_count) {
        return 0;
    }
    // Blue varies fastest, then green, then red: with levels r=2, g=3, b=4 and i=13, b=1, g=0,
    // r=1, giving 0xFFFF0055.
    const std::int32_t b = i % m_levels.b;
    const std::int32_t g = (i / m_levels.b) % m_levels.g;
    const std::int32_t r = i / (m_levels.b * m_levels.g);
    return 0xFF000000u | (component(r, m_levels.r) << 16) | (component(g, m_levels.g) << 8) | component(b, m_levels.b);
}

void HT_Color_Cube::count_entries() noexcept {
    // Levels above 256 per channel cannot fit any palette; they count as none.
    const bool usable = m_levels.r > 0 && m_levels.g > 0 && m_levels.b > 0 && m_levels.r <= 256 && m_levels.g <= 256 &&
                        m_levels.b <= 256;
    // A channel with no levels, or with more than 256, makes the whole cube empty.
    const std::int64_t count = usable ? static_cast<std::int64_t>(m_levels.r) * m_levels.g * m_levels.b : 0;
    m_entry_count = count > INT32_MAX ? 0 : static_cast<std::int32_t>(count);
}
