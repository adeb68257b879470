/*
 * Keeps an image's pixels as fixed-size tiles. Each tile is held unpacked in memory, held
 * compressed, or not held at all, in which case it reads as the background. Writes and reads get
 * tile memory from take_room, which reuses a spare block, evicts a resident tile by a clock sweep,
 * or allocates. An evicted tile that differs from the background is compressed first, while one
 * equal to the background is simply dropped. read_past lets tiles unpacked only for reading give
 * their memory back as spares.
 */
#include "tile_store.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "bit_runs.h"

namespace Atil::detail {

namespace {

std::int32_t log2_of_pixel_bits(std::int32_t bits) noexcept { return bits == 1 ? 0 : bits == 8 ? 3 : 5; }

// The pixel value repeated over 64 bits, as the tile's bytes hold it.
std::uint64_t repeated(std::uint32_t value, std::int32_t bits) noexcept {
    // Example: 8-bit 0xAB gives 0xABABABABABABABAB, and a 32-bit value fills both halves of the
    // word, two pixels to a word.
    switch (bits) {
    case 1:
        return value != 0 ? ~std::uint64_t{0} : 0;
    case 8:
        return std::uint64_t{0x0101010101010101u} * (value & 0xFFu);
    default:
        return std::uint64_t{value} << 32 | value;
    }
}

// `bytes` bytes from `to` on filled with `pattern` (a value repeated()
// gives): by the C library's fill when its bytes are all the same (the usual
// backgrounds, 0 and all bits set), else a word at a time from this local
// copy, which the stores cannot change; a last part shorter than a word
// takes the pattern's first bytes.
void fill_with(std::uint8_t* to, std::size_t bytes, std::uint64_t pattern) noexcept {
    const std::uint64_t first_byte = pattern & 0xFFu;
    if (pattern == first_byte * 0x0101010101010101u) {
        std::memset(to, static_cast<int>(first_byte), bytes);
        return;
    }
    std::size_t at = 0;
    for (; at + sizeof pattern <= bytes; at += sizeof pattern) {
        std::memcpy(to + at, &pattern, sizeof pattern);
    }
    // Example: a 20-byte run of a pattern that is not one byte repeated takes two whole words,
    // then the first 4 bytes of the pattern.
    std::memcpy(to + at, &pattern, bytes - at);
}

}  // namespace

// Example: width 13 gives 2 bytes at 1 bit, 13 bytes at 8 bits and 52 bytes at 32 bits.
std::uint64_t Tile_Store::row_bytes(std::int32_t width, std::int32_t bits) noexcept {
    const auto pixels = static_cast<std::uint64_t>(width < 0 ? 0 : width);
    return bits == 1 ? (pixels + 7) / 8 : pixels * static_cast<std::uint64_t>(bits / 8);
}

std::uint32_t Tile_Store::masked(std::uint32_t value, std::int32_t bits) noexcept {
    return bits >= 32 ? value : value & ((1u << bits) - 1u);
}

// Decides, before anything is allocated, whether a store of this size fits its budget.
bool Tile_Store::storable(std::int32_t width, std::int32_t height, std::int32_t bits, Tile_Geometry geometry,
                          std::uint64_t budget) noexcept {
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 8 && bits != 32)) {
        return false;
    }
    // Below 2^31 each way: the products of this function stay below 2^64.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    // Rounded up: width 300 with column shift 8 gives (300 + 255) >> 8 = 2 tiles.
    const std::uint64_t across =
        (static_cast<std::uint64_t>(width) + (std::uint64_t{1} << geometry.column_shift) - 1) >> geometry.column_shift;
    const std::uint64_t down =
        (static_cast<std::uint64_t>(height) + (std::uint64_t{1} << geometry.row_shift) - 1) >> geometry.row_shift;
    // Example: 256 columns of 32-bit pixels with row shift 6 give 1024 << 6 = 65536 bytes.
    const std::uint64_t tile_bytes = row_bytes(std::int32_t{1} << geometry.column_shift, bits) << geometry.row_shift;
    const std::uint64_t table_bytes = across * down * (sizeof(Tile) + sizeof(std::uint8_t*));
    const std::uint64_t band_bytes = across * tile_bytes;
    // The budget must hold the table and, beyond it, one full band of unpacked tiles. The
    // subtraction runs only after the first test passes, so it cannot wrap.
    return table_bytes <= budget && band_bytes <= budget - table_bytes;
}

