// ImageContext: access to the pixels of one image, made by
// Image::createContext and deleted by its caller. Writes take (column, row,
// value); row 0 is the top row. A write is refused, and nothing is written,
// when the context was not made for writing, when the pixel lies outside the
// image, or when the value's size is not the image's pixel size. The context
// keeps the pixels alive: it may outlive its image.
//
// A write into a tile that is resident and written is done here, inline in
// the caller: into the tile the last such write went to, one check against
// that tile's columns and rows inside the image, one store and one count;
// into another tile, one check against the context's limits and one look-up
// in the store's table of written tiles first. Only a write that is refused
// or needs its tile made, unpacked or entered in the table calls into the
// library.
#pragma once

#include <algorithm>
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
// The tile a write context's last inline write went into, while the tile is
// resident and written: its pixels, its entry in the store's table, its
// first column and row, and how many of its columns (for writes of 1, 8 and
// 32 bits, as the context's limits) and rows lie inside the image. No
// columns and rows when there is none. The store forgets it (empties it)
// whenever it clears the tile's table entry, so that it names a tile only
// while the table does.
struct Last_Tile {
    std::uint8_t* pixels = nullptr;
    std::size_t index = 0;
    unsigned long first_column = 0;
    unsigned long first_row = 0;
    unsigned long columns[3] = {};
    unsigned long rows = 0;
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

    // The single-pixel writes are always inlined: left to itself the
    // compiler keeps them out of line for their size, and a call costs more
    // than the write.
    //
    // One pixel of a 1-bit image: set when `bit` is not 0.
    __attribute__((always_inline)) void put1(std::int32_t x, std::int32_t y, std::uint8_t bit) { put<1>(x, y, bit); }
    // One pixel of an 8-bit image.
    __attribute__((always_inline)) void put8(std::int32_t x, std::int32_t y, std::uint8_t value) {
        put<8>(x, y, value);
    }
    // One pixel of a 32-bit image; its bytes are stored low byte first.
    __attribute__((always_inline)) void put32(std::int32_t x, std::int32_t y, std::uint32_t value) {
        put<32>(x, y, value);
    }
    // `count` pixels of row `row` from column `firstColumn` on, given in the
    // image's row format: 1-bit pixels packed most significant bit first
    // (pixel `firstColumn` is bit 7 of data[0]), 8-bit pixels one byte each,
    // 32-bit pixels four bytes each, low byte first. Pixels outside the image
    // are refused one by one; the others are written, a tile at a time. When
    // memory runs out for a tile the run crosses, std::bad_alloc is thrown:
    // the pixels of the tiles before it are written and counted, the rest
    // of the run is not written.
    void putRow(std::int32_t row, std::int32_t firstColumn, std::int32_t count, const std::uint8_t* data);

    Access access() const noexcept { return m_access; }

private:
    friend class Image;
    friend std::int64_t detail::accepted_writes(const detail::Write_Counts& counts) noexcept;
    friend void detail::reset_writes(detail::Write_Counts& counts) noexcept;
    ImageContext(std::shared_ptr<detail::Tile_Store> store, Access access);

