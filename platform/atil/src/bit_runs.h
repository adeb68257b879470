// Runs of 1-bit pixels packed most significant bit first: bit b of a run lies
// in byte b / 8, at bit 7 - b % 8.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Atil::detail {

// Copies `count` bits from bit `from_bit` of `from` to bit `to_bit` of `to`;
// the other bits of `to` keep their values. The runs must not overlap.
void copy_bits(const std::uint8_t* from, std::uint64_t from_bit, std::uint8_t* to, std::uint64_t to_bit,
               std::uint64_t count) noexcept;

// Sets `count` bits from bit `to_bit` of `to` to `bit` (0 or 1).
void fill_bits(std::uint8_t* to, std::uint64_t to_bit, std::uint64_t count, std::uint32_t bit) noexcept;

}  // namespace Atil::detail