// The tile row shift adds log2 of the pixel bits, less 3, to the column shift. For example, 256
// columns (shift 8) of 32-bit pixels give 8 + 5 - 3 = 10, which is 1024-byte rows. m_max_resident
// is the budget in whole tiles, such as 1 MiB / 65536 = 16.
Tile_Store::Tile_Store(std::int32_t width, std::int32_t height, std::int32_t bits, std::uint32_t background,
                       Tile_Geometry geometry, std::uint64_t budget, Memory_Fault memory_fault)
    : m_width(width),
      m_height(height),
      m_bits(bits),
      m_fill_value(masked(background, bits)),
      m_background(m_fill_value),
      m_geometry(geometry),
      m_column_mask((std::size_t{1} << geometry.column_shift) - 1),
      m_row_mask((std::size_t{1} << geometry.row_shift) - 1),
      m_tile_row_shift(geometry.column_shift + log2_of_pixel_bits(bits) - 3),
      m_tile_bytes(std::size_t{1} << (m_tile_row_shift + geometry.row_shift)),
      m_tiles_across(((static_cast<std::size_t>(width) - 1) >> geometry.column_shift) + 1),
      m_tiles_down(((static_cast<std::size_t>(height) - 1) >> geometry.row_shift) + 1),
      m_budget(budget),
      // At least one tile; a budget of more tiles than a size_t counts (2^50
      // bytes in a 32-bit process) holds as many as it counts.
      m_max_resident(static_cast<std::size_t>(
          std::clamp<std::uint64_t>(budget / m_tile_bytes, 1, std::numeric_limits<std::size_t>::max()))),
      m_memory_fault(memory_fault),
      m_writable(m_tiles_across * m_tiles_down, nullptr),
      m_tiles(m_tiles_across * m_tiles_down) {
    // Room for the spare memory of one band of tiles, so that keeping it
    // never allocates.
    m_spare.reserve(std::min(m_tiles_across, m_max_resident));
}

Tile_Store::~Tile_Store() = default;

// Returns every tile to the background. Resident memory and spares are freed, compressed copies
// are dropped, and the clock hand restarts. The background becomes the current fill value.
void Tile_Store::clear() noexcept {
    for (const std::size_t index : m_resident) {
        m_tiles[index].pixels.reset();
        m_tiles[index].referenced = false;
        clear_writable(index);
    }
    m_resident.clear();
    m_spare.clear();
    m_hand = 0;
    if (m_packed_bytes != 0) {
        for (Tile& tile : m_tiles) {
            tile.packed = Packed_Tile{};
        }
    }
    m_packed_bytes = 0;
    m_packed_tiles = 0;
    m_background = m_fill_value;
}

// ------------------------------------------------------------ residence

void Tile_Store::make_resident(std::size_t index, std::unique_ptr<std::uint8_t[]> pixels) {
    Tile& tile = m_tiles[index];
    m_resident.push_back(index);  // the one step that may throw
    tile.pixels = std::move(pixels);
    tile.resident_at = m_resident.size() - 1;
    // A new resident counts as used, so the clock passes over it once before it can be evicted.
    tile.referenced = true;
    m_peak_resident_bytes = std::max(m_peak_resident_bytes, held_bytes());
}

std::unique_ptr<std::uint8_t[]> Tile_Store::leave_residence(std::size_t index) noexcept {
    Tile& tile = m_tiles[index];
    const std::size_t at = tile.resident_at;
    const std::size_t last = m_resident.back();
    // Swap removal: the last resident takes the leaving tile's slot. When the leaving tile is
    // itself the last, both writes touch only that tile.
    m_resident[at] = last;
    m_tiles[last].resident_at = at;
    m_resident.pop_back();
    clear_writable(index);
    tile.referenced = false;
    return std::move(tile.pixels);
}

