// The compression library, chosen by measurement: packing and unpacking
// square tiles of 32-bit pixels of the A0 page of lines (the fill value with
// a few 4-pixel lines), of the store's side (64) and of 256, with LZ4 (the
// store's codec, through a stream reset for each tile as the store does) and,
// when it is there, with zstd at several levels. The first argument is the
// tile's side; the counter bytes_a_tile is the mean compressed size.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstring>
#include <map>
#include <vector>

#include "a0_page.h"
#if ATIL_BENCH_ZSTD
#include <zstd.h>
#endif

namespace {

std::size_t tile_bytes_of(std::int32_t side) { return std::size_t{static_cast<std::size_t>(side)} * side * 4; }

// Eight tiles of the page of lines of `side` pixels, each crossed by lines
// (a horizontal one, a vertical one, or both), from different places of it.
const std::vector<std::vector<std::uint8_t>>& line_tiles(std::int32_t side) {
    static std::map<std::int32_t, std::vector<std::vector<std::uint8_t>>> made_for;
    auto& tiles = made_for[side];
    if (tiles.empty()) {
        const std::size_t tile_bytes = tile_bytes_of(side);
        std::vector<std::uint32_t> page_row_color(atilbench::a0_height, 0);
        std::vector<std::uint32_t> page_column_color(atilbench::a0_width, 0);
        for (std::int32_t k = 0; k < atilbench::lines_each_way; ++k) {
            for (std::int32_t i = 0; i < atilbench::line_width; ++i) {
                page_row_color[atilbench::line_top(k, atilbench::a0_height) + i] = atilbench::line_color(k);
                page_column_color[atilbench::line_left(k, atilbench::a0_width) + i] = atilbench::line_color(k + 1);
            }
        }
        for (std::int32_t t = 0; t < 8; ++t) {
            // The tile of the top of horizontal line 20 t + 3 and of the left
            // column of vertical line 25 t + 2, or of one of them only.
            const std::int32_t top = atilbench::line_top(20 * t + 3, atilbench::a0_height) / side * side;
            const std::int32_t left =
                t % 3 == 2 ? 3 * side : atilbench::line_left(25 * t + 2, atilbench::a0_width) / side * side;
            std::vector<std::uint8_t> tile(tile_bytes);
            for (std::int32_t y = 0; y < side; ++y) {
                for (std::int32_t x = 0; x < side; ++x) {
                    // Vertical lines were drawn last.
                    std::uint32_t value = page_column_color[left + x];
                    if (value == 0) {
                        value = page_row_color[top + y];
                    }
                    std::memcpy(&tile[(std::size_t(y) * side + x) * 4], &value, 4);
                }
            }
            tiles.push_back(std::move(tile));
        }
    }
    return tiles;
}

template <typename Pack, typename Unpack>
void measure(benchmark::State& state, std::int32_t side, bool unpacking, Pack pack, Unpack unpack) {
    const std::size_t tile_bytes = tile_bytes_of(side);
    const auto& tiles = line_tiles(side);
    std::vector<std::vector<char>> packed;
    double bytes = 0;
    for (const auto& tile : tiles) {
        packed.push_back(pack(tile.data()));
        bytes += static_cast<double>(packed.back().size());
    }
    std::vector<std::uint8_t> back(tile_bytes);
    std::size_t i = 0;
    for (auto _ : state) {
        if (unpacking) {
            unpack(packed[i % tiles.size()], back.data());
        } else {
            benchmark::DoNotOptimize(pack(tiles[i % tiles.size()].data()));
        }
        ++i;
    }
    state.counters["bytes_a_tile"] = bytes / static_cast<double>(tiles.size());
    state.counters["ratio"] = static_cast<double>(tile_bytes) * static_cast<double>(tiles.size()) / bytes;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(tile_bytes));
}

void lz4_tiles(benchmark::State& state) {
    const auto side = static_cast<std::int32_t>(state.range(0));
    const std::size_t tile_bytes = tile_bytes_of(side);
    LZ4_stream_t* stream = LZ4_createStream();
    std::vector<char> scratch(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(tile_bytes))));
    measure(
        state, side, state.range(1) != 0,
        [&](const std::uint8_t* tile) {
            LZ4_resetStream_fast(stream);
            const int size =
                LZ4_compress_fast_continue(stream, reinterpret_cast<const char*>(tile), scratch.data(),
                                           static_cast<int>(tile_bytes), static_cast<int>(scratch.size()), 1);
            return std::vector<char>(scratch.data(), scratch.data() + size);
        },
        [&](const std::vector<char>& packed, std::uint8_t* tile) {
            LZ4_decompress_safe(packed.data(), reinterpret_cast<char*>(tile), static_cast<int>(packed.size()),
                                static_cast<int>(tile_bytes));
        });
    LZ4_freeStream(stream);
}
BENCHMARK(lz4_tiles)->ArgNames({"side", "unpack"})->ArgsProduct({{64, 256}, {0, 1}})->Unit(benchmark::kMicrosecond);

#if ATIL_BENCH_ZSTD
void zstd_tiles(benchmark::State& state) {
    const auto side = static_cast<std::int32_t>(state.range(0));
    const std::size_t tile_bytes = tile_bytes_of(side);
    const int level = static_cast<int>(state.range(1));
    ZSTD_CCtx* compression = ZSTD_createCCtx();
    ZSTD_DCtx* decompression = ZSTD_createDCtx();
    ZSTD_CCtx_setParameter(compression, ZSTD_c_compressionLevel, level);
    std::vector<char> scratch(ZSTD_compressBound(tile_bytes));
    measure(
        state, side, state.range(2) != 0,
        [&](const std::uint8_t* tile) {
            const std::size_t size = ZSTD_compress2(compression, scratch.data(), scratch.size(), tile, tile_bytes);
            return std::vector<char>(scratch.data(), scratch.data() + size);
        },
        [&](const std::vector<char>& packed, std::uint8_t* tile) {
            ZSTD_decompressDCtx(decompression, tile, tile_bytes, packed.data(), packed.size());
        });
    ZSTD_freeCCtx(compression);
    ZSTD_freeDCtx(decompression);
}
BENCHMARK(zstd_tiles)
    ->ArgNames({"side", "level", "unpack"})
    ->ArgsProduct({{64, 256}, {-5, -1, 1, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
