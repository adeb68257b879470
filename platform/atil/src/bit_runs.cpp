#include "bit_runs.h"

#include <cstring>

namespace Atil::detail {

namespace {

// The bits of a byte from bit position `first` (0 = most significant) to
// `last`, inclusive.
std::uint8_t span_mask(std::uint32_t first, std::uint32_t last) noexcept {
    return static_cast<std::uint8_t>((0xFFu >> first) & (0xFFu << (7 - last)));
}

void merge(std::uint8_t& to, std::uint8_t bits, std::uint8_t mask) noexcept {
    to = static_cast<std::uint8_t>((to & ~mask) | (bits & mask));
}

// The 8 bits of `from` that start at bit `shift` (0 to 7) of its first byte,
// the second byte read only when the caller needs bits of it.
std::uint8_t byte_at(const std::uint8_t* from, std::uint32_t shift, bool second_byte) noexcept {
    if (shift == 0) {
        return from[0];
    }
    const std::uint32_t high = static_cast<std::uint32_t>(from[0]) << shift;
    const std::uint32_t low = second_byte ? static_cast<std::uint32_t>(from[1]) >> (8 - shift) : 0u;
    return static_cast<std::uint8_t>(high | low);
}

}  // namespace

void copy_bits(const std::uint8_t* from, std::uint64_t from_bit, std::uint8_t* to, std::uint64_t to_bit,
               std::uint64_t count) noexcept {
    if (count == 0) {
        return;
    }
    from += from_bit / 8;
    to += to_bit / 8;
    const auto from_shift = static_cast<std::uint32_t>(from_bit % 8);
    const auto to_shift = static_cast<std::uint32_t>(to_bit % 8);

    if (from_shift == to_shift) {
        // Byte aligned on both sides but for the ends.
        const std::uint64_t end = to_shift + count;
        if (end <= 8) {
            merge(*to, *from, span_mask(to_shift, static_cast<std::uint32_t>(end - 1)));
            return;
        }
        merge(*to, *from, span_mask(to_shift, 7));
        const std::uint64_t whole = (end - 8) / 8;
        std::memcpy(to + 1, from + 1, static_cast<std::size_t>(whole));
        const auto tail = static_cast<std::uint32_t>((end - 8) % 8);
        if (tail != 0) {
            merge(to[1 + whole], from[1 + whole], span_mask(0, tail - 1));
        }
        return;
    }

    // Each destination byte gathers its bits from up to two source bytes.
    std::uint64_t done = 0;
    std::uint32_t at = to_shift;  // first bit of the destination byte to write
    while (done < count) {
        const std::uint64_t room = 8 - at;
        const std::uint64_t take = count - done < room ? count - done : room;
        // Source bits for destination bits at .. at + take - 1, aligned to bit 0.
        const std::uint64_t bit = from_shift + done;
        const std::uint8_t* byte = from + bit / 8;
        const auto shift = static_cast<std::uint32_t>(bit % 8);
        const bool second_byte = shift + take > 8;
        const std::uint8_t bits = byte_at(byte, shift, second_byte);
        merge(*to, static_cast<std::uint8_t>(bits >> at), span_mask(at, static_cast<std::uint32_t>(at + take - 1)));
        done += take;
        at = 0;
        ++to;
    }
}

void fill_bits(std::uint8_t* to, std::uint64_t to_bit, std::uint64_t count, std::uint32_t bit) noexcept {
    if (count == 0) {
        return;
    }
    const std::uint8_t value = bit != 0 ? 0xFF : 0x00;
    to += to_bit / 8;
    const auto shift = static_cast<std::uint32_t>(to_bit % 8);
    const std::uint64_t end = shift + count;
    if (end <= 8) {
        merge(*to, value, span_mask(shift, static_cast<std::uint32_t>(end - 1)));
        return;
    }
    merge(*to, value, span_mask(shift, 7));
    const std::uint64_t whole = (end - 8) / 8;
    std::memset(to + 1, value, static_cast<std::size_t>(whole));
    const auto tail = static_cast<std::uint32_t>((end - 8) % 8);
    if (tail != 0) {
        merge(to[1 + whole], value, span_mask(0, tail - 1));
    }
}

}  // namespace Atil::detail