void Tile_Store::drop_packed(Tile& tile) noexcept {
    m_packed_bytes -= tile.packed.size;
    tile.packed = Packed_Tile{};
}

// Clock sweep from m_hand. A tile that was read or made writable since the hand last passed loses
// those marks and is skipped. The first tile with neither mark leaves residence, and its memory is
// returned. m_resident must not be empty.
std::unique_ptr<std::uint8_t[]> Tile_Store::evict_one() {
    for (;;) {
        if (m_hand >= m_resident.size()) {
            m_hand = 0;
        }
        const std::size_t index = m_resident[m_hand];
        Tile& tile = m_tiles[index];
        if (tile.referenced || m_writable[index] != nullptr) {
            // Used since the hand last passed: a second chance.
            tile.referenced = false;
            clear_writable(index);
            ++m_hand;
            continue;
        }
        if (!tile.packed && !only_background(tile.pixels.get())) {
            // Written since unpacked: its pixels are packed before the memory
            // is reused. A failed packing leaves the tile resident.
            tile.packed = codec().pack(tile.pixels.get());
            m_packed_bytes += tile.packed.size;
            ++m_packings;
        }
        // m_packed_tiles counts tiles held only compressed. A tile that leaves with no copy equals
        // the background and from then on reads as the background.
        if (tile.packed) {
            ++m_packed_tiles;
        }
        return leave_residence(index);
    }
}

// Made on the first packing or unpacking, so a store whose tiles never leave memory holds no
// compression state.
Tile_Codec& Tile_Store::codec() {
    if (!m_codec) {
        m_codec = std::make_unique<Tile_Codec>(m_tile_bytes);
    }
    return *m_codec;
}

// Tile memory in order of cost: a spare block, then an evicted resident once the limit is reached,
// then a new block. The block's old bytes are left as they are; every caller fills or unpacks over
// the whole tile.
std::unique_ptr<std::uint8_t[]> Tile_Store::take_room() {
    if (!m_spare.empty()) {
        std::unique_ptr<std::uint8_t[]> pixels = std::move(m_spare.back());
        m_spare.pop_back();
        return pixels;
    }
    if (m_resident.size() >= m_max_resident && !m_resident.empty()) {
        return evict_one();
    }
    if (m_memory_fault != nullptr && m_memory_fault()) {
        throw std::bad_alloc();
    }
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[m_tile_bytes]);
}

// A writable tile is resident with no compressed copy, and its pointer in m_writable marks it as
// used for the clock.
std::uint8_t* Tile_Store::make_writable(std::size_t index) {
    Tile& tile = m_tiles[index];
    if (!tile.pixels) {
        std::unique_ptr<std::uint8_t[]> pixels = take_room();
        // The counters change only after make_resident, so a throw in take_room, in unpacking or
        // in make_resident leaves them as they were.
        const bool unpacked = static_cast<bool>(tile.packed);
        if (unpacked) {
            codec().unpack(tile.packed, pixels.get());
        } else {
            fill_with_background(pixels.get());
        }
        make_resident(index, std::move(pixels));
        if (unpacked) {
            ++m_unpackings;
            --m_packed_tiles;
        } else {
            ++m_tiles_made;
        }
    }
    // The compressed copy no longer holds what the tile will hold.
    if (tile.packed) {
        drop_packed(tile);
    }
    m_writable[index] = tile.pixels.get();
    return tile.pixels.get();
}

