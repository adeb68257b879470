// ImageContext: access to the pixels of one image, made by
// Image::createContext and deleted by its caller. Writes take (column, row,
// value); row 0 is the top row. A write is refused, and nothing is written,
// when the context was not made for writing, when the pixel lies outside the
// image, or when the value's size is not the image's pixel size. The context
// keeps the pixels alive: it may outlive its image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "atil_export.h"

namespace Atil {

namespace detail {
class Tile_Store;
struct Write_Counts;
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
    void put1(std::int32_t x, std::int32_t y, std::uint8_t bit);
    // One pixel of an 8-bit image.
    void put8(std::int32_t x, std::int32_t y, std::uint8_t value);
    // One pixel of a 32-bit image; its bytes are stored low byte first.
    void put32(std::int32_t x, std::int32_t y, std::uint32_t value);
    // `count` pixels of row `row` from column `firstColumn` on, given in the
    // image's row format: 1-bit pixels packed most significant bit first
    // (pixel `firstColumn` is bit 7 of data[0]), 8-bit pixels one byte each,
    // 32-bit pixels four bytes each, low byte first. Pixels outside the image
    // are refused one by one; the others are written.
    void putRow(std::int32_t row, std::int32_t firstColumn, std::int32_t count, const std::uint8_t* data);

    Access access() const noexcept { return m_access; }

private:
    friend class Image;
    ImageContext(std::shared_ptr<detail::Tile_Store> store, Access access);

    // The single-pixel writes that do not go straight into a resident tile:
    // refused ones, and the first write to a tile since it became resident.
    // Kept out of line so that the writes themselves need no stack frame.
    __attribute__((visibility("hidden"), noinline, cold)) void put1_slow(std::int32_t x, std::int32_t y,
                                                                         std::uint8_t bit);
    __attribute__((visibility("hidden"), noinline, cold)) void put8_slow(std::int32_t x, std::int32_t y,
                                                                         std::uint8_t value);
    __attribute__((visibility("hidden"), noinline, cold)) void put32_slow(std::int32_t x, std::int32_t y,
                                                                          std::uint32_t value);

    // The store's table of written resident tiles (see Tile_Store) and its
    // tiles across: a write into a resident tile reads no more than these
    // and the limits below.
    std::uint8_t* const* m_tiles = nullptr;
    std::size_t m_tiles_across = 0;
    // The columns that writes of 1, 8 and 32 bits may reach, and the rows:
    // the image's size for its own pixel size on a context made for writing,
    // no columns otherwise. A single-pixel write is one check against these.
    std::uint32_t m_columns1 = 0;
    std::uint32_t m_columns8 = 0;
    std::uint32_t m_columns32 = 0;
    std::uint32_t m_rows = 0;
    detail::Write_Counts* m_counts;
    std::shared_ptr<detail::Tile_Store> m_store;
    Access m_access;
};

}  // namespace Atil
