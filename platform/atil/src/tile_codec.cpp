#include "tile_codec.h"

#include <lz4.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Atil::detail {

struct Tile_Codec::State {
    struct Free_Stream {
        void operator()(LZ4_stream_t* stream) const noexcept { LZ4_freeStream(stream); }
    };
    // Made once; each tile starts a new stream on it with a fast reset,
    // which keeps its hash table instead of clearing it.
    std::unique_ptr<LZ4_stream_t, Free_Stream> stream;
};

namespace {

// A fault in the store's own compressed data: memory of the process is
// damaged, and going on would hand out wrong pixels.
[[noreturn]] void damaged(const char* what) {
    std::fprintf(stderr, "AdImaging: %s\n", what);
    std::abort();
}

// LZ4's default acceleration: its best ratio at its fast speed.
constexpr int acceleration = 1;

}  // namespace

Tile_Codec::Tile_Codec(std::size_t tile_bytes)
    : m_tile_bytes(tile_bytes),
      m_state(std::make_unique<State>()),
      m_scratch_bytes(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(tile_bytes)))) {
    m_state->stream.reset(LZ4_createStream());
    if (!m_state->stream) {
        throw std::bad_alloc();
    }
    m_scratch.reset(new std::uint8_t[m_scratch_bytes]);
}

Tile_Codec::~Tile_Codec() = default;

Packed_Tile Tile_Codec::pack(const std::uint8_t* pixels) {
    LZ4_resetStream_fast(m_state->stream.get());
    const int size = LZ4_compress_fast_continue(
        m_state->stream.get(), reinterpret_cast<const char*>(pixels), reinterpret_cast<char*>(m_scratch.get()),
        static_cast<int>(m_tile_bytes), static_cast<int>(m_scratch_bytes), acceleration);
    if (size <= 0) {
        // Compression into a buffer of the bound cannot fail on a tile.
        damaged("a tile could not be packed");
    }
    Packed_Tile packed;
    packed.bytes.reset(new std::uint8_t[static_cast<std::size_t>(size)]);
    packed.size = static_cast<std::size_t>(size);
    std::memcpy(packed.bytes.get(), m_scratch.get(), packed.size);
    return packed;
}

void Tile_Codec::unpack(const Packed_Tile& packed, std::uint8_t* pixels) {
    const int size =
        LZ4_decompress_safe(reinterpret_cast<const char*>(packed.bytes.get()), reinterpret_cast<char*>(pixels),
                            static_cast<int>(packed.size), static_cast<int>(m_tile_bytes));
    if (size < 0 || static_cast<std::size_t>(size) != m_tile_bytes) {
        damaged("a tile's compressed pixels do not unpack to a tile");
    }
}

}  // namespace Atil::detail
