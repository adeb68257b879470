// Decoding the engine's data stream back into the records and pixels the
// engine received.
#include <cstring>
#include <optional>

#include "stream_bytes.h"

namespace engine_stream {
namespace {

constexpr std::size_t frame_header_bytes = 8;  // tag and payload length
constexpr std::size_t frame_crc_bytes = 4;
// Cap on the companion list's count byte; a larger count rejects the job frame before any list
// entry is read.
constexpr std::size_t max_companion_list = 8;

// Matches the frame's first four bytes against each kind's tag; no match gives nullopt. decode has
// already checked that a full header is present.
std::optional<Frame_Kind> kind_of(const std::uint8_t* tag) {
    for (Frame_Kind kind :
         {Frame_Kind::job, Frame_Kind::page, Frame_Kind::band, Frame_Kind::page_end, Frame_Kind::job_end}) {
        if (std::memcmp(frame_tag(kind).data(), tag, 4) == 0) {
            return kind;
        }
    }
    return std::nullopt;
}

// Reads in exactly the order job_frame writes: version word, the four records, three paths, the
// list count and list, then five names. Fails on another version, on a list above 8 entries, on a
// reader error, or when payload bytes are left over.
bool read_job(Byte_Reader& in, engine_records::Job_Copy& job) {
    if (in.u32() != format_version) {
        return false;
    }
    Engine_Job_Record job_record{};
    Engine_Density_Record density{};
    Engine_Job_Info_Record job_info{};
    Engine_Module_Record module{};
    read_fields(in, job_record_fields(), &job_record);
    read_fields(in, density_record_fields(), &density);
    read_fields(in, job_info_record_fields(), &job_info);
    read_fields(in, module_record_fields(), &module);
    job.job = job_record;
    job.density = density;
    job.job_info = job_info;
    job.module = module;
    job.engine_path = in.text();
    job.first_companion_path = in.text();
    job.second_companion_path = in.text();
    const std::size_t list_size = in.u8();
    if (list_size > max_companion_list) {
        return false;
    }
    for (std::size_t i = 0; i < list_size; ++i) {
        job.companion_list.push_back(in.text());
    }
    job.user_name = in.text();
    job.document_name = in.text();
    job.computer_name = in.text();
    job.driver_name = in.text();
    job.system_name = in.text();
    // at_end() makes the payload length exact: a frame with trailing bytes is rejected, not just
    // one that runs short.
    return in.ok() && in.at_end();
}

bool read_page(Byte_Reader& in, engine_records::Page_Copy& page) {
    Engine_Page_Record record{};
    read_fields(in, page_record_fields(), &record);
    page.page = record;
    // The printer information is a 16-bit length followed by that many bytes, as page_frame writes
    // it.
    auto info = in.bytes(in.u16());
    page.printer_info.assign(info.begin(), info.end());
    return in.ok() && in.at_end();
}

// A band frame, checked against the bands before it: its index and top row
// follow on, its width matches and its size is within the engine's limits.
bool read_band(Byte_Reader& in, const Decoded_Job& job, engine_records::Band_Copy& band) {
    const std::int32_t index = in.i32();
    const std::int32_t top = in.i32();
    const std::int32_t width = in.i32();
    const std::int32_t rows = in.i32();
    const std::uint8_t encoding = in.u8();
    auto data = in.rest();
    // Width and rows are checked before any arithmetic, so the pixel count below stays within the
    // engine's limits.
    if (!in.ok() || width < 1 || width > ENGINE_MAX_BAND_WIDTH || rows < 1 || rows > ENGINE_MAX_BAND_ROWS) {
        return false;
    }
    std::int32_t next_top = 0;
    // A band after the first must start where the previous one ended and have its width: after a
    // band placed at {0, 0, 640, 64} the next needs index 1, top 64 and width 640. The first band
    // needs index 0 and top 0.
    if (!job.bands.empty()) {
        const Engine_Rect& last = *job.bands.back().page;
        next_top = last.y1;
        if (last.x1 != width) {
            return false;
        }
    }
    if (index != static_cast<std::int32_t>(job.bands.size()) || top != next_top) {
        return false;
    }
    // Multiplied in size_t so the product cannot overflow 32 bits.
    const std::size_t pixel_count = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
    // Raw data must be exactly 4 bytes a pixel: 640 x 64 pixels need 163840 bytes. Any encoding
    // byte besides raw and runs is rejected.
    if (encoding == encoding_raw) {
        if (data.size() != pixel_count * 4) {
            return false;
        }
        band.pixels.assign(data.begin(), data.end());
    } else if (encoding != encoding_runs || !decode_runs(data, pixel_count, band.pixels)) {
        return false;
    }
    band.band = Engine_Rect{0, 0, width, rows};
    // The page rectangle's x1 and y1 are what the next band's width and top are checked against.
    band.page = Engine_Rect{0, top, width, top + rows};
    band.pixel_crc = crc32(band.pixels);
    return true;
}

}  // namespace

// Walks the stream frame by frame through the order job, page, any bands, page end, job end, then
// the next job. The first bad frame stops decoding with a message and that frame's start offset,
// keeping the jobs and frames decoded before it. An empty stream gives no jobs and no error, and a
// stream that ends part-way through a job also returns without error.
Decoded_Stream decode(std::span<const std::uint8_t> stream) {
    enum class Expect { job, page, band_or_page_end, job_end };
    Decoded_Stream result;
    Expect expect = Expect::job;
    std::size_t at = 0;

    // Returns a copy of the result so far, with the offset of the frame being read.
    auto fail = [&](const char* why) {
        result.error = why;
        result.error_offset = at;
        return result;
    };

    while (at < stream.size()) {
        if (stream.size() - at < frame_header_bytes) {
            return fail("truncated frame header");
        }
        const auto kind = kind_of(&stream[at]);
        if (!kind) {
            return fail("unknown frame tag");
        }
        Byte_Reader header(stream.subspan(at + 4, 4));
        const std::uint32_t length = header.u32();
        if (length > max_payload_bytes) {
            return fail("frame too large");
        }
        // The check above leaves at least 8 bytes, so this subtraction cannot wrap. With 20 bytes
        // left and length 10, 12 < 14 reports a truncated frame.
        if (stream.size() - at - frame_header_bytes < std::size_t{length} + frame_crc_bytes) {
            return fail("truncated frame");
        }
        const std::size_t covered = frame_header_bytes + length;
        Byte_Reader crc_reader(stream.subspan(at + covered, frame_crc_bytes));
        // The CRC covers tag, length and payload, but not the CRC itself.
        if (crc_reader.u32() != crc32(stream.subspan(at, covered))) {
            return fail("frame checksum mismatch");
        }
        Byte_Reader in(stream.subspan(at + frame_header_bytes, length));

        switch (*kind) {
        case Frame_Kind::job: {
            Decoded_Job job;
            if (!read_job(in, job.job)) {
                return fail("malformed job frame");
            }
            result.jobs.push_back(std::move(job));
            expect = Expect::page;
            break;
        }
        case Frame_Kind::page: {
            engine_records::Page_Copy page;
            // Checking the order first also makes jobs.back() below refer to an existing job.
            if (expect != Expect::page) {
                return fail("page frame out of order");
            }
            if (!read_page(in, page)) {
                return fail("malformed page frame");
            }
            result.jobs.back().page = std::move(page);
            expect = Expect::band_or_page_end;
            break;
        }
        case Frame_Kind::band: {
            engine_records::Band_Copy band;
            if (expect != Expect::band_or_page_end) {
                return fail("band frame out of order");
            }
            // The job is passed with its bands so far, so the band is checked against the last of
            // them.
            if (!read_band(in, result.jobs.back(), band)) {
                return fail("malformed band frame");
            }
            result.jobs.back().bands.push_back(std::move(band));
            break;
        }
        case Frame_Kind::page_end: {
            Page_End_Frame end;
            if (expect != Expect::band_or_page_end) {
                return fail("page end frame out of order");
            }
            end.cancelled = in.i32();
            end.bands = in.i32();
            end.rows = in.i32();
            if (!in.ok() || !in.at_end()) {
                return fail("malformed page end frame");
            }
            result.jobs.back().page_end = end;
            expect = Expect::job_end;
            break;
        }
        case Frame_Kind::job_end: {
            Job_End_Frame end;
            if (expect != Expect::job_end) {
                return fail("job end frame out of order");
            }
            end.pages = in.i32();
            end.bands = in.i32();
            if (!in.ok() || !in.at_end()) {
                return fail("malformed job end frame");
            }
            result.jobs.back().job_end = end;
            expect = Expect::job;
            break;
        }
        }
        // Recorded only after the frame is handled; the length includes header and CRC.
        result.frames.push_back(Frame{*kind, at, covered + frame_crc_bytes});
        at += covered + frame_crc_bytes;
    }
    return result;
}

}  // namespace engine_stream
