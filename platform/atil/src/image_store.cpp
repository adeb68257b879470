/*
 * Keeps an image's pixels uncompressed in one zeroed byte vector, row after row, and reads or
 * writes single pixels in place by position. Sizes are computed in 64 bits and refused before they
 * could overflow an allocation. get and set do no bounds checks of their own.
 */
#include "image_store.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace Atil::detail {

std::uint64_t Image_Store::row_bytes(std::int32_t width, std::int32_t bits) noexcept {
    const auto pixels = static_cast<std::uint64_t>(width < 0 ? 0 : width);
    // Example: 10 pixels take 2 bytes at 1 bit, 10 bytes at 8 bits and 40 bytes at 32 bits; a
    // negative width counts as 0.
    return bits == 1 ? (pixels + 7) / 8 : pixels * static_cast<std::uint64_t>(bits / 8);
}

std::optional<std::size_t> Image_Store::image_bytes(std::int32_t width, std::int32_t height,
                                                    std::int32_t bits) noexcept {
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 8 && bits != 32)) {
        return std::nullopt;
    }
    // Width and height are below 2^31 and a row below 2^33 bytes, so the
    // product stays below 2^64.
    const std::uint64_t bytes = row_bytes(width, bits) * static_cast<std::uint64_t>(height);
    // A total beyond ptrdiff_t cannot be indexed as one vector, so it is refused.
    if (bytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(bytes);
}

std::uint32_t Image_Store::masked(std::uint32_t value, std::int32_t bits) noexcept {
    // Example: 0x1FF at 8 bits gives 0xFF. At 32 bits the value is kept whole, because shifting 1u
    // by 32 would be undefined.
    return bits >= 32 ? value : value & ((1u << bits) - 1u);
}

// A size that image_bytes refuses gives an empty byte vector.
Image_Store::Image_Store(std::int32_t width, std::int32_t height, std::int32_t bits)
    : m_width(width),
      m_height(height),
      m_bits(bits),
      m_row_bytes(static_cast<std::size_t>(row_bytes(width, bits))),
      m_bytes(image_bytes(width, height, bits).value_or(0)) {}

std::uint32_t Image_Store::get(std::int32_t x, std::int32_t y) const noexcept {
    const std::uint8_t* bytes = row(y);
    switch (m_bits) {
    case 1:
        // Example: pixel 10 is in byte 1, at bit 7 - 2 = 5.
        return (bytes[x / 8] >> (7 - x % 8)) & 1u;
    case 8:
        return bytes[x];
    default: {
        const std::uint8_t* pixel = bytes + static_cast<std::size_t>(x) * 4;
        // Bytes 01 02 03 04 read as 0x04030201 on any host.
        return static_cast<std::uint32_t>(pixel[0]) | static_cast<std::uint32_t>(pixel[1]) << 8 |
               static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[3]) << 24;
    }
    }
}

void Image_Store::set(std::int32_t x, std::int32_t y, std::uint32_t value) noexcept {
    std::uint8_t* bytes = row(y);
    switch (m_bits) {
    case 1: {
        const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
        // Only bit 0 of value counts. Pixel 10 uses mask 0x80 >> 2 = 0x20 in byte 1.
        bytes[x / 8] = static_cast<std::uint8_t>((value & 1u) != 0 ? bytes[x / 8] | mask : bytes[x / 8] & ~mask);
        break;
    }
    case 8:
        bytes[x] = static_cast<std::uint8_t>(value);
        break;
    default: {
        std::uint8_t* pixel = bytes + static_cast<std::size_t>(x) * 4;
        for (int i = 0; i < 4; ++i) {
            pixel[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        break;
    }
    }
}

void Image_Store::fill() noexcept {
    switch (m_bits) {
    case 1:
        // Every 1-bit pixel takes the fill value's bit, so each byte is 0x00 or 0xFF.
        std::fill(m_bytes.begin(), m_bytes.end(), static_cast<std::uint8_t>(m_fill_value != 0 ? 0xFF : 0x00));
        break;
    case 8:
        std::fill(m_bytes.begin(), m_bytes.end(), static_cast<std::uint8_t>(m_fill_value));
        break;
    default:
        for (std::size_t at = 0; at + 4 <= m_bytes.size(); at += 4) {
            for (std::size_t i = 0; i < 4; ++i) {
                m_bytes[at + i] = static_cast<std::uint8_t>(m_fill_value >> (8 * i));
            }
        }
        break;
    }
}

}  // namespace Atil::detail
