// Building the frames of the engine's data stream.
#include "stream_writer.h"

#include <array>
#include <cstring>
#include <optional>

#include "stream_bytes.h"

namespace engine_stream {
namespace {

constexpr std::size_t frame_header_bytes = 8;  // tag and payload length
constexpr std::size_t frame_crc_bytes = 4;
// Tag, length, then index, top, width and rows (int32 each) and the encoding.
constexpr std::size_t band_frame_header_bytes = frame_header_bytes + 16 + 1;

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void put_u32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Wraps a payload into a frame: tag, length, payload, CRC of all three.
std::vector<std::uint8_t> frame(Frame_Kind kind, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out;
    out.reserve(payload.size() + frame_overhead);
    Byte_Writer writer(out);
    for (char c : frame_tag(kind)) {
        writer.u8(static_cast<std::uint8_t>(c));
    }
    writer.u32(static_cast<std::uint32_t>(payload.size()));
    writer.bytes(payload);
    // At this point out holds tag, length and payload, which are exactly the bytes the CRC covers.
    writer.u32(crc32(out));
    return out;
}

template <typename Record>
Record value_or_zero(const std::optional<Record>& record) {
    return record ? *record : Record{};
}

}  // namespace

// The order here must match read_job field for field and text for text.
std::vector<std::uint8_t> job_frame(const engine_records::Job_Copy& job) {
    std::vector<std::uint8_t> payload;
    Byte_Writer out(payload);
    out.u32(format_version);
    const auto job_record = value_or_zero(job.job);
    const auto density = value_or_zero(job.density);
    const auto job_info = value_or_zero(job.job_info);
    const auto module = value_or_zero(job.module);
    write_fields(out, job_record_fields(), &job_record);
    write_fields(out, density_record_fields(), &density);
    write_fields(out, job_info_record_fields(), &job_info);
    write_fields(out, module_record_fields(), &module);
    out.text(job.engine_path);
    out.text(job.first_companion_path);
    out.text(job.second_companion_path);
    // The count is a single byte, and read_job rejects a count above 8.
    out.u8(static_cast<std::uint8_t>(job.companion_list.size()));
    for (const std::string& path : job.companion_list) {
        out.text(path);
    }
    out.text(job.user_name);
    out.text(job.document_name);
    out.text(job.computer_name);
    out.text(job.driver_name);
    out.text(job.system_name);
    return frame(Frame_Kind::job, payload);
}

std::vector<std::uint8_t> page_frame(const engine_records::Page_Copy& page) {
    std::vector<std::uint8_t> payload;
    Byte_Writer out(payload);
    const auto record = value_or_zero(page.page);
    write_fields(out, page_record_fields(), &record);
    out.u16(static_cast<std::uint16_t>(page.printer_info.size()));
    out.bytes(page.printer_info);
    return frame(Frame_Kind::page, payload);
}

// Copies out of a buffer local to the call, so each call allocates anew; write_band_frame with a
// kept Frame_Buffer avoids that.
std::vector<std::uint8_t> band_frame(std::int32_t index, std::int32_t top, std::int32_t width, std::int32_t rows,
                                     std::span<const std::uint8_t> pixels) {
    Frame_Buffer buffer;
    const std::span<const std::uint8_t> frame = write_band_frame(buffer, index, top, width, rows, pixels);
    return std::vector<std::uint8_t>(frame.begin(), frame.end());
}

// Grows only when asked for more than it holds, and old contents are dropped, not copied. The old
// block is freed before the new one is allocated, so both are never held at once; if the
// allocation throws, the buffer is left empty and consistent.
std::uint8_t* Frame_Buffer::room(std::size_t size) {
    if (size > size_) {
        bytes_.reset();
        size_ = 0;
        bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        size_ = size;
    }
    return bytes_.get();
}

void Frame_Buffer::release() noexcept {
    bytes_.reset();
    size_ = 0;
}

// Tag, length, payload (index, top, width, rows, encoding, pixel data), CRC.
std::span<const std::uint8_t> write_band_frame(Frame_Buffer& buffer, std::int32_t index, std::int32_t top,
                                               std::int32_t width, std::int32_t rows,
                                               std::span<const std::uint8_t> pixels) {
    const std::size_t raw_size = pixels.size();
    // The pixels are run-coded only when that is shorter, so the frame is at
    // most as long as with the pixels as they are.
    std::uint8_t* frame = buffer.room(band_frame_header_bytes + raw_size + frame_crc_bytes);
    const std::array<char, 4> tag = frame_tag(Frame_Kind::band);
    std::memcpy(frame, tag.data(), tag.size());
    // Index, top, width and rows go at offsets 8, 12, 16 and 20; the length at offset 4 waits
    // until the data size is known.
    put_u32(frame + 8, static_cast<std::uint32_t>(index));
    put_u32(frame + 12, static_cast<std::uint32_t>(top));
    put_u32(frame + 16, static_cast<std::uint32_t>(width));
    put_u32(frame + 20, static_cast<std::uint32_t>(rows));
    std::uint8_t* data = frame + band_frame_header_bytes;
    std::optional<std::size_t> coded;
    if (raw_size > 0) {
        // With only raw_size - 1 bytes of room, a run coding is used only when it is strictly
        // shorter than the raw pixels. The guard keeps raw_size - 1 from wrapping for an empty
        // band, which is written raw with no data.
        coded = encode_runs(pixels, std::span(data, raw_size - 1));
    }
    std::size_t data_size = raw_size;
    if (coded) {
        frame[band_frame_header_bytes - 1] = encoding_runs;
        data_size = *coded;
    } else {
        frame[band_frame_header_bytes - 1] = encoding_raw;
        if (raw_size > 0) {
            std::memcpy(data, pixels.data(), raw_size);
        }
    }
    // Raw pixels of 1000 bytes coded into 300 give a CRC at 325, a length field of 317 (16 + 1 +
    // 300) and a 329-byte frame.
    const std::size_t crc_offset = band_frame_header_bytes + data_size;
    put_u32(frame + 4, static_cast<std::uint32_t>(crc_offset - frame_header_bytes));
    put_u32(frame + crc_offset, crc32(std::span<const std::uint8_t>(frame, crc_offset)));
    return {frame, crc_offset + frame_crc_bytes};
}

// Payload of three int32 values, in the order decode reads them.
std::vector<std::uint8_t> page_end_frame(const Page_End_Frame& end) {
    std::vector<std::uint8_t> payload;
    Byte_Writer out(payload);
    out.i32(end.cancelled);
    out.i32(end.bands);
    out.i32(end.rows);
    return frame(Frame_Kind::page_end, payload);
}

// Payload of two int32 values, in the order decode reads them.
std::vector<std::uint8_t> job_end_frame(const Job_End_Frame& end) {
    std::vector<std::uint8_t> payload;
    Byte_Writer out(payload);
    out.i32(end.pages);
    out.i32(end.bands);
    return frame(Frame_Kind::job_end, payload);
}

}  // namespace engine_stream
