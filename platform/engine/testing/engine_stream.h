// The data stream of the printer-engine stand-in (format described in
// STREAM.md): frame constants, the CRC, and a decoder that turns a stream back
// into the records and pixels the engine received.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine_record_copies.h"

namespace engine_stream {

inline constexpr std::uint32_t format_version = 1;
inline constexpr std::size_t frame_overhead = 12;              // tag, length, CRC
inline constexpr std::uint32_t max_payload_bytes = 32u << 20;  // larger than any band

enum class Frame_Kind { job, page, band, page_end, job_end };

// The four tag bytes of a frame kind ("JOB ", "PAGE", "BAND", "PEND", "JEND").
std::array<char, 4> frame_tag(Frame_Kind kind);

// Band pixel encodings.
inline constexpr std::uint8_t encoding_raw = 0;
inline constexpr std::uint8_t encoding_runs = 1;

// CRC-32 (the polynomial of zlib and IEEE 802.3), continuing from `crc`.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// Run coding of 4-byte pixels, and its inverse; decoding answers false when the
// data does not give exactly `pixel_count` pixels.
std::vector<std::uint8_t> encode_runs(std::span<const std::uint8_t> pixels);
// The same coding written into `out`: the number of bytes written, or none
// when the coding needs more than `out` holds (what was written is then of no
// use). Five bytes per pixel always suffice.
std::optional<std::size_t> encode_runs(std::span<const std::uint8_t> pixels, std::span<std::uint8_t> out);
bool decode_runs(std::span<const std::uint8_t> data, std::size_t pixel_count, std::vector<std::uint8_t>& pixels);

// One frame of a stream: where it lies and what it holds.
struct Frame {
    Frame_Kind kind = Frame_Kind::job;
    std::size_t offset = 0;  // of the tag
    std::size_t size = 0;    // the whole frame, tag to CRC
};

struct Page_End_Frame {
    std::int32_t cancelled = 0;
    std::int32_t bands = 0;
    std::int32_t rows = 0;
};

struct Job_End_Frame {
    std::int32_t pages = 0;
    std::int32_t bands = 0;
};

// One job as the stream carries it. Records are rebuilt with their pointer
// fields null; the strings, printer information and pixels are filled in.
struct Decoded_Job {
    engine_records::Job_Copy job;
    std::optional<engine_records::Page_Copy> page;
    std::vector<engine_records::Band_Copy> bands;
    std::optional<Page_End_Frame> page_end;
    std::optional<Job_End_Frame> job_end;
};

struct Decoded_Stream {
    std::vector<Decoded_Job> jobs;
    std::vector<Frame> frames;
    std::string error;  // empty when the whole stream decoded
    std::size_t error_offset = 0;

    bool ok() const { return error.empty(); }
};

// Decodes a stream of any number of jobs (several copies of a job follow each
// other). A job that stops early (no page end or job end) is kept as far as it
// goes; damaged or out-of-order frames stop decoding with an error.
Decoded_Stream decode(std::span<const std::uint8_t> stream);

// The value fields of a record that the stream carries, for comparisons.
enum class Field_Kind { u16, i32, intptr, bytes };
struct Field {
    const char* name;
    std::size_t offset;
    Field_Kind kind;
    std::size_t count;  // elements of an array field, else 1
};
std::span<const Field> job_record_fields();
std::span<const Field> density_record_fields();
std::span<const Field> job_info_record_fields();
std::span<const Field> module_record_fields();
std::span<const Field> page_record_fields();

// The names of the fields of `fields` whose values differ between two records.
std::vector<std::string> differing_fields(std::span<const Field> fields, const void* a, const void* b);

}  // namespace engine_stream
