// Frames of the engine's data stream (format in STREAM.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine_stream.h"

namespace engine_stream {

// The job header: every value field of the job, density, job-information and
// module records, then the paths and texts they link.
std::vector<std::uint8_t> job_frame(const engine_records::Job_Copy& job);
// The page header: the page record's value fields and the printer information.
std::vector<std::uint8_t> page_frame(const engine_records::Page_Copy& page);
// One band: its place on the page and its pixels (rows x width x 4 bytes, no
// row padding), run-coded when that is shorter.
std::vector<std::uint8_t> band_frame(std::int32_t index, std::int32_t top, std::int32_t width, std::int32_t rows,
                                     std::span<const std::uint8_t> pixels);

// Room for one frame at a time, kept from one frame to the next: it grows
// when a frame needs more and spends no time clearing bytes that are written
// over anyway.
class Frame_Buffer {
public:
    // At least `size` bytes, of undefined contents.
    std::uint8_t* room(std::size_t size);
    // Gives the room back.
    void release() noexcept;

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

// The band frame of band_frame() written into `buffer`, the pixels coded
// straight into their place in the frame: the frame's bytes, valid until the
// buffer is used again.
std::span<const std::uint8_t> write_band_frame(Frame_Buffer& buffer, std::int32_t index, std::int32_t top,
                                               std::int32_t width, std::int32_t rows,
                                               std::span<const std::uint8_t> pixels);
std::vector<std::uint8_t> page_end_frame(const Page_End_Frame& end);
std::vector<std::uint8_t> job_end_frame(const Job_End_Frame& end);

}  // namespace engine_stream
