// Image_Store: the pixels of one image, rows top down, each row in the image's
// row format (1-bit pixels packed most significant bit first, 8-bit pixels one
// byte each, 32-bit pixels four bytes each, low byte first). Callers check
// positions with contains() before they read or write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Atil::detail {

class Image_Store {
public:
    // Bytes a row of `width` pixels of `bits` takes; computed in 64 bits.
    static std::uint64_t row_bytes(std::int32_t width, std::int32_t bits) noexcept;
    // Bytes of a whole image; none when the size is not positive, the pixel
    // size is not 1, 8 or 32 bits, or the process cannot address that many.
    static std::optional<std::size_t> image_bytes(std::int32_t width, std::int32_t height, std::int32_t bits) noexcept;
    // `bits` dropped above the pixel size.
    static std::uint32_t masked(std::uint32_t value, std::int32_t bits) noexcept;

    // Every pixel 0 until filled. Throws std::bad_alloc when memory runs out;
    // the size must be one image_bytes accepts.
    Image_Store(std::int32_t width, std::int32_t height, std::int32_t bits);

    std::int32_t width() const noexcept { return m_width; }
    std::int32_t height() const noexcept { return m_height; }
    std::int32_t bits() const noexcept { return m_bits; }
    std::uint32_t fill_value() const noexcept { return m_fill_value; }

    bool contains(std::int64_t x, std::int64_t y) const noexcept {
        return x >= 0 && y >= 0 && x < m_width && y < m_height;
    }
    std::uint32_t get(std::int32_t x, std::int32_t y) const noexcept;
    void set(std::int32_t x, std::int32_t y, std::uint32_t value) noexcept;

    void set_fill_value(std::uint32_t value) noexcept { m_fill_value = masked(value, m_bits); }
    // Every pixel to the fill value.
    void fill() noexcept;

private:
    std::uint8_t* row(std::int32_t y) noexcept { return m_bytes.data() + static_cast<std::size_t>(y) * m_row_bytes; }
    const std::uint8_t* row(std::int32_t y) const noexcept {
        return m_bytes.data() + static_cast<std::size_t>(y) * m_row_bytes;
    }

    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_bits;
    std::size_t m_row_bytes;
    std::uint32_t m_fill_value = 0;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace Atil::detail
