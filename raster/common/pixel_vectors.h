// Rows of 32-bit pixels converted four at a time as one 128-bit vector, where
// the processor has integer vectors (the x64 build); the x86 build is made
// for processors without them, and has none of this. Red is the low byte of a
// pixel read as a 32-bit word.
#pragma once

#include <cstdint>
#include <cstring>

namespace raster_pixels {

#if defined(__SSE2__)
inline constexpr std::int32_t vector_lanes = 4;
using Pixel_Vector = std::uint32_t __attribute__((vector_size(vector_lanes * sizeof(std::uint32_t))));

// Red, green and blue (the low three bytes of each lane, the fourth byte 0)
// with pure black and pure white exchanged.
inline Pixel_Vector exchange_black_white(Pixel_Vector rgb) {
    const Pixel_Vector mask = Pixel_Vector{} + 0x00FFFFFFu;
    // A comparison gives all bits set in a lane where it holds.
    const Pixel_Vector flip = reinterpret_cast<Pixel_Vector>((rgb == 0) | (rgb == mask)) & mask;
    return rgb ^ flip;
}

// Converts the first pixels of `from` (`count` 32-bit pixels) into `to`, four
// at a time with `convert` (taking and giving a Pixel_Vector), and returns
// how many it converted: a multiple of four. The caller converts the rest.
template <class Convert>
std::int32_t convert_by_fours(const std::uint8_t* from, std::int32_t count, std::uint8_t* to, Convert convert) {
    std::int32_t i = 0;
    for (; i + vector_lanes <= count; i += vector_lanes) {
        Pixel_Vector pixels;
        std::memcpy(&pixels, from + static_cast<std::size_t>(i) * sizeof(std::uint32_t), sizeof pixels);
        const Pixel_Vector converted = convert(pixels);
        std::memcpy(to + static_cast<std::size_t>(i) * sizeof(std::uint32_t), &converted, sizeof converted);
    }
    return i;
}
#endif

}  // namespace raster_pixels
