// Extents and positions of images, in pixels.
#pragma once

#include <cstdint>

namespace Atil {

// A width and a height.
struct Size {
    constexpr Size() noexcept = default;
    constexpr Size(std::int32_t w, std::int32_t h) noexcept : width(w), height(h) {}

    std::int32_t width = 0;
    std::int32_t height = 0;
};

// A pixel position: column x, row y (row 0 is the top row).
struct Offset {
    constexpr Offset() noexcept = default;
    constexpr Offset(std::int32_t column, std::int32_t row) noexcept : x(column), y(row) {}

    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace Atil
