// Building the frames of the engine's data stream.
#include "stream_writer.h"

#include "stream_bytes.h"

namespace engine_stream {
namespace {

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
    writer.u32(crc32(out));
    return out;
}

template <typename Record>
Record value_or_zero(const std::optional<Record>& record) {
    return record ? *record : Record{};
}

}  // namespace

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

std::vector<std::uint8_t> band_frame(std::int32_t index, std::int32_t top, std::int32_t width, std::int32_t rows,
                                     std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> payload;
    Byte_Writer out(payload);
    out.i32(index);
    out.i32(top);
    out.i32(width);
    out.i32(rows);
    std::vector<std::uint8_t> runs = encode_runs(pixels);
    if (runs.size() < pixels.size()) {
        out.u8(encoding_runs);
        out.bytes(runs);
    } else {
        out.u8(encoding_raw);
        out.bytes(pixels);
    }
    return frame(Frame_Kind::band, payload);
}

std::vector<std::uint8_t> page_end_frame(const Page_End_Frame& end) {
    std::vector<std::uint8_t> payload;
    Byte_Writer out(payload);
    out.i32(end.cancelled);
    out.i32(end.bands);
    out.i32(end.rows);
    return frame(Frame_Kind::page_end, payload);
}

std::vector<std::uint8_t> job_end_frame(const Job_End_Frame& end) {
    std::vector<std::uint8_t> payload;
    Byte_Writer out(payload);
    out.i32(end.pages);
    out.i32(end.bands);
    return frame(Frame_Kind::job_end, payload);
}

}  // namespace engine_stream
