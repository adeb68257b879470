// The tile geometry, chosen by measurement: the A0 page of lines drawn and
// read back through a tile store of each candidate geometry (the store's own
// calls, without the write context), with the time and what the store held.
//
// Arguments: log2 of the tile width in pixels, log2 of its height in rows,
// the budget in MiB.
#include <benchmark/benchmark.h>

#include <vector>

#include "a0_page.h"
#include "tile_store.h"

namespace {

using atilbench::a0_height;
using atilbench::a0_width;

void a0_lines_by_geometry(benchmark::State& state) {
    const Atil::detail::Tile_Geometry geometry{static_cast<std::int32_t>(state.range(0)),
                                               static_cast<std::int32_t>(state.range(1))};
    const std::uint64_t budget = static_cast<std::uint64_t>(state.range(2)) << 20;
    atilctl::Store_Facts facts;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(a0_width) * 4);
    for (auto _ : state) {
        Atil::detail::Tile_Store store(a0_width, a0_height, 32, 0, geometry, budget);
        atilbench::draw_lines(a0_width, a0_height,
                              [&](std::int32_t x, std::int32_t y, std::uint32_t value) { store.put32(x, y, value); });
        for (std::int32_t y = 0; y < a0_height; ++y) {
            store.read_row(y, 0, a0_width, row.data(), row.size());
            store.read_past(y, 0, a0_width);
        }
        benchmark::DoNotOptimize(row.data());
        facts = store.facts();
    }
    state.counters["tile_KiB"] = static_cast<double>(facts.tile_bytes) / 1024.0;
    state.counters["peak_resident_MiB"] = static_cast<double>(facts.peak_resident_bytes) / (1024.0 * 1024.0);
    state.counters["packed_MiB"] = static_cast<double>(facts.packed_bytes) / (1024.0 * 1024.0);
    state.counters["tiles_made"] = static_cast<double>(facts.tiles_made);
    state.counters["packings"] = static_cast<double>(facts.packings);
    state.counters["unpackings"] = static_cast<double>(facts.unpackings);
}

BENCHMARK(a0_lines_by_geometry)
    ->ArgNames({"width_log2", "height_log2", "budget_MiB"})
    ->Args({6, 6, 256})
    ->Args({7, 7, 256})
    ->Args({8, 8, 256})
    ->Args({9, 9, 256})
    ->Args({8, 6, 256})
    ->Args({10, 6, 256})
    ->Args({6, 8, 256})
    ->Args({8, 8, 64})
    ->Args({8, 8, 32})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
