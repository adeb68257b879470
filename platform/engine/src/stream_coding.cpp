// The codings of the data stream: frame tags, the frame checksum (CRC-32) and
// the run coding of band pixels.
#include <zlib.h>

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
constexpr std::size_t repeat_group_bytes = 1 + pixel_bytes;
// A group of k pixels takes at most 1 + 4k bytes, never more than 5k.
constexpr std::size_t most_bytes_per_pixel = 1 + pixel_bytes;

std::uint32_t pixel_at(const std::uint8_t* pixels, std::size_t i) {
    std::uint32_t value = 0;
    std::memcpy(&value, pixels + i * pixel_bytes, pixel_bytes);
    return value;
}

std::uint64_t eight_bytes_at(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The number of pixels from pixel i on that equal pixel i (at least 1):
// sixteen bytes at a time against the pixel repeated, then pixel by pixel.
std::size_t equal_pixels(const std::uint8_t* pixels, std::size_t i, std::size_t count) {
    std::array<std::uint8_t, 2 * pixel_bytes> twice{};
    std::memcpy(twice.data(), pixels + i * pixel_bytes, pixel_bytes);
    std::memcpy(twice.data() + pixel_bytes, pixels + i * pixel_bytes, pixel_bytes);
    const std::uint64_t pair = eight_bytes_at(twice.data());
    std::size_t j = i + 1;
    while (count - j >= 4) {
        const std::uint8_t* at = pixels + j * pixel_bytes;
        if (((eight_bytes_at(at) ^ pair) | (eight_bytes_at(at + 8) ^ pair)) != 0) {
            break;
        }
        j += 4;
    }
    const std::uint32_t first = pixel_at(pixels, i);
    while (j < count && pixel_at(pixels, j) == first) {
        ++j;
    }
    return j - i;
}

// True when pixel j starts a run of two or more equal pixels.
bool run_starts(const std::uint8_t* pixels, std::size_t j, std::size_t count) {
    return j + 1 < count && pixel_at(pixels, j) == pixel_at(pixels, j + 1);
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
    // zlib answers 0 for a null buffer; no bytes leave the CRC as it is.
    if (bytes.empty()) {
        return crc;
    }
    return static_cast<std::uint32_t>(::crc32_z(crc, bytes.data(), bytes.size()));
}

// Greedy coding: at each pixel, a run of two or more equal pixels becomes
// repeats (129 pixels at most each); a pixel that starts no run begins a
// literal group, which gathers pixels until the next pixel that starts a run.
// A run is measured once, however many repeat groups it gives.
std::optional<std::size_t> encode_runs(std::span<const std::uint8_t> pixels, std::span<std::uint8_t> out) {
    const std::uint8_t* data = pixels.data();
    const std::size_t count = pixels.size() / pixel_bytes;
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = equal_pixels(data, i, count);
        while (run >= min_repeat_pixels) {
            const std::size_t group = std::min(run, max_repeat_pixels);
            if (out.size() - written < repeat_group_bytes) {
                return std::nullopt;
            }
            out[written] = static_cast<std::uint8_t>(group + 126);
            std::memcpy(&out[written + 1], data + i * pixel_bytes, pixel_bytes);
            written += repeat_group_bytes;
            i += group;
            run -= group;
        }
        if (run == 0) {
            continue;
        }
        std::size_t literals = 1;
        while (i + literals < count && literals < max_literal_pixels && !run_starts(data, i + literals, count)) {
            ++literals;
        }
        const std::size_t size = literals * pixel_bytes;
        if (out.size() - written < 1 + size) {
            return std::nullopt;
        }
        out[written] = static_cast<std::uint8_t>(literals - 1);
        std::memcpy(&out[written + 1], data + i * pixel_bytes, size);
        written += 1 + size;
        i += literals;
    }
    return written;
}

std::vector<std::uint8_t> encode_runs(std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> out(pixels.size() / pixel_bytes * most_bytes_per_pixel);
    out.resize(encode_runs(pixels, out).value_or(0));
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
