// The driver's row reader converting A0-wide page rows (19,866 pixels, A0 at
// 600 dpi) of each pixel format into engine pixels: RGB-32 with and without
// grey output, index-8 through the output colour table, and 1-bit. The pages
// are mostly paper crossed by thin lines.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "configuration/palette.h"
#include "output/row_reader.h"
#include "page/raster_buffer.h"

// The output colour table, which the driver's palette module owns.
Output_Color g_palette_rgb[output_color_count] = {};

namespace {

constexpr std::int32_t a0_width = 19866;
constexpr std::int32_t page_rows = 512;
constexpr std::int32_t data_type = 3;

// Columns and rows of the lines: vertical lines of 1 to 3 pixels every 397
// columns, a horizontal line 3 rows high every 200 rows.
bool on_line(std::int32_t x, std::int32_t y) { return x % 397 < 1 + (x / 397) % 3 || y % 200 < 3; }

void draw_rgb(Raster_Buffer& page) {
    page.allocate(a0_width, page_rows, Raster_Buffer::code_32_bit, data_type);
    // Stored pixels: 0 is white paper, 0x00FFFFFF black ink (exchanged).
    const std::array<std::uint32_t, 3> inks{0x00FFFFFFu, 0x000000FFu, 0x00A00000u};
    std::vector<std::uint32_t> row(a0_width);
    for (std::int32_t y = 0; y < page_rows; ++y) {
        for (std::int32_t x = 0; x < a0_width; ++x) {
            row[static_cast<std::size_t>(x)] = on_line(x, y) ? inks[static_cast<std::size_t>(x % 3)] : 0;
        }
        page.put_row32(0, y, a0_width, row.data());
    }
}

void draw_index(Raster_Buffer& page) {
    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> colors{};
    page.allocate_indexed(a0_width, page_rows, colors);
    std::vector<std::uint8_t> row(a0_width);
    for (std::int32_t y = 0; y < page_rows; ++y) {
        for (std::int32_t x = 0; x < a0_width; ++x) {
            row[static_cast<std::size_t>(x)] = on_line(x, y) ? static_cast<std::uint8_t>(1 + x % 7) : 0;
        }
        page.put_row8(0, y, a0_width, row.data());
    }
    for (std::int32_t i = 0; i < output_color_count; ++i) {
        g_palette_rgb[i] = Output_Color{255 - i, i, (i * 7) % 256};
    }
}

void draw_bits(Raster_Buffer& page) {
    page.allocate(a0_width, page_rows, Raster_Buffer::code_1_bit, data_type);
    std::vector<std::uint8_t> row((a0_width + 7) / 8);
    for (std::int32_t y = 0; y < page_rows; ++y) {
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        for (std::int32_t x = 0; x < a0_width; ++x) {
            if (on_line(x, y)) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        page.put_row1(0, y, a0_width, row.data());
    }
}

// Reads rows of `page` one per iteration, starting again at its top when
// its rows run out.
void read_rows(benchmark::State& state, const Raster_Buffer& page, std::int32_t bits, std::int32_t grey) {
    std::vector<std::uint8_t> engine_row(static_cast<std::size_t>(a0_width) * 4);
    std::unique_ptr<Raster_Row_Reader> reader = Raster_Row_Reader::over(page.row_source());
    std::int32_t row = 0;
    for (auto _ : state) {
        if (row == page_rows) {
            state.PauseTiming();
            reader = Raster_Row_Reader::over(page.row_source());
            row = 0;
            state.ResumeTiming();
        }
        if (reader == nullptr || !reader->read_row(bits, grey, a0_width, engine_row.data())) {
            state.SkipWithError("the page gave no row");
            break;
        }
        benchmark::DoNotOptimize(engine_row.data());
        ++row;
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{a0_width} * 4);
}

void BM_ReadRow_Rgb32(benchmark::State& state) {
    Raster_Buffer page;
    draw_rgb(page);
    read_rows(state, page, 24, 0);
}
BENCHMARK(BM_ReadRow_Rgb32)->Unit(benchmark::kMicrosecond);

void BM_ReadRow_Rgb32_Grey(benchmark::State& state) {
    Raster_Buffer page;
    draw_rgb(page);
    read_rows(state, page, 24, 1);
}
BENCHMARK(BM_ReadRow_Rgb32_Grey)->Unit(benchmark::kMicrosecond);

void BM_ReadRow_Index8(benchmark::State& state) {
    Raster_Buffer page;
    draw_index(page);
    read_rows(state, page, 8, 0);
}
BENCHMARK(BM_ReadRow_Index8)->Unit(benchmark::kMicrosecond);

void BM_ReadRow_Bitonal(benchmark::State& state) {
    Raster_Buffer page;
    draw_bits(page);
    read_rows(state, page, 1, 0);
}
BENCHMARK(BM_ReadRow_Bitonal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
