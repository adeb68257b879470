#include "tile_codec.h"

#include <zstd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Atil::detail {

struct Tile_Codec::Contexts {
    struct Free_Compression {
        void operator()(ZSTD_CCtx* context) const noexcept { ZSTD_freeCCtx(context); }
    };
    struct Free_Decompression {
        void operator()(ZSTD_DCtx* context) const noexcept { ZSTD_freeDCtx(context); }
    };
    std::unique_ptr<ZSTD_CCtx, Free_Compression> compression;
    std::unique_ptr<ZSTD_DCtx, Free_Decompression> decompression;
};

namespace {

// A fault in the store's own compressed data: memory of the process is
// damaged, and going on would hand out wrong pixels.
[[noreturn]] void damaged(const char* what) {
    std::fprintf(stderr, "AdImaging: %s\n", what);
    std::abort();
}

}  // namespace

Tile_Codec::Tile_Codec(std::size_t tile_bytes)
    : m_tile_bytes(tile_bytes),
      m_contexts(std::make_unique<Contexts>()),
      m_scratch_bytes(ZSTD_compressBound(tile_bytes)) {
    m_contexts->compression.reset(ZSTD_createCCtx());
    m_contexts->decompression.reset(ZSTD_createDCtx());
    if (!m_contexts->compression || !m_contexts->decompression) {
        throw std::bad_alloc();
    }
    ZSTD_CCtx* compression = m_contexts->compression.get();
    // Frames without checksum or size field: the store knows a tile's size.
    if (ZSTD_isError(ZSTD_CCtx_setParameter(compression, ZSTD_c_compressionLevel, level)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(compression, ZSTD_c_checksumFlag, 0)) ||
        ZSTD_isError(ZSTD_CCtx_setParameter(compression, ZSTD_c_contentSizeFlag, 0))) {
        throw std::bad_alloc();
    }
    m_scratch.reset(new std::uint8_t[m_scratch_bytes]);
}

Tile_Codec::~Tile_Codec() = default;

Packed_Tile Tile_Codec::pack(const std::uint8_t* pixels) {
    const std::size_t size =
        ZSTD_compress2(m_contexts->compression.get(), m_scratch.get(), m_scratch_bytes, pixels, m_tile_bytes);
    if (ZSTD_isError(size)) {
        // Only a failed allocation inside the library makes compression into
        // a buffer of the bound fail.
        throw std::bad_alloc();
    }
    Packed_Tile packed;
    packed.bytes.reset(new std::uint8_t[size]);
    packed.size = size;
    std::memcpy(packed.bytes.get(), m_scratch.get(), size);
    return packed;
}

void Tile_Codec::unpack(const Packed_Tile& packed, std::uint8_t* pixels) {
    const std::size_t size =
        ZSTD_decompressDCtx(m_contexts->decompression.get(), pixels, m_tile_bytes, packed.bytes.get(), packed.size);
    if (ZSTD_isError(size) || size != m_tile_bytes) {
        damaged("a tile's compressed pixels do not unpack to a tile");
    }
}

}  // namespace Atil::detail
