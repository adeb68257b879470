// The driver's row reader converting A0-wide page rows (19,866 pixels, A0 at
// 600 dpi) of each pixel format into engine pixels: RGB-32 with and without
// grey output, index-8 through the output colour table, and 1-bit. The rows
// are mostly paper crossed by thin lines, handed out by a row source that
// copies prepared rows, so that the figures are those of the conversion and
// not of the imaging library's store.
#include <atil/data_buffer.h>
#include <atil/row_provider.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "configuration/palette.h"
#include "output/row_reader.h"

// The output colour table, which the driver's palette module owns.
Output_Color g_palette_rgb[output_color_count] = {};

namespace {

constexpr std::int32_t a0_width = 19866;
constexpr std::int32_t prepared_rows = 16;

// Vertical lines of 1 to 3 pixels every 397 columns, and a horizontal line
// 3 rows high at the top of every 16 rows.
bool on_line(std::int32_t x, std::int32_t y) { return x % 397 < 1 + (x / 397) % 3 || y < 3; }

// Hands out prepared rows of the image's row format over and over.
class Prepared_Rows : public Atil::RowProviderInterface {
public:
    explicit Prepared_Rows(std::vector<std::vector<std::uint8_t>> rows) : m_rows(std::move(rows)) {}

    std::int32_t columns() const override { return a0_width; }
    std::int32_t rows() const override { return std::numeric_limits<std::int32_t>::max(); }
    std::int32_t rowsRemaining() const override { return std::numeric_limits<std::int32_t>::max(); }
    void getNextRow(Atil::DataBuffer& buffer) override {
        const std::vector<std::uint8_t>& row = m_rows[m_next];
        std::memcpy(buffer.dataPtr(), row.data(), std::min(row.size(), buffer.bufferSize()));
        m_next = (m_next + 1) % m_rows.size();
    }

private:
    std::vector<std::vector<std::uint8_t>> m_rows;
    std::size_t m_next = 0;
};

std::unique_ptr<Atil::RowProviderInterface> rgb_rows() {
    // Stored pixels: 0 is white paper, 0x00FFFFFF black ink (exchanged).
    const std::array<std::uint32_t, 3> inks{0x00FFFFFFu, 0x000000FFu, 0x00A00000u};
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t y = 0; y < prepared_rows; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(a0_width) * 4);
        for (std::int32_t x = 0; x < a0_width; ++x) {
            const std::uint32_t pixel = on_line(x, y) ? inks[static_cast<std::size_t>(x % 3)] : 0;
            std::memcpy(&row[static_cast<std::size_t>(x) * 4], &pixel, 4);
        }
        rows.push_back(std::move(row));
    }
    return std::make_unique<Prepared_Rows>(std::move(rows));
}

std::unique_ptr<Atil::RowProviderInterface> index_rows() {
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t y = 0; y < prepared_rows; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(a0_width));
        for (std::int32_t x = 0; x < a0_width; ++x) {
            row[static_cast<std::size_t>(x)] = on_line(x, y) ? static_cast<std::uint8_t>(1 + x % 7) : 0;
        }
        rows.push_back(std::move(row));
    }
    for (std::int32_t i = 0; i < output_color_count; ++i) {
        g_palette_rgb[i] = Output_Color{255 - i, i, (i * 7) % 256};
    }
    return std::make_unique<Prepared_Rows>(std::move(rows));
}

std::unique_ptr<Atil::RowProviderInterface> bit_rows() {
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::int32_t y = 0; y < prepared_rows; ++y) {
        std::vector<std::uint8_t> row((a0_width + 7) / 8);
        for (std::int32_t x = 0; x < a0_width; ++x) {
            if (on_line(x, y)) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
        rows.push_back(std::move(row));
    }
    return std::make_unique<Prepared_Rows>(std::move(rows));
}

// Converts one row per iteration; bytes are the engine pixels written.
void read_rows(benchmark::State& state, std::unique_ptr<Atil::RowProviderInterface> source, std::int32_t bits,
               std::int32_t grey) {
    std::vector<std::uint8_t> engine_row(static_cast<std::size_t>(a0_width) * 4);
    const std::unique_ptr<Raster_Row_Reader> reader = Raster_Row_Reader::over(std::move(source));
    for (auto _ : state) {
        if (reader == nullptr || !reader->read_row(bits, grey, a0_width, engine_row.data())) {
            state.SkipWithError("the source gave no row");
            break;
        }
        benchmark::DoNotOptimize(engine_row.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{a0_width} * 4);
}

void BM_ReadRow_Rgb32(benchmark::State& state) { read_rows(state, rgb_rows(), 24, 0); }
BENCHMARK(BM_ReadRow_Rgb32)->Unit(benchmark::kMicrosecond);

void BM_ReadRow_Rgb32_Grey(benchmark::State& state) { read_rows(state, rgb_rows(), 24, 1); }
BENCHMARK(BM_ReadRow_Rgb32_Grey)->Unit(benchmark::kMicrosecond);

void BM_ReadRow_Index8(benchmark::State& state) { read_rows(state, index_rows(), 8, 0); }
BENCHMARK(BM_ReadRow_Index8)->Unit(benchmark::kMicrosecond);

void BM_ReadRow_Bitonal(benchmark::State& state) { read_rows(state, bit_rows(), 1, 0); }
BENCHMARK(BM_ReadRow_Bitonal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
