// The shape of the tiles an image's pixels are held in (STORE.md): 256 rows of
// 1 KiB (256 KiB) in every pixel size, so that a tile of 32-bit pixels is
// 256 x 256, of 8-bit pixels 1024 x 256 and of 1-bit pixels 8192 x 256. The
// shifts are constants, so that a single-pixel write computes its place with
// shifts and masks only.
#pragma once

#include <cstdint>

namespace Atil::detail::tile_shape {

// log2 of a tile row's bytes and of a tile's rows.
inline constexpr std::int32_t row_bytes_shift = 10;
inline constexpr std::int32_t rows_shift = 8;
inline constexpr std::uint32_t row_mask = (1u << rows_shift) - 1;
// log2 of a tile row's pixels of `bits` (1, 8 or 32).
constexpr std::int32_t column_shift(std::int32_t bits) noexcept {
    return row_bytes_shift + (bits == 1 ? 3 : bits == 8 ? 0 : -2);
}
constexpr std::uint32_t column_mask(std::int32_t bits) noexcept { return (1u << column_shift(bits)) - 1; }

}  // namespace Atil::detail::tile_shape
