// The printer engine's data stream, through its decoder; the input's whole
// 4-byte pixels also go through the run coding and back. Input: a byte whose
// lowest bit asks for every frame's checksum to be made right (so that the
// checks behind the checksum are reached), then the stream.
#include <engine_stream.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

// Writes the right checksum into each frame that lies whole in the stream.
void fix_checksums(std::vector<std::uint8_t>& stream) {
    std::size_t at = 0;
    while (stream.size() - at >= engine_stream::frame_overhead) {
        const std::size_t length = stream[at + 4] | (stream[at + 5] << 8) | (stream[at + 6] << 16) |
                                   (static_cast<std::size_t>(stream[at + 7]) << 24);
        if (length > stream.size() - at - engine_stream::frame_overhead) {
            return;
        }
        const std::uint32_t crc = engine_stream::crc32(std::span(stream).subspan(at, 8 + length));
        for (std::size_t i = 0; i < 4; ++i) {
            stream[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
        at += engine_stream::frame_overhead + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    std::vector<std::uint8_t> input(data + 1, data + size);
    if ((data[0] & 1) != 0) {
        fix_checksums(input);
    }
    size = input.size();
    const std::span<const std::uint8_t> bytes(input);
    const engine_stream::Decoded_Stream stream = engine_stream::decode(bytes);

    // The frames lie one after the other from the start, up to the error or
    // the end; each band holds width x rows pixels of 4 bytes.
    std::size_t at = 0;
    for (const engine_stream::Frame& frame : stream.frames) {
        if (frame.offset != at || frame.size < engine_stream::frame_overhead || frame.size > size - at) {
            std::abort();
        }
        at += frame.size;
    }
    if (stream.ok() ? at != size : stream.error_offset != at) {
        std::abort();
    }
    for (const engine_stream::Decoded_Job& job : stream.jobs) {
        for (const engine_records::Band_Copy& band : job.bands) {
            if (!band.band) {
                std::abort();
            }
            const std::size_t pixels =
                static_cast<std::size_t>(band.band->x1) * static_cast<std::size_t>(band.band->y1);
            if (band.pixels.size() != pixels * 4 || band.pixel_crc != engine_stream::crc32(band.pixels)) {
                std::abort();
            }
        }
    }

    const std::span<const std::uint8_t> pixels = bytes.first(size - size % 4);
    const std::vector<std::uint8_t> coded = engine_stream::encode_runs(pixels);
    std::vector<std::uint8_t> decoded;
    if (!engine_stream::decode_runs(coded, pixels.size() / 4, decoded) ||
        !std::equal(decoded.begin(), decoded.end(), pixels.begin(), pixels.end())) {
        std::abort();
    }
    return 0;
}
