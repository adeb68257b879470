// Timed benchmarks of the imaging library through its public interface, on
// the A0 page of a0_page.h: creating and clearing the page, single-pixel
// writes, and reading every row back.
#include <atil/data_buffer.h>
#include <atil/row_provider.h>
#include <atil_control.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "a0_page.h"

namespace {

using atilbench::a0_height;
using atilbench::a0_width;

double mib(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

std::unique_ptr<Atil::ImageContext> write_context(Atil::Image& image) {
    return std::unique_ptr<Atil::ImageContext>(image.createContext(Atil::ImageContext::kWrite, 4));
}

void report_store(benchmark::State& state, const Atil::Image& image) {
    const atilctl::Store_Facts facts = atilctl::store_facts(image);
    state.counters["peak_resident_MiB"] = mib(facts.peak_resident_bytes);
    state.counters["packed_MiB"] = mib(facts.packed_bytes);
    state.counters["packings"] = static_cast<double>(facts.packings);
    state.counters["unpackings"] = static_cast<double>(facts.unpackings);
}

// The driver's page creation: image, fill value, clear and write context.
void create_and_clear_a0(benchmark::State& state) {
    for (auto _ : state) {
        auto page = atilbench::make_page(a0_width, a0_height);
        const auto context = write_context(*page);
        benchmark::DoNotOptimize(context.get());
    }
}
BENCHMARK(create_and_clear_a0)->Unit(benchmark::kMicrosecond);

// The 200 + 200 lines written pixel by pixel with put32 on a fresh page: tiles
// are made, and packed and unpacked as the budget fills.
void put32_a0_lines(benchmark::State& state) {
    std::int64_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = atilbench::make_page(a0_width, a0_height);
        auto context = write_context(*page);
        state.ResumeTiming();
        pixels += atilbench::draw_lines(*context, a0_width, a0_height);
        state.PauseTiming();
        report_store(state, *page);
        context.reset();
        page.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(put32_a0_lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// put32 on tiles already resident: the write path alone.
void put32_resident(benchmark::State& state) {
    auto page = atilbench::make_page(1024, 1024);
    const auto context = write_context(*page);
    std::uint32_t value = 0;
    for (auto _ : state) {
        for (std::int32_t y = 0; y < 1024; ++y) {
            for (std::int32_t x = 0; x < 1024; ++x) {
                context->put32(x, y, ++value);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(put32_resident)->Unit(benchmark::kMillisecond);

// Every row of an A0 page nothing was drawn on: each row is the fill value.
void read_rows_untouched_a0(benchmark::State& state) {
    const auto page = atilbench::make_page(a0_width, a0_height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(atilbench::read_all_rows(*page));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{a0_width} * a0_height);
}
BENCHMARK(read_rows_untouched_a0)->Unit(benchmark::kMillisecond);

// Every row of the A0 page of lines, most of its tiles packed.
void read_rows_a0_lines(benchmark::State& state) {
    const auto page = atilbench::make_page(a0_width, a0_height);
    atilbench::draw_lines(*write_context(*page), a0_width, a0_height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(atilbench::read_all_rows(*page));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t{a0_width} * a0_height);
    report_store(state, *page);
}
BENCHMARK(read_rows_a0_lines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
