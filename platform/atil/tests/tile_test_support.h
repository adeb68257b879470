// Support of the tile store's tests: the tile of each pixel size, pages with a
// model of what they should hold, and rows read back through a row source.
#pragma once

#include <atil/data_buffer.h>
#include <atil/row_provider.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "atil_test_fixture.h"

namespace atiltest {

// A tile of each pixel size: 256 rows of 1 KiB.
struct Tile_Shape {
    std::int32_t bits;
    std::int32_t width;   // pixels
    std::int32_t height;  // rows
};
constexpr Tile_Shape tile_of_32_bits{32, 256, 256};
constexpr Tile_Shape tile_of_8_bits{8, 1024, 256};
constexpr Tile_Shape tile_of_1_bit{1, 8192, 256};
constexpr Tile_Shape every_tile_shape[] = {tile_of_32_bits, tile_of_8_bits, tile_of_1_bit};
constexpr std::uint64_t tile_bytes = 256 * 1024;

// A page and, beside it, every pixel it should hold.
class Modelled_Page {
public:
    Modelled_Page(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t fill)
        : m_image(make_image(width, height, bits, fill)),
          m_context(write_context(*m_image)),
          m_width(width),
          m_bits(bits),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

    Atil::Image& image() { return *m_image; }
    Atil::ImageContext& context() { return *m_context; }

    // One pixel through the put of the page's pixel size.
    void put(std::int32_t x, std::int32_t y, std::uint32_t value) { put_through(*m_context, x, y, value); }
    // The same through another write context of the page's image.
    void put_through(Atil::ImageContext& context, std::int32_t x, std::int32_t y, std::uint32_t value) {
        switch (m_bits) {
        case 1:
            context.put1(x, y, static_cast<std::uint8_t>(value));
            value = value != 0 ? 1 : 0;
            break;
        case 8:
            context.put8(x, y, static_cast<std::uint8_t>(value));
            value &= 0xFFu;
            break;
        default:
            context.put32(x, y, value);
            break;
        }
        m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = value;
    }

    std::uint32_t expected(std::int32_t x, std::int32_t y) const {
        return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
    }

private:
    std::unique_ptr<Atil::Image> m_image;
    std::unique_ptr<Atil::ImageContext> m_context;
    std::int32_t m_width;
    std::int32_t m_bits;
    std::vector<std::uint32_t> m_pixels;
};

// Pixel i of a row in the row format of `bits`.
inline std::uint32_t pixel_of_row(const std::uint8_t* row, std::int32_t bits, std::int32_t i) {
    switch (bits) {
    case 1:
        return (row[i / 8] >> (7 - i % 8)) & 1u;
    case 8:
        return row[i];
    default: {
        const std::uint8_t* at = row + static_cast<std::size_t>(i) * 4;
        return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
               static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    }
    }
}

// Reads every row of the page top down and counts the pixels that differ
// from the model (reporting the first few). After each row `each_row` runs.
template <typename Each_Row>
std::int64_t read_back_differences(Modelled_Page& page, Each_Row&& each_row) {
    Atil::Image& image = page.image();
    const std::int32_t bits = atilctl::facts(image).pixel_bits;
    const std::unique_ptr<Atil::RowProviderInterface> rows(image.read(image.size(), Atil::Offset(0, 0)));
    if (!rows) {
        ADD_FAILURE() << "no row source";
        return -1;
    }
    const std::size_t row_bytes = bits == 1 ? (static_cast<std::size_t>(image.size().width) + 7) / 8
                                            : static_cast<std::size_t>(image.size().width) * (bits / 8);
    Atil::DataBuffer buffer(row_bytes);
    std::int64_t differences = 0;
    for (std::int32_t y = 0; y < image.size().height; ++y) {
        rows->getNextRow(buffer);
        for (std::int32_t x = 0; x < image.size().width; ++x) {
            const std::uint32_t got = pixel_of_row(buffer.dataPtr(), bits, x);
            if (got != page.expected(x, y) && ++differences <= 3) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " instead of " << page.expected(x, y);
            }
        }
        each_row();
    }
    return differences;
}

inline std::int64_t read_back_differences(Modelled_Page& page) {
    return read_back_differences(page, [] {});
}

}  // namespace atiltest
