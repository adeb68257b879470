// The codings of the data stream: frame tags, the frame checksum (CRC-32) and
// the run coding of band pixels.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine_stream.h"

namespace engine_stream {
namespace {

constexpr std::size_t pixel_bytes = 4;
constexpr std::size_t max_literal_pixels = 128;  // control bytes 0..127
constexpr std::size_t min_repeat_pixels = 2;     // control bytes 128..255
constexpr std::size_t max_repeat_pixels = 129;

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr auto crc_table = make_crc_table();

bool same_pixel(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, pixel_bytes) == 0; }

// Length of the run of equal pixels starting at pixel i, at most `limit`.
std::size_t run_length(std::span<const std::uint8_t> pixels, std::size_t i, std::size_t count, std::size_t limit) {
    std::size_t run = 1;
    while (i + run < count && run < limit && same_pixel(&pixels[i * pixel_bytes], &pixels[(i + run) * pixel_bytes])) {
        ++run;
    }
    return run;
}

}  // namespace

std::array<char, 4> frame_tag(Frame_Kind kind) {
    switch (kind) {
    case Frame_Kind::job:
        return {'J', 'O', 'B', ' '};
    case Frame_Kind::page:
        return {'P', 'A', 'G', 'E'};
    case Frame_Kind::band:
        return {'B', 'A', 'N', 'D'};
    case Frame_Kind::page_end:
        return {'P', 'E', 'N', 'D'};
    case Frame_Kind::job_end:
        return {'J', 'E', 'N', 'D'};
    }
    return {'?', '?', '?', '?'};
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    crc = ~crc;
    for (std::uint8_t byte : bytes) {
        crc = crc_table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// Greedy coding: a run of two or more equal pixels becomes one repeat; other
// pixels are gathered into literal groups until the next such run starts.
std::vector<std::uint8_t> encode_runs(std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> out;
    const std::size_t count = pixels.size() / pixel_bytes;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = run_length(pixels, i, count, max_repeat_pixels);
        if (run >= min_repeat_pixels) {
            out.push_back(static_cast<std::uint8_t>(run + 126));
            out.insert(out.end(), pixels.data() + i * pixel_bytes, pixels.data() + (i + 1) * pixel_bytes);
            i += run;
            continue;
        }
        std::size_t literals = 1;
        while (i + literals < count && literals < max_literal_pixels &&
               run_length(pixels, i + literals, count, min_repeat_pixels) < min_repeat_pixels) {
            ++literals;
        }
        out.push_back(static_cast<std::uint8_t>(literals - 1));
        out.insert(out.end(), pixels.data() + i * pixel_bytes, pixels.data() + (i + literals) * pixel_bytes);
        i += literals;
    }
    return out;
}

bool decode_runs(std::span<const std::uint8_t> data, std::size_t pixel_count, std::vector<std::uint8_t>& pixels) {
    pixels.clear();
    // Room for the pixels the data can give at most (a repeat group of five
    // bytes gives the most), however many the band states.
    const std::size_t most_pixels = data.size() / (1 + pixel_bytes) * max_repeat_pixels;
    pixels.reserve(std::min(pixel_count, most_pixels) * pixel_bytes);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::uint8_t control = data[at++];
        if (control < 128) {
            const std::size_t literals = control + 1u;
            const std::size_t size = literals * pixel_bytes;
            if (data.size() - at < size || pixels.size() / pixel_bytes + literals > pixel_count) {
                return false;
            }
            pixels.insert(pixels.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
        } else {
            const std::size_t repeat = control - 126u;
            if (data.size() - at < pixel_bytes || pixels.size() / pixel_bytes + repeat > pixel_count) {
                return false;
            }
            for (std::size_t k = 0; k < repeat; ++k) {
                pixels.insert(pixels.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                              data.begin() + static_cast<std::ptrdiff_t>(at + pixel_bytes));
            }
            at += pixel_bytes;
        }
    }
    return pixels.size() == pixel_count * pixel_bytes;
}

}  // namespace engine_stream
