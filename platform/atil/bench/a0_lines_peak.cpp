// Plots the A0 page of lines in a process of its own and prints what it took:
// the time of each step, what the tile store held at its peak and the
// process's peak resident memory. Needs no benchmark library, so that it also
// builds in the 32-bit tree.
//
//   atil_a0_lines_peak [budget in MiB]
#include <atil_control.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "a0_page.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double mib(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const long budget = std::strtol(argv[1], nullptr, 10);
        if (budget <= 0) {
            std::fprintf(stderr, "usage: %s [budget in MiB]\n", argv[0]);
            return 2;
        }
        atilctl::set_tile_budget(static_cast<std::uint64_t>(budget) << 20);
    }
    Clock::time_point start = Clock::now();
    auto page = atilbench::make_page(atilbench::a0_width, atilbench::a0_height);
    const std::unique_ptr<Atil::ImageContext> context(page->createContext(Atil::ImageContext::kWrite, 4));
    const double create_ms = milliseconds_since(start);
    if (!page->isValid() || !context) {
        std::fprintf(stderr, "the page is not valid\n");
        return 1;
    }

    start = Clock::now();
    const std::int64_t pixels = atilbench::draw_lines(*context, atilbench::a0_width, atilbench::a0_height);
    const double draw_ms = milliseconds_since(start);
    const atilctl::Store_Facts drawn = atilctl::store_facts(*page);

    start = Clock::now();
    const std::uint64_t sum = atilbench::read_all_rows(*page);
    const double read_ms = milliseconds_since(start);
    const atilctl::Store_Facts read = atilctl::store_facts(*page);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("A0 600 dpi RGB, %d x %d, %d + %d lines %d pixels wide, %zu-bit process (checksum %llu)\n",
                atilbench::a0_width, atilbench::a0_height, atilbench::lines_each_way, atilbench::lines_each_way,
                atilbench::line_width, sizeof(void*) * 8, static_cast<unsigned long long>(sum));
    std::printf("create and clear      %10.3f ms\n", create_ms);
    std::printf("draw (put32)          %10.1f ms, %lld pixels, %.2f ns a pixel\n", draw_ms,
                static_cast<long long>(pixels), draw_ms * 1e6 / static_cast<double>(pixels));
    std::printf("read all rows         %10.1f ms, %.2f ns a pixel\n", read_ms,
                read_ms * 1e6 / (static_cast<double>(atilbench::a0_width) * atilbench::a0_height));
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