// Null means the tile was never kept and reads as the background. Reading keeps the tile's
// compressed copy, so the tile can later be let go without packing.
const std::uint8_t* Tile_Store::readable_tile(std::size_t index) {
    Tile& tile = m_tiles[index];
    if (tile.pixels) {
        tile.referenced = true;
        return tile.pixels.get();
    }
    if (!tile.packed) {
        return nullptr;
    }
    std::unique_ptr<std::uint8_t[]> pixels = take_room();
    codec().unpack(tile.packed, pixels.get());
    make_resident(index, std::move(pixels));
    ++m_unpackings;
    --m_packed_tiles;
    return tile.pixels.get();
}

void Tile_Store::fill_with_background(std::uint8_t* pixels) const noexcept {
    fill_with(pixels, m_tile_bytes, repeated(m_background, m_bits));
}

bool Tile_Store::only_background(const std::uint8_t* pixels) const noexcept {
    const std::uint64_t pattern = repeated(m_background, m_bits);
    // Compares eight bytes at a time against the repeated background; the first differing word
    // ends the check.
    for (std::size_t at = 0; at < m_tile_bytes; at += sizeof pattern) {
        std::uint64_t word = 0;
        std::memcpy(&word, pixels + at, sizeof word);
        if (word != pattern) {
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------ runs

void Tile_Store::put_run(std::int32_t y, std::int32_t x, std::int64_t count, const std::uint8_t* data,
                         std::int64_t from, unsigned long long& written) {
    // Writes count pixels of row y from column x, taken from data starting at pixel index from,
    // one tile piece at a time. written grows after each piece, so if a tile cannot be made, the
    // pixels already stored are still counted.
    const std::int64_t tile_width = std::int64_t{1} << m_geometry.column_shift;
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t column = x + done;
        // The piece is the rest of the run or the rest of the tile, whichever is shorter. With
        // 256-pixel tiles, column 250 and 20 pixels left, the piece is min(20, 6) = 6.
        const std::int64_t in_tile = std::min(count - done, tile_width - (column & (tile_width - 1)));
        std::uint8_t* row = writable_tile(tile_index(static_cast<std::int32_t>(column), y)) + row_offset(y);
        const auto at = static_cast<std::size_t>(column) & m_column_mask;
        if (m_bits == 1) {
            // 1-bit pieces can start mid-byte on either side, so they are copied by bit position.
            copy_bits(data, static_cast<std::uint64_t>(from + done), row, at, static_cast<std::uint64_t>(in_tile));
        } else {
            const std::size_t pixel_bytes = static_cast<std::size_t>(m_bits / 8);
            std::memcpy(row + at * pixel_bytes, data + static_cast<std::size_t>(from + done) * pixel_bytes,
                        static_cast<std::size_t>(in_tile) * pixel_bytes);
        }
        written += static_cast<unsigned long long>(in_tile);
        done += in_tile;
    }
}

std::uint32_t Tile_Store::get(std::int32_t x, std::int32_t y) {
    const std::uint8_t* pixels = readable_tile(tile_index(x, y));
    // A tile that was never kept gives the background without being made resident.
    if (pixels == nullptr) {
        return m_background;
    }
    const std::uint8_t* at = pixels + row_offset(y) + pixel_offset(x);
    switch (m_bits) {
    case 1:
        return (*at >> (7 - (static_cast<std::uint32_t>(x) & 7u))) & 1u;
    case 8:
        return *at;
    default: {
        std::uint32_t value = 0;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

// Copies count pixels of row y from column x into out, in the row format, one tile piece at a
// time. Pieces of tiles that were never kept are filled with the background.
void Tile_Store::read_row(std::int32_t y, std::int32_t x, std::int32_t count, std::uint8_t* out, std::size_t room) {
    // Example: 13 1-bit pixels need 2 bytes. A count of 0 or less needs none, and nothing is
    // written.
    const std::uint64_t wanted = row_bytes(count, m_bits);
    if (wanted == 0 || room == 0) {
        return;
    }
    if (room < wanted) {
        // A short buffer gets the first bytes of the whole row.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(wanted));
        read_row(y, x, count, row.data(), row.size());
        std::memcpy(out, row.data(), room);
        return;
    }
    const std::int64_t tile_width = std::int64_t{1} << m_geometry.column_shift;
    const std::size_t pixel_bytes = m_bits == 1 ? 0 : static_cast<std::size_t>(m_bits / 8);
    if (m_bits == 1) {
        // The last byte's bits past the run stay clear.
        out[wanted - 1] = 0;
    }
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t column = x + done;
        const std::int64_t in_tile = std::min(std::int64_t{count} - done, tile_width - (column & (tile_width - 1)));
        const std::uint8_t* pixels = readable_tile(tile_index(static_cast<std::int32_t>(column), y));
        const auto at = static_cast<std::size_t>(column) & m_column_mask;
        if (m_bits == 1) {
            if (pixels != nullptr) {
                // The tile's bit offset is the column within the tile. The output's bit offset is
                // done, the number of pixels already copied.
                copy_bits(pixels + row_offset(y), at, out, static_cast<std::uint64_t>(done),
                          static_cast<std::uint64_t>(in_tile));
            } else {
                fill_bits(out, static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(in_tile), m_background);
            }
        } else {
            std::uint8_t* to = out + static_cast<std::size_t>(done) * pixel_bytes;
            const std::size_t bytes = static_cast<std::size_t>(in_tile) * pixel_bytes;
            if (pixels != nullptr) {
                std::memcpy(to, pixels + row_offset(y) + at * pixel_bytes, bytes);
            } else {
                // Pieces are whole pixels, so the word pattern stays aligned to them. An odd count
                // of 32-bit pixels ends on the pattern's first half, which is one full pixel.
                fill_with(to, bytes, repeated(m_background, m_bits));
            }
        }
        done += in_tile;
    }
}

// Acts only on the last row of a band or of the image; with row shift 6, those are rows 63, 127
// and so on. Each resident tile from the run's first to its last is then released if it still has
// its compressed copy. Otherwise only its use marks are cleared, so the clock can take it sooner.
void Tile_Store::read_past(std::int32_t y, std::int32_t x, std::int32_t count) noexcept {
    if ((static_cast<std::size_t>(y) & m_row_mask) != m_row_mask && y != m_height - 1) {
        return;
    }
    const std::size_t first = tile_index(x, y);
    const std::size_t last = tile_index(x + count - 1, y);
    for (std::size_t index = first; index <= last; ++index) {
        Tile& tile = m_tiles[index];
        if (!tile.pixels) {
            continue;
        }
        if (tile.packed) {
            // Unpacked for reading only: the compressed copy holds it all.
            // Its memory is kept for the next band's tiles.
            ++m_packed_tiles;
            std::unique_ptr<std::uint8_t[]> pixels = leave_residence(index);
            // The spare list never grows past the room reserved in the constructor, so this
            // noexcept step never allocates; memory beyond that room is freed.
            if (m_spare.size() < m_spare.capacity()) {
                m_spare.push_back(std::move(pixels));
            }
        } else {
            tile.referenced = false;
            clear_writable(index);
        }
    }
}

atilctl::Store_Facts Tile_Store::facts() const noexcept {
    atilctl::Store_Facts facts;
    facts.tile_width = std::int32_t{1} << m_geometry.column_shift;
    facts.tile_height = std::int32_t{1} << m_geometry.row_shift;
    facts.tile_bytes = m_tile_bytes;
    facts.tiles_across = static_cast<std::int64_t>(m_tiles_across);
    facts.tiles_down = static_cast<std::int64_t>(m_tiles_down);
    facts.budget = m_budget;
    facts.resident_tiles = static_cast<std::int64_t>(m_resident.size());
    facts.packed_tiles = static_cast<std::int64_t>(m_packed_tiles);
    facts.resident_bytes = held_bytes();
    facts.packed_bytes = m_packed_bytes;
    facts.peak_resident_bytes = m_peak_resident_bytes;
    facts.tiles_made = m_tiles_made;
    facts.packings = m_packings;
    facts.unpackings = m_unpackings;
    return facts;
}

}  // namespace Atil::detail
