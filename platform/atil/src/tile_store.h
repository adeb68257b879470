// Tile_Store: the pixels of one image, held in tiles of 256 rows of 1 KiB
// (256 pixels of 32 bits, 1024 of 8 bits, 8192 of 1 bit). A tile is absent
// until its first write and reads as the background value meanwhile; once
// written it is resident (its pixels in memory), and when the resident tiles
// would pass the store's budget the least recently used ones are packed
// (compressed) or, when they hold only the background value, dropped. Rows
// inside a tile are in the image's row format: 1-bit pixels packed most
// significant bit first, 8-bit pixels one byte each, 32-bit pixels four bytes
// each, low byte first. Callers check positions against the image before they
// call. STORE.md describes the states, the budget and the costs.
#pragma once

#include <atil/image_context.h>
#include <atil/tile_shape.h>
#include <atil_control.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tile_codec.h"

static_assert(std::endian::native == std::endian::little, "32-bit pixels are stored low byte first");

namespace Atil::detail {

// A tile of 2^column_shift pixels by 2^row_shift rows.
struct Tile_Geometry {
    std::int32_t column_shift;
    std::int32_t row_shift;

    // The store's geometry for pixels of `bits` (1, 8 or 32).
    static Tile_Geometry for_bits(std::int32_t bits) noexcept {
        return Tile_Geometry{tile_shape::column_shift(bits), tile_shape::rows_shift};
    }
};

// What a write context needs to write into resident tiles without calling
// the store: per tile its pixels while it is resident and written since it
// was last unpacked, else null (the store's own table, which it keeps up to
// date), and the tiles across a band.
struct Write_Table {
    std::uint8_t* const* tiles;
    std::size_t tiles_across;
};

// Asked before the memory of a tile is allocated; when it answers true the
// allocation throws std::bad_alloc as if memory had run out. The library's
// test control of memory failure.
using Memory_Fault = bool (*)() noexcept;

class Tile_Store {
public:
    // Bytes of decompressed tiles a store keeps at most unless told otherwise.
    static constexpr std::uint64_t default_budget = std::uint64_t{256} << 20;

    // Bytes a row of `width` pixels of `bits` takes; computed in 64 bits.
    static std::uint64_t row_bytes(std::int32_t width, std::int32_t bits) noexcept;
    // `value` without the bits above the pixel size.
    static std::uint32_t masked(std::uint32_t value, std::int32_t bits) noexcept;
    // Whether the store can hold an image of this size: positive sizes, pixels
    // of 1, 8 or 32 bits, a pixel count a size_t holds, and the tile table
    // with one band of tiles across the image within `budget` bytes.
    static bool storable(std::int32_t width, std::int32_t height, std::int32_t bits, Tile_Geometry geometry,
                         std::uint64_t budget) noexcept;

    // Every pixel `background` until written; no tile exists yet. The size
    // must be one storable() accepts. Throws std::bad_alloc.
    Tile_Store(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t background,
               Tile_Geometry geometry, std::uint64_t budget, Memory_Fault memory_fault = nullptr);
    Tile_Store(const Tile_Store&) = delete;
    Tile_Store& operator=(const Tile_Store&) = delete;
    ~Tile_Store();

    std::int32_t width() const noexcept { return m_width; }
    std::int32_t height() const noexcept { return m_height; }
    std::int32_t bits() const noexcept { return m_bits; }
    std::uint32_t fill_value() const noexcept { return m_fill_value; }

    // The value clear() gives every pixel; nothing is written now.
    void set_fill_value(std::uint32_t value) noexcept { m_fill_value = masked(value, m_bits); }
    // Every pixel to the fill value: all tiles dropped.
    void clear() noexcept;

    // Single pixels inside the image, in the store's own pixel size. A write
    // to a tile that is not resident makes it resident, which may pack other
    // tiles; that work throws std::bad_alloc when memory runs out, and the
    // store is left as it was.
    void put1(std::int32_t x, std::int32_t y, std::uint32_t bit) {
        std::uint8_t* byte =
            writable_tile(tile_index(x, y)) + row_offset(y) + ((static_cast<std::size_t>(x) & m_column_mask) >> 3);
        const auto mask = static_cast<std::uint8_t>(0x80u >> (static_cast<std::uint32_t>(x) & 7u));
        *byte = static_cast<std::uint8_t>(bit != 0 ? *byte | mask : *byte & ~mask);
    }
    void put8(std::int32_t x, std::int32_t y, std::uint8_t value) {
        writable_tile(tile_index(x, y))[row_offset(y) + (static_cast<std::size_t>(x) & m_column_mask)] = value;
    }
    void put32(std::int32_t x, std::int32_t y, std::uint32_t value) {
        std::memcpy(
            writable_tile(tile_index(x, y)) + row_offset(y) + ((static_cast<std::size_t>(x) & m_column_mask) << 2),
            &value, sizeof value);
    }
    // `count` pixels of row y from column x on, taken from pixel `from` on of
    // `data` in the row format (pixel 0 is bit 7 of data[0] for 1-bit pixels);
    // the run lies inside the image. The run is written a tile at a time,
    // and the pixels of each tile are added to `written` once they are in
    // it: when a tile cannot be made (std::bad_alloc), the tiles before it
    // hold their pixels and `written` counts them, and the rest of the run
    // is not written.
    void put_run(std::int32_t y, std::int32_t x, std::int64_t count, const std::uint8_t* data, std::int64_t from,
                 unsigned long long& written);

