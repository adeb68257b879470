// Tile_Codec: packs the pixels of one tile into compressed bytes and back
// (LZ4), with its compression state and a scratch buffer made once for all
// the tiles of a store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Atil::detail {

// The compressed bytes of one tile.
struct Packed_Tile {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;

    explicit operator bool() const noexcept { return bytes != nullptr; }
};

class Tile_Codec {
public:
    // A codec for tiles of `tile_bytes` bytes (at most 1 MiB). Throws
    // std::bad_alloc when its state or scratch buffer cannot be made.
    explicit Tile_Codec(std::size_t tile_bytes);
    Tile_Codec(const Tile_Codec&) = delete;
    Tile_Codec& operator=(const Tile_Codec&) = delete;
    ~Tile_Codec();

    // The tile's pixels packed into a block of their exact compressed size.
    // Throws std::bad_alloc when that block cannot be allocated.
    Packed_Tile pack(const std::uint8_t* pixels);
    // Unpacks a tile this codec packed into `pixels` (tile_bytes bytes).
    void unpack(const Packed_Tile& packed, std::uint8_t* pixels);

private:
    struct State;
    std::size_t m_tile_bytes;
    std::unique_ptr<State> m_state;
    std::unique_ptr<std::uint8_t[]> m_scratch;
    std::size_t m_scratch_bytes;
};

}  // namespace Atil::detail
