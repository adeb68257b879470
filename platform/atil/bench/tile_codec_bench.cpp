// The compression library, chosen by measurement: packing and unpacking
// tiles of the A0 page of lines (256 x 256 pixels of 32 bits: the fill value
// with a few 4-pixel lines) with zstd at several levels and, when it is
// there, with LZ4. The counter bytes_a_tile is the mean compressed size.
#include <benchmark/benchmark.h>
#include <zstd.h>

#include <cstring>
#include <vector>

#include "a0_page.h"
#if ATIL_BENCH_LZ4
#include <lz4.h>
#endif

namespace {

constexpr std::int32_t side = 256;
constexpr std::size_t tile_bytes = std::size_t{side} * side * 4;

// Eight tiles of the page of lines, from different places of it.
const std::vector<std::vector<std::uint8_t>>& line_tiles() {
    static const std::vector<std::vector<std::uint8_t>> tiles = [] {
        std::vector<std::uint32_t> page_row_color(atilbench::a0_height, 0);
        std::vector<std::uint32_t> page_column_color(atilbench::a0_width, 0);
        for (std::int32_t k = 0; k < atilbench::lines_each_way; ++k) {
            for (std::int32_t i = 0; i < atilbench::line_width; ++i) {
                page_row_color[atilbench::line_top(k, atilbench::a0_height) + i] = atilbench::line_color(k);
                page_column_color[atilbench::line_left(k, atilbench::a0_width) + i] = atilbench::line_color(k + 1);
            }
        }
        std::vector<std::vector<std::uint8_t>> made;
        for (std::int32_t t = 0; t < 8; ++t) {
            const std::int32_t left = (7 + 9 * t) * side;
            const std::int32_t top = (11 + 12 * t) * side;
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
            made.push_back(std::move(tile));
        }
        return made;
    }();
    return tiles;
}

template <typename Pack, typename Unpack>
void measure(benchmark::State& state, bool unpacking, Pack pack, Unpack unpack) {
    const auto& tiles = line_tiles();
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

void zstd_tiles(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    ZSTD_CCtx* compression = ZSTD_createCCtx();
    ZSTD_DCtx* decompression = ZSTD_createDCtx();
    ZSTD_CCtx_setParameter(compression, ZSTD_c_compressionLevel, level);
    std::vector<char> scratch(ZSTD_compressBound(tile_bytes));
    measure(
        state, state.range(1) != 0,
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
    ->ArgNames({"level", "unpack"})
    ->ArgsProduct({{-5, -1, 1, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

#if ATIL_BENCH_LZ4
void lz4_tiles(benchmark::State& state) {
    std::vector<char> lz4_state(static_cast<std::size_t>(LZ4_sizeofState()));
    std::vector<char> scratch(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(tile_bytes))));
    measure(
        state, state.range(0) != 0,
        [&](const std::uint8_t* tile) {
            const int size =
                LZ4_compress_fast_extState(lz4_state.data(), reinterpret_cast<const char*>(tile), scratch.data(),
                                           static_cast<int>(tile_bytes), static_cast<int>(scratch.size()), 1);
            return std::vector<char>(scratch.data(), scratch.data() + size);
        },
        [&](const std::vector<char>& packed, std::uint8_t* tile) {
            LZ4_decompress_safe(packed.data(), reinterpret_cast<char*>(tile), static_cast<int>(packed.size()),
                                static_cast<int>(tile_bytes));
        });
}
BENCHMARK(lz4_tiles)->ArgNames({"unpack"})->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
