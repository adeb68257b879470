// BandOut of the engine stand-in on A0-wide RGB bands (19,866 pixels, A0 at
// 600 dpi) of mostly white paper crossed by thin lines, as the driver sends
// them: the engine library loaded by path, one job per page of 440 bands, the
// stream handed to a sink that only counts it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine_probe.h"
#include "engine_test_kit.h"

namespace {

constexpr std::int32_t a0_width = 19866;
constexpr std::int32_t band_rows = ENGINE_MAX_BAND_ROWS;
constexpr std::int32_t bands_per_page = 440;  // an A0 page at 600 dpi
constexpr std::size_t band_kinds = 8;

std::int64_t g_stream_bytes = 0;

std::int32_t count_output(std::intptr_t, const std::uint8_t*, std::int32_t count) {
    g_stream_bytes += count;
    return 1;
}

void put(std::vector<std::uint8_t>& band, std::int32_t x, std::int32_t y, std::array<std::uint8_t, 3> color) {
    if (x < 0 || x >= a0_width || y < 0 || y >= band_rows) {
        return;
    }
    std::uint8_t* pixel = band.data() + (static_cast<std::size_t>(y) * a0_width + static_cast<std::size_t>(x)) * 4;
    pixel[0] = color[0];
    pixel[1] = color[1];
    pixel[2] = color[2];
    pixel[3] = 0;
}

// White paper with thin lines: vertical lines of 1 to 3 pixels, a horizontal
// line 3 rows high, and a slanted line of one pixel per row, placed
// differently in each kind of band.
std::vector<std::uint8_t> drawing_band(std::size_t kind) {
    std::vector<std::uint8_t> band(static_cast<std::size_t>(a0_width) * band_rows * 4);
    for (std::size_t i = 0; i < band.size(); i += 4) {
        band[i] = band[i + 1] = band[i + 2] = 255;
        band[i + 3] = 0;
    }
    const auto k = static_cast<std::int32_t>(kind);
    const std::array<std::array<std::uint8_t, 3>, 3> inks{{{0, 0, 0}, {255, 0, 0}, {0, 0, 160}}};
    for (std::int32_t x = 37 * k; x < a0_width; x += 397) {
        const std::int32_t width = 1 + (x / 397) % 3;
        for (std::int32_t y = 0; y < band_rows; ++y) {
            for (std::int32_t dx = 0; dx < width; ++dx) {
                put(band, x + dx, y, inks[static_cast<std::size_t>(x % 3)]);
            }
        }
    }
    for (std::int32_t y = (17 * k) % band_rows; y < (17 * k) % band_rows + 3; ++y) {
        for (std::int32_t x = 0; x < a0_width; ++x) {
            put(band, x, y, inks[0]);
        }
    }
    for (std::int32_t y = 0; y < band_rows; ++y) {
        put(band, 1000 * k + 7 * y, y, inks[1]);
    }
    return band;
}

void BM_BandOut_A0_Drawing(benchmark::State& state) {
    engine_probe::reset();
    engine_test::Engine_Library engine;
    engine_test::Sample_Job job;
    job.module.output_callback = count_output;
    std::vector<std::vector<std::uint8_t>> bands;
    for (std::size_t kind = 0; kind < band_kinds; ++kind) {
        bands.push_back(drawing_band(kind));
    }
    const Engine_Band_Reserved trailer{};
    const Engine_Page_End end{ENGINE_PAGE_END_KIND, 0, 0};
    Engine_Handle handle = nullptr;
    std::int32_t band_index = bands_per_page;
    std::int64_t band_stream_bytes = 0;
    for (auto _ : state) {
        if (band_index == bands_per_page) {
            state.PauseTiming();
            if (handle != nullptr) {
                engine.terminate_page_ex(handle, &end);
                engine.destroy_job(handle);
                engine_probe::reset();
            }
            if (engine.init_job(&handle, &job.job, &job.module) != ENGINE_OK ||
                engine.init_page(handle, &job.page) != ENGINE_OK) {
                state.SkipWithError("the engine refused the job");
                break;
            }
            band_index = 0;
            state.ResumeTiming();
        }
        const Engine_Rect band{0, 0, a0_width, band_rows};
        const Engine_Bits bits{a0_width * 4, bands[static_cast<std::size_t>(band_index) % band_kinds].data()};
        const Engine_Rect on_page{0, band_index * band_rows, a0_width, (band_index + 1) * band_rows};
        const std::int64_t stream_before = g_stream_bytes;
        if (engine.band_out(handle, &band, &bits, nullptr, &on_page, &trailer) != ENGINE_OK) {
            state.SkipWithError("the engine refused a band");
            break;
        }
        band_stream_bytes += g_stream_bytes - stream_before;
        ++band_index;
    }
    if (handle != nullptr) {
        engine.terminate_page_ex(handle, &end);
        engine.destroy_job(handle);
    }
    engine_probe::reset();
    state.SetBytesProcessed(state.iterations() * std::int64_t{a0_width} * band_rows * 4);
    state.counters["stream_bytes_per_band"] =
        benchmark::Counter(static_cast<double>(band_stream_bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BandOut_A0_Drawing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
