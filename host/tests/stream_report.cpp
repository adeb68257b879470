// Reports what a data stream written by the host program holds, as one JSON
// object on standard output, for the plot command's checks:
//
//   stream_report <stream file>
//
// {"decodes": true, "error": "", "jobs": 2, "copies_identical": true,
//  "first_job": {"width": 472, "rows_covered": 354, "bands": 6, "gap": false,
//                "band_rows": [64, ...], "page_end": {"cancelled": 0, "bands": 6, "rows": 354},
//                "job_end": true, "user_name": "...", "computer_name": "...", "document_name": "...",
//                "printer_info": "414243...", "media_code": 1, "level": 4, "paper_code": 0,
//                "gamma": 220, "color_correction": 12},
//  "frames": [["JOB ", 0, 412], ...]}
//
// media_code, level and paper_code are the job record's, gamma and
// color_correction the page record's (null without the record).
// rows_covered counts the rows of the bands when each band starts where the
// one before it ended (gap is true otherwise). copies_identical: every job's
// bytes equal the first job's.
#include <engine_stream.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The printer information's first bytes shown.
constexpr std::size_t printer_info_shown = 16;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The byte ranges of the stream's jobs: from a job frame to the frame before
// the next job frame.
std::vector<std::pair<std::size_t, std::size_t>> job_ranges(const engine_stream::Decoded_Stream& decoded,
                                                            std::size_t stream_size) {
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const engine_stream::Frame& frame : decoded.frames) {
        if (frame.kind != engine_stream::Frame_Kind::job) continue;
        if (!ranges.empty()) ranges.back().second = frame.offset;
        ranges.emplace_back(frame.offset, stream_size);
    }
    return ranges;
}

// A field of the job record as JSON; null without the record.
std::string job_field(const std::optional<Engine_Job_Record>& record, std::int32_t Engine_Job_Record::*field) {
    return record ? std::to_string((*record).*field) : "null";
}

// A field of the page record as JSON; null without the record.
std::string page_field(const std::optional<engine_records::Page_Copy>& copy, std::int32_t Engine_Page_Record::*field) {
    return copy && copy->page ? std::to_string((*copy->page).*field) : "null";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: stream_report <stream file>\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "stream_report: cannot open " << argv[1] << "\n";
        return 2;
    }
    const std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const engine_stream::Decoded_Stream decoded = engine_stream::decode(stream);

    bool identical = true;
    const auto ranges = job_ranges(decoded, stream.size());
    for (const auto& [begin, end] : ranges) {
        const auto& [first_begin, first_end] = ranges.front();
        identical = identical && end - begin == first_end - first_begin &&
                    std::equal(stream.begin() + static_cast<std::ptrdiff_t>(begin),
                               stream.begin() + static_cast<std::ptrdiff_t>(end),
                               stream.begin() + static_cast<std::ptrdiff_t>(first_begin));
    }

    std::ostringstream out;
    out << "{\"decodes\": " << (decoded.ok() ? "true" : "false") << ", \"error\": " << quoted(decoded.error)
        << ", \"bytes\": " << stream.size() << ", \"jobs\": " << decoded.jobs.size()
        << ", \"copies_identical\": " << (identical ? "true" : "false") << ", \"first_job\": ";
    if (decoded.jobs.empty()) {
        out << "null";
    } else {
        const engine_stream::Decoded_Job& job = decoded.jobs.front();
        std::int32_t width = 0;
        std::int32_t next_row = 0;
        bool gap = false;
        std::string rows;
        for (const engine_records::Band_Copy& band : job.bands) {
            if (!band.band || !band.page) {
                gap = true;
                continue;
            }
            width = band.band->x1 - band.band->x0;
            gap = gap || band.page->y0 != next_row;
            next_row = band.page->y1;
            rows += (rows.empty() ? "" : ", ") + std::to_string(band.band->y1 - band.band->y0);
        }
        out << "{\"width\": " << width << ", \"rows_covered\": " << (gap ? 0 : next_row)
            << ", \"bands\": " << job.bands.size() << ", \"gap\": " << (gap ? "true" : "false") << ", \"band_rows\": ["
            << rows << "], \"page_end\": ";
        if (job.page_end) {
            out << "{\"cancelled\": " << job.page_end->cancelled << ", \"bands\": " << job.page_end->bands
                << ", \"rows\": " << job.page_end->rows << "}";
        } else {
            out << "null";
        }
        out << ", \"job_end\": " << (job.job_end ? "true" : "false") << ", \"user_name\": " << quoted(job.job.user_name)
            << ", \"computer_name\": " << quoted(job.job.computer_name)
            << ", \"document_name\": " << quoted(job.job.document_name) << ", \"printer_info\": \"";
        if (job.page) {
            for (std::size_t i = 0; i < job.page->printer_info.size() && i < printer_info_shown; ++i) {
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02X", job.page->printer_info[i]);
                out << digits;
            }
        }
        out << "\", \"media_code\": " << job_field(job.job.job, &Engine_Job_Record::media_code)
            << ", \"level\": " << job_field(job.job.job, &Engine_Job_Record::level)
            << ", \"paper_code\": " << job_field(job.job.job, &Engine_Job_Record::paper_code)
            << ", \"gamma\": " << page_field(job.page, &Engine_Page_Record::gamma)
            << ", \"color_correction\": " << page_field(job.page, &Engine_Page_Record::color_correction) << "}";
    }
    out << ", \"frames\": [";
    for (std::size_t i = 0; i < decoded.frames.size(); ++i) {
        const auto tag = engine_stream::frame_tag(decoded.frames[i].kind);
        out << (i == 0 ? "" : ", ") << "[" << quoted(std::string(tag.begin(), tag.end())) << ", "
            << decoded.frames[i].offset << ", " << decoded.frames[i].size << "]";
    }
    out << "]}\n";
    std::cout << out.str();
    return 0;
}
