// Plots the A0 page of lines in a process of its own and prints what it took:
// the time of each step, what the tile store held at its peak and the
// process's peak resident memory. Needs no benchmark library, so that it also
// builds in the 32-bit tree. A width and a height plot the same lines on a
// page of that size (21590 70866: a 3 m roll 914 mm wide).
//
//   atil_a0_lines_peak [budget in MiB [width height]]
#include <atil_control.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "a0_page.h"

namespace {

// The time a step took on the clock and in processor time: the machine may
// be busy with other work.
struct Step_Timer {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    std::clock_t processor = std::clock();

    double wall_ms() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    }
    double processor_ms() const { return 1000.0 * static_cast<double>(std::clock() - processor) / CLOCKS_PER_SEC; }
};

double mib(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
    std::int32_t width = atilbench::a0_width;
    std::int32_t height = atilbench::a0_height;
    if (argc > 1) {
        const long budget = std::strtol(argv[1], nullptr, 10);
        if (argc > 3) {
            width = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
            height = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 10));
        }
        if (budget <= 0 || budget > 4096 || width <= 0 || height <= 0 || argc == 3 || argc > 4) {
            std::fprintf(stderr, "usage: %s [budget in MiB [width height]]\n", argv[0]);
            return 2;
        }
        atilctl::set_tile_budget(static_cast<std::uint64_t>(budget) << 20);
    }
    const Step_Timer create;
    auto page = atilbench::make_page(width, height);
    const std::unique_ptr<Atil::ImageContext> context(page->createContext(Atil::ImageContext::kWrite, 4));
    const double create_ms = create.wall_ms();
    if (!page->isValid() || !context) {
        std::fprintf(stderr, "the page is not valid\n");
        return 1;
    }

    const Step_Timer draw;
    const std::int64_t pixels = atilbench::draw_lines(*context, width, height);
    const double draw_ms = draw.wall_ms();
    const double draw_processor_ms = draw.processor_ms();
    const atilctl::Store_Facts drawn = atilctl::store_facts(*page);

    const Step_Timer read_rows;
    const std::uint64_t sum = atilbench::read_all_rows(*page);
    const double read_ms = read_rows.wall_ms();
    const double read_processor_ms = read_rows.processor_ms();
    const atilctl::Store_Facts read = atilctl::store_facts(*page);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("RGB page of %d x %d (%.2f GB dense), %d + %d lines %d pixels wide, %zu-bit process (checksum %llu)\n",
                width, height, 4e-9 * width * static_cast<double>(height), atilbench::lines_each_way,
                atilbench::lines_each_way, atilbench::line_width, sizeof(void*) * 8,
                static_cast<unsigned long long>(sum));
    std::printf("create and clear      %10.3f ms\n", create_ms);
    std::printf("draw (put32)          %10.1f ms (%.1f ms processor), %lld pixels, %.2f ns a pixel\n", draw_ms,
                draw_processor_ms, static_cast<long long>(pixels),
                draw_processor_ms * 1e6 / static_cast<double>(pixels));
    std::printf("read all rows         %10.1f ms (%.1f ms processor), %.2f ns a pixel\n", read_ms, read_processor_ms,
                read_processor_ms * 1e6 / (static_cast<double>(width) * height));
    std::printf("tiles                 %lld x %lld of %d x %d pixels, %.0f KiB each\n",
                static_cast<long long>(drawn.tiles_across), static_cast<long long>(drawn.tiles_down), drawn.tile_width,
                drawn.tile_height, static_cast<double>(drawn.tile_bytes) / 1024.0);
    std::printf("budget                %10.1f MiB\n", mib(drawn.budget));
    std::printf("peak resident tiles   %10.1f MiB\n", mib(read.peak_resident_bytes));
    std::printf("after drawing         %10.1f MiB resident, %.2f MiB packed in %lld tiles\n", mib(drawn.resident_bytes),
                mib(drawn.packed_bytes), static_cast<long long>(drawn.packed_tiles));
    std::printf("after reading         %10.1f MiB resident, %.2f MiB packed\n", mib(read.resident_bytes),
                mib(read.packed_bytes));
    std::printf("tiles made %lld, packings %lld, unpackings %lld\n", static_cast<long long>(read.tiles_made),
                static_cast<long long>(read.packings), static_cast<long long>(read.unpackings));
    std::printf("process peak resident %10.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
