// ImageContext: access to the pixels of one image, made by
// Image::createContext and deleted by its caller. Writes take (column, row,
// value); row 0 is the top row. A write is refused, and nothing is written,
// when the context was not made for writing, when the pixel lies outside the
// image, or when the value's size is not the image's pixel size. The context
// keeps the pixels alive: it may outlive its image.
//
// A write into a tile that is resident and written is done here, inline in
// the caller: one check against the context's limits, one look-up in the
// store's table of written tiles, one store and one count. Only a write that
// is refused or needs its tile made, unpacked or entered in the table calls
// into the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "atil_export.h"
#include "tile_shape.h"

namespace Atil {

class ImageContext;

namespace detail {
class Tile_Store;

// Pixels written and refused through contexts since the last reset, kept by
// the library. A context counts the pixels it writes itself and hands them
// on when it is deleted; until then they are read from the live contexts,
// which the library keeps in a list.
struct Write_Counts {
    std::int64_t accepted = 0;  // by contexts since deleted
    std::int64_t refused = 0;
    ImageContext* live = nullptr;
};
// Accepted writes: the deleted contexts' and the live ones'.
std::int64_t accepted_writes(const Write_Counts& counts) noexcept;
// Every count back to 0, the live contexts' too.
void reset_writes(Write_Counts& counts) noexcept;
}  // namespace detail

class ATIL_EXPORT ImageContext {
public:
    enum Access : std::int32_t {
        kRead = 0,
        kWrite = 1,
        kReadWrite = 2,
    };

    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;
    ~ImageContext();

    // One pixel of a 1-bit image: set when `bit` is not 0.
    void put1(std::int32_t x, std::int32_t y, std::uint8_t bit) {
        const auto column = static_cast<std::uint32_t>(x);
        const auto row = static_cast<std::uint32_t>(y);
        if (std::uint8_t* const tile = tile_for_write<1>(column, row); tile != nullptr) [[likely]] {
            char8_t* const byte = pixel_bytes(tile) + byte_in_tile<1>(column, row);
            const std::uint32_t mask = 0x80u >> (column & 7u);
            // The byte's other bits as they are, this one set or cleared.
            const std::uint32_t ink = bit != 0 ? 0xFFu : 0u;
            *byte = static_cast<char8_t>((*byte & ~mask) | (mask & ink));
            return;
        }
        put1_slow(x, y, bit);
    }
    // One pixel of an 8-bit image.
    void put8(std::int32_t x, std::int32_t y, std::uint8_t value) {
        const auto column = static_cast<std::uint32_t>(x);
        const auto row = static_cast<std::uint32_t>(y);
        if (std::uint8_t* const tile = tile_for_write<8>(column, row); tile != nullptr) [[likely]] {
            pixel_bytes(tile)[byte_in_tile<8>(column, row)] = static_cast<char8_t>(value);
            return;
        }
        put8_slow(x, y, value);
    }
    // One pixel of a 32-bit image; its bytes are stored low byte first.
    void put32(std::int32_t x, std::int32_t y, std::uint32_t value) {
        const auto column = static_cast<std::uint32_t>(x);
        const auto row = static_cast<std::uint32_t>(y);
        if (std::uint8_t* const tile = tile_for_write<32>(column, row); tile != nullptr) [[likely]] {
            // A tile's memory is an array of bytes, which holds 32-bit
            // pixels at their 4-byte places.
            reinterpret_cast<std::uint32_t*>(tile)[pixel_in_tile<32>(column, row)] = value;
            return;
        }
        put32_slow(x, y, value);
    }
    // `count` pixels of row `row` from column `firstColumn` on, given in the
    // image's row format: 1-bit pixels packed most significant bit first
    // (pixel `firstColumn` is bit 7 of data[0]), 8-bit pixels one byte each,
    // 32-bit pixels four bytes each, low byte first. Pixels outside the image
    // are refused one by one; the others are written.
    void putRow(std::int32_t row, std::int32_t firstColumn, std::int32_t count, const std::uint8_t* data);

    Access access() const noexcept { return m_access; }

private:
    friend class Image;
    friend std::int64_t detail::accepted_writes(const detail::Write_Counts& counts) noexcept;
    friend void detail::reset_writes(detail::Write_Counts& counts) noexcept;
    ImageContext(std::shared_ptr<detail::Tile_Store> store, Access access);

