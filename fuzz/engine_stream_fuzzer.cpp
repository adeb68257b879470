// The printer engine's data stream, through its decoder; the input's whole
// 4-byte pixels also go through the run coding and back.
#include <engine_stream.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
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