    // The pixel at (x, y), inside the image.
    std::uint32_t get(std::int32_t x, std::int32_t y);
    // `count` pixels of row y from column x on, into `out` in the row format
    // (1-bit rows end with clear bits), at most `room` bytes of it; the run
    // lies inside the image.
    void read_row(std::int32_t y, std::int32_t x, std::int32_t count, std::uint8_t* out, std::size_t room);
    // Told by a reader going down the image that it has read row y of the
    // columns from x on: on the last row of a band of tiles, the band's
    // tiles that were only unpacked for reading are dropped, and the others
    // are made the first to be packed when room is needed.
    void read_past(std::int32_t y, std::int32_t x, std::int32_t count) noexcept;

    atilctl::Store_Facts facts() const noexcept;

    // The table single-pixel writes may go through while the store lives;
    // for the geometry of for_bits(bits()) (a write context's fast path
    // computes places with that geometry's constants).
    Write_Table write_table() const noexcept { return Write_Table{m_writable.data(), m_tiles_across}; }
    // The last tile of a write context, emptied whenever the entry of the
    // tile it names is cleared, until unwatched. Watching throws
    // std::bad_alloc.
    void watch(Last_Tile& last) { m_watched.push_back(&last); }
    void unwatch(const Last_Tile& last) noexcept { std::erase(m_watched, &last); }

private:
    struct Tile {
        // Resident pixels; null when the tile is not resident.
        std::unique_ptr<std::uint8_t[]> pixels;
        // Compressed pixels; present when the tile is packed, and beside
        // resident pixels that were only read since they were unpacked.
        Packed_Tile packed;
        // Position in m_resident while resident.
        std::size_t resident_at = 0;
        // Read since the clock hand last passed it.
        bool referenced = false;
    };

    std::size_t tile_index(std::int32_t x, std::int32_t y) const noexcept {
        return (static_cast<std::size_t>(y) >> m_geometry.row_shift) * m_tiles_across +
               (static_cast<std::size_t>(x) >> m_geometry.column_shift);
    }
    std::size_t row_offset(std::int32_t y) const noexcept {
        return (static_cast<std::size_t>(y) & m_row_mask) << m_tile_row_shift;
    }
    std::size_t pixel_offset(std::int32_t x) const noexcept {
        const std::size_t column = static_cast<std::size_t>(x) & m_column_mask;
        return m_bits == 1 ? column >> 3 : column * static_cast<std::size_t>(m_bits / 8);
    }
    // The tile's entry cleared, and every watched last tile naming it
    // emptied.
    void clear_writable(std::size_t index) noexcept {
        m_writable[index] = nullptr;
        for (Last_Tile* last : m_watched) {
            if (last->index == index) {
                *last = Last_Tile{};
            }
        }
    }
    std::uint8_t* writable_tile(std::size_t index) {
        std::uint8_t* pixels = m_writable[index];
        if (pixels == nullptr) [[unlikely]] {
            pixels = make_writable(index);
        }
        return pixels;
    }

    // The tile's pixels for writing: made or unpacked when not resident, its
    // compressed copy dropped.
    std::uint8_t* make_writable(std::size_t index);
    // The tile's pixels for reading; null when the tile is absent.
    const std::uint8_t* readable_tile(std::size_t index);
    // A tile's worth of memory for a tile about to become resident, taken
    // from a tile the clock evicts when the resident tiles fill the budget.
    std::unique_ptr<std::uint8_t[]> take_room();
    // Packs or drops the least recently used resident tile and hands back its
    // memory.
    std::unique_ptr<std::uint8_t[]> evict_one();
    void make_resident(std::size_t index, std::unique_ptr<std::uint8_t[]> pixels);
    std::unique_ptr<std::uint8_t[]> leave_residence(std::size_t index) noexcept;
    Tile_Codec& codec();
    // Bytes of tile memory held: resident tiles and spare memory.
    std::uint64_t held_bytes() const noexcept {
        return (m_resident.size() + m_spare.size()) * std::uint64_t{m_tile_bytes};
    }
    void fill_with_background(std::uint8_t* pixels) const noexcept;
    bool only_background(const std::uint8_t* pixels) const noexcept;
    void drop_packed(Tile& tile) noexcept;

    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_bits;
    std::uint32_t m_fill_value;
    // The value of every pixel of an absent tile: the fill value of the last
    // clear.
    std::uint32_t m_background;
    Tile_Geometry m_geometry;
    std::size_t m_column_mask;
    std::size_t m_row_mask;
    std::int32_t m_tile_row_shift;  // log2 of a tile row's bytes
    std::size_t m_tile_bytes;
    std::size_t m_tiles_across;
    std::size_t m_tiles_down;
    std::uint64_t m_budget;
    std::size_t m_max_resident;
    Memory_Fault m_memory_fault;

    // Per tile: its pixels while resident and written since its last
    // unpacking, else null. Writes go straight through a non-null entry; the
    // clock hand clears entries to see which tiles are written again.
    std::vector<std::uint8_t*> m_writable;
    std::vector<Tile> m_tiles;
    // The last tiles of the write contexts on this store.
    std::vector<Last_Tile*> m_watched;
    // The resident tiles, in no order; the clock hand walks it.
    std::vector<std::size_t> m_resident;
    // Memory of tiles dropped after reading, for the next tiles to be
    // unpacked; at most one band of it, within the budget with the resident
    // tiles.
    std::vector<std::unique_ptr<std::uint8_t[]>> m_spare;
    std::size_t m_hand = 0;
    std::unique_ptr<Tile_Codec> m_codec;

    std::uint64_t m_packed_bytes = 0;
    std::size_t m_packed_tiles = 0;  // tiles held only packed
    std::uint64_t m_peak_resident_bytes = 0;
    std::int64_t m_tiles_made = 0;
    std::int64_t m_packings = 0;
    std::int64_t m_unpackings = 0;
};

}  // namespace Atil::detail