    // The tile a write of a pixel of `bits` at (column, row) goes straight
    // into, the write counted; none when the pixel lies outside what this
    // context may write or its tile is not resident and written, and the
    // write goes to the library.
    template <std::int32_t bits>
    std::uint8_t* tile_for_write(std::uint32_t column, std::uint32_t row) noexcept {
        const unsigned long columns = bits == 1 ? m_columns1 : bits == 8 ? m_columns8 : m_columns32;
        if (column >= columns || row >= m_rows) [[unlikely]] {
            return nullptr;
        }
        std::uint8_t* const tile = m_tiles[tile_at<bits>(column, row)];
        if (tile != nullptr) [[likely]] {
            ++m_accepted[count_at(column, row)];
        }
        return tile;
    }
    // The entry of the tile that holds (column, row), for pixels of `bits`.
    template <std::int32_t bits>
    std::size_t tile_at(std::uint32_t column, std::uint32_t row) const noexcept {
        return static_cast<std::size_t>((row >> detail::tile_shape::rows_shift) * m_tiles_across +
                                        (column >> detail::tile_shape::column_shift(bits)));
    }
    // The count a write at (column, row) goes to: one of 16, (column + 4 x
    // row) modulo 16, which differs for every pixel of a 4 x 4 block and of
    // a run of 16 in a row. Writes to nearby pixels then go to counts of
    // their own, so that each increment need not wait for the one before it.
    static std::size_t count_at(std::uint32_t column, std::uint32_t row) noexcept {
        return static_cast<std::size_t>((column + (row << 2)) & 15u);
    }
    // A tile's bytes as the 1-bit and 8-bit writes store them: as char8_t,
    // which unlike unsigned char cannot be any other object, so that the
    // compiler knows a pixel stored changes none of the context's members and
    // need not load them again for the next write. Every other reader and
    // writer of tiles (rows, packing, the band reader) goes through unsigned
    // char, which sees these stores.
    static char8_t* pixel_bytes(std::uint8_t* tile) noexcept { return reinterpret_cast<char8_t*>(tile); }
    // The place of pixel (column, row) in its tile, counted in pixels of
    // `bits`, and the byte that holds it.
    template <std::int32_t bits>
    static std::size_t pixel_in_tile(std::uint32_t column, std::uint32_t row) noexcept {
        using namespace detail::tile_shape;
        return (static_cast<std::size_t>(row & row_mask) << column_shift(bits)) | (column & column_mask(bits));
    }
    template <std::int32_t bits>
    static std::size_t byte_in_tile(std::uint32_t column, std::uint32_t row) noexcept {
        return bits == 1 ? pixel_in_tile<1>(column, row) >> 3 : pixel_in_tile<bits>(column, row);
    }

    // The single-pixel writes that do not go straight into a resident tile:
    // refused ones, and the first write to a tile since it became resident.
    // Kept out of line and cold, so that the inline writes stay small.
    __attribute__((noinline, cold)) void put1_slow(std::int32_t x, std::int32_t y, std::uint8_t bit);
    __attribute__((noinline, cold)) void put8_slow(std::int32_t x, std::int32_t y, std::uint8_t value);
    __attribute__((noinline, cold)) void put32_slow(std::int32_t x, std::int32_t y, std::uint32_t value);

    // The store's table of written resident tiles (see Tile_Store) and its
    // tiles across: a write into a resident tile reads no more than these,
    // the limits below and the count. The limits and the tiles across, the
    // count and 32-bit pixels are each of a type the others are not
    // (unsigned long, unsigned long long and unsigned int, in both widths),
    // so that the compiler knows a write changes neither the limits nor the
    // count but through the count itself, and keeps them in registers
    // across the writes of a block.
    std::uint8_t* const* m_tiles = nullptr;
    unsigned long m_tiles_across = 0;
    // The columns that writes of 1, 8 and 32 bits may reach, and the rows:
    // the image's size for its own pixel size on a context made for writing,
    // no columns otherwise. A single-pixel write is one check against these.
    unsigned long m_columns1 = 0;
    unsigned long m_columns8 = 0;
    unsigned long m_columns32 = 0;
    unsigned long m_rows = 0;
    // Pixels this context wrote since it was made or the counts were reset,
    // in 16 counts (see count_at); the writes that are not inline count in
    // the first.
    static constexpr std::size_t write_counts = 16;
    unsigned long long m_accepted[write_counts] = {};
    // The sum of the 16 counts.
    unsigned long long accepted() const noexcept;
    detail::Write_Counts* m_counts;
    // Neighbours in the library's list of live contexts.
    ImageContext* m_previous_live = nullptr;
    ImageContext* m_next_live = nullptr;
    std::shared_ptr<detail::Tile_Store> m_store;
    Access m_access;
};

}  // namespace Atil
