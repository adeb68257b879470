// One colour of a palette: the bytes red, green, blue and alpha, in this order
// in memory.
#pragma once

#include <cstdint>

namespace Atil {

struct RgbColor {
    constexpr RgbColor() noexcept = default;
    constexpr RgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) noexcept
        : red(r), green(g), blue(b), alpha(a) {}

    friend constexpr bool operator==(const RgbColor&, const RgbColor&) noexcept = default;

    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;
};
static_assert(sizeof(RgbColor) == 4);

}  // namespace Atil