    // A single-pixel write of `bits`: into the last tile, or into the tile
    // the table gives, or through the library.
    template <std::int32_t bits>
    __attribute__((always_inline)) void put(std::int32_t x, std::int32_t y, std::uint32_t value) {
        const auto column = static_cast<std::uint32_t>(x);
        const auto row = static_cast<std::uint32_t>(y);
        if (in_last_tile<bits>(column, row)) [[likely]] {
            ++m_accepted[count_at(column, row)];
            store<bits>(m_last.pixels, column, row, value);
            return;
        }
        if (std::uint8_t* const tile = tile_from_table<bits>(column, row); tile != nullptr) [[likely]] {
            ++m_accepted[count_at(column, row)];
            store<bits>(tile, column, row, value);
            return;
        }
        if constexpr (bits == 1) {
            put1_slow(x, y, static_cast<std::uint8_t>(value));
        } else if constexpr (bits == 8) {
            put8_slow(x, y, static_cast<std::uint8_t>(value));
        } else {
            put32_slow(x, y, value);
        }
    }
    // Whether (column, row) lies in the last tile and inside the image, for
    // a write of `bits`. Columns and rows before the tile's first ones wrap
    // around to numbers past its size.
    template <std::int32_t bits>
    bool in_last_tile(std::uint32_t column, std::uint32_t row) const noexcept {
        return column - m_last.first_column < m_last.columns[size_at<bits>()] && row - m_last.first_row < m_last.rows;
    }
    // The tile a write of a pixel of `bits` at (column, row) goes straight
    // into, made the last tile; none when the pixel lies outside what this
    // context may write or its tile is not resident and written, and the
    // write goes to the library. A write leaves its last tile seldom, so
    // this is kept out of the inline writes, which stay small; it is still
    // compiled into the caller, no call into the library.
    template <std::int32_t bits>
    __attribute__((noinline)) std::uint8_t* tile_from_table(std::uint32_t column, std::uint32_t row) noexcept {
        const unsigned long columns = bits == 1 ? m_columns1 : bits == 8 ? m_columns8 : m_columns32;
        if (column >= columns || row >= m_rows) [[unlikely]] {
            return nullptr;
        }
        const std::size_t index = tile_at<bits>(column, row);
        std::uint8_t* const tile = m_tiles[index];
        if (tile != nullptr) [[likely]] {
            remember<bits>(tile, index, column, row, columns);
        }
        return tile;
    }
    // A pixel of `bits` stored at its place in `tile`.
    template <std::int32_t bits>
    static void store(std::uint8_t* tile, std::uint32_t column, std::uint32_t row, std::uint32_t value) noexcept {
        if constexpr (bits == 1) {
            char8_t* const byte = pixel_bytes(tile) + byte_in_tile<1>(column, row);
            const std::uint32_t mask = 0x80u >> (column & 7u);
            // The byte's other bits as they are, this one set or cleared.
            const std::uint32_t ink = value != 0 ? 0xFFu : 0u;
            *byte = static_cast<char8_t>((*byte & ~mask) | (mask & ink));
        } else if constexpr (bits == 8) {
            pixel_bytes(tile)[byte_in_tile<8>(column, row)] = static_cast<char8_t>(value);
        } else {
            // A tile's memory is an array of bytes, which holds 32-bit
            // pixels at their 4-byte places.
            reinterpret_cast<std::uint32_t*>(tile)[pixel_in_tile<32>(column, row)] = value;
        }
    }
    // The written resident tile `tile`, entry `index`, that holds (column,
    // row), as the last tile; `columns` is the context's limit for `bits`.
    template <std::int32_t bits>
    void remember(std::uint8_t* tile, std::size_t index, std::uint32_t column, std::uint32_t row,
                  unsigned long columns) noexcept {
        using namespace detail::tile_shape;
        m_last.pixels = tile;
        m_last.index = index;
        m_last.first_column = column & ~static_cast<unsigned long>(column_mask(bits));
        m_last.first_row = row & ~static_cast<unsigned long>(row_mask);
        const unsigned long tile_columns = 1ul << column_shift(bits);
        const unsigned long tile_rows = 1ul << rows_shift;
        m_last.columns[size_at<bits>()] = std::min(columns - m_last.first_column, tile_columns);
        m_last.rows = std::min(m_rows - m_last.first_row, tile_rows);
    }
    // Which of the last tile's column counts writes of `bits` use.
    template <std::int32_t bits>
    static constexpr std::size_t size_at() noexcept {
        return bits == 1 ? 0 : bits == 8 ? 1 : 2;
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
    // tiles across: a write into the last tile reads no more than the last
    // tile and the count, a write into another resident tile these, the
    // limits below and the count. The limits, the tiles across and the last
    // tile's place and size, the count and 32-bit pixels are each of a type
    // the others are not (unsigned long, unsigned long long and unsigned
    // int, in both widths), so that the compiler knows a write changes
    // neither the limits nor the count but through the count itself, and
    // keeps them in registers across the writes of a block.
    std::uint8_t* const* m_tiles = nullptr;
    unsigned long m_tiles_across = 0;
    // The columns that writes of 1, 8 and 32 bits may reach, and the rows:
    // the image's size for its own pixel size on a context made for writing,
    // no columns otherwise. A write outside the last tile is one check
    // against these.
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
    // Watched by the store on a context made for writing (see Last_Tile).
    detail::Last_Tile m_last;
    detail::Write_Counts* m_counts;
    // Neighbours in the library's list of live contexts.
    ImageContext* m_previous_live = nullptr;
    ImageContext* m_next_live = nullptr;
    std::shared_ptr<detail::Tile_Store> m_store;
    Access m_access;
};

}  // namespace Atil
