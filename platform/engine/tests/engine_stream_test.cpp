// The stream codec on its own: the run coding, the checksum, and the decoder
// on whole, repeated, partial and damaged streams.
#include "engine_stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "stream_writer.h"

namespace {

using namespace engine_stream;
using Bytes = std::vector<std::uint8_t>;

// Pixels of four bytes: v, v + 1, v + 2, 0 for each value.
Bytes pixels_of(std::initializer_list<std::uint8_t> values) {
    // Starting from zeros leaves the fourth byte of each pixel 0, so distinct values give distinct
    // pixels; e.g. {1, 9} gives 1,2,3,0 then 9,10,11,0.
    Bytes pixels(values.size() * 4, 0);
    std::size_t at = 0;
    for (std::uint8_t v : values) {
        pixels[at] = v;
        pixels[at + 1] = static_cast<std::uint8_t>(v + 1);
        pixels[at + 2] = static_cast<std::uint8_t>(v + 2);
        at += 4;
    }
    return pixels;
}

// `count` grey pixels whose level starts at `first` and grows by `step`.
Bytes repeated(std::size_t count, std::uint8_t first, std::uint8_t step) {
    Bytes pixels(count * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        // The level wraps past 255; a step of 0 gives count equal pixels, a step of 1 gives no two
        // equal neighbours.
        const auto v = static_cast<std::uint8_t>(first + step * i);
        pixels[4 * i] = v;
        pixels[4 * i + 1] = v;
        pixels[4 * i + 2] = v;
    }
    return pixels;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Fields with unusual values, a negative reserved_60 and one set byte in reserved_24, let the
// decoder test see that such fields survive the frame.
engine_records::Job_Copy sample_job() {
    engine_records::Job_Copy job;
    job.job = Engine_Job_Record{};
    job.job->type = ENGINE_JOB_RECORD_TYPE;
    job.job->media_code = 330;
    job.job->reserved_60 = -1;
    job.density = Engine_Density_Record{};
    job.density->density_factor[0] = 1024;
    job.density->reserved_24[9] = 0xAB;
    job.job_info = Engine_Job_Info_Record{};
    job.module = Engine_Module_Record{};
    job.module->version = 1;
    job.engine_path = "C:\\drv\\X_VKT8RB.DLL";
    job.companion_list = {"C:\\drv\\"};
    job.user_name = "user";
    return job;
}

engine_records::Page_Copy sample_page() {
    engine_records::Page_Copy page;
    page.page = Engine_Page_Record{};
    page.page->gamma = 180;
    return page;
}

// A complete job of two bands, 3 pixels wide.
Bytes sample_stream() {
    // The first band is 3 pixels by 64 rows of different greys, so it codes as literals; the
    // second is 2 rows of 6 equal pixels at row 64, one repeat. The page end states 66 rows and
    // the job end 2 bands, matching these.
    const Bytes band = repeated(3 * 64, 10, 1);
    return joined({job_frame(sample_job()), page_frame(sample_page()), band_frame(0, 0, 3, 64, band),
                   band_frame(1, 64, 3, 2, repeated(6, 0, 0)), page_end_frame({0, 2, 66}), job_end_frame({1, 2})});
}

TEST(Run_Coding, RoundTripsEveryKindOfRow) {
    const std::vector<std::pair<const char*, Bytes>> cases{
        {"empty", {}},
        {"one pixel", repeated(1, 5, 0)},
        {"two equal pixels", repeated(2, 5, 0)},
        {"a long run", repeated(1000, 255, 0)},
        {"all different", repeated(300, 0, 1)},
        {"exactly 128 different", repeated(128, 0, 1)},
        {"exactly 129 equal", repeated(129, 7, 0)},
        {"mixed", joined({repeated(3, 1, 1), repeated(130, 9, 0), repeated(1, 4, 0), repeated(2, 4, 0)})},
    };
    for (const auto& [name, pixels] : cases) {
        SCOPED_TRACE(name);
        Bytes decoded;
        // decode_runs is told how many pixels the band should hold; the empty case decodes no
        // groups into no pixels.
        ASSERT_TRUE(decode_runs(encode_runs(pixels), pixels.size() / 4, decoded));
        EXPECT_EQ(decoded, pixels);
    }
}

TEST(Run_Coding, CodesRepeatsAndLiteralsAsDocumented) {
    // A A A B: a repeat of 3 (control 3 + 126), then one literal (control 0).
    const Bytes pixels = pixels_of({1, 1, 1, 9});
    EXPECT_EQ(encode_runs(pixels), (Bytes{129, 1, 2, 3, 0, 0, 9, 10, 11, 0}));
    // A B C: three literals (control 2).
    EXPECT_EQ(encode_runs(pixels_of({1, 2, 3})), (Bytes{2, 1, 2, 3, 0, 2, 3, 4, 0, 3, 4, 5, 0}));
}

TEST(Run_Coding, RefusesDataOfTheWrongSize) {
    Bytes decoded;
    const Bytes three_equal = encode_runs(repeated(3, 1, 0));
    // Three equal pixels code as one repeat of 3 (control 129); a count of 2 and a count of 4 must
    // both fail, so the decoder checks the total exactly.
    EXPECT_FALSE(decode_runs(three_equal, 2, decoded)) << "more pixels than the band holds";
    EXPECT_FALSE(decode_runs(three_equal, 4, decoded)) << "fewer pixels than the band holds";
    // Control 5 asks for 6 literal pixels, 24 bytes, but only 3 bytes follow.
    EXPECT_FALSE(decode_runs(Bytes{5, 1, 2, 3}, 6, decoded)) << "literals cut short";
    // Control 200 is a repeat of 74 pixels, whose 4-byte pixel is cut to the one byte given.
    EXPECT_FALSE(decode_runs(Bytes{200, 1}, 74, decoded)) << "repeat without its pixel";
}

// A band that states 65,536 x 64 pixels but carries one repeat group keeps no
// more room than the 129 pixels that group gives.
TEST(Run_Coding, KeepsNoMoreRoomThanTheDataCanFill) {
    Bytes decoded;
    // Control 255 is a repeat of 129, far short of 65,536 x 64; the decoder fails, having grown
    // the output only as groups arrived instead of reserving room for the stated size.
    EXPECT_FALSE(decode_runs(Bytes{255, 1, 2, 3, 0}, 65536u * 64u, decoded));
    EXPECT_EQ(decoded.size(), 129u * 4u);
    EXPECT_LE(decoded.capacity(), 129u * 4u);
    EXPECT_FALSE(decode_runs(Bytes{}, 65536u * 64u, decoded));
    EXPECT_EQ(decoded.capacity(), 129u * 4u) << "room already there is kept";
}

TEST(Stream_Checksum, IsStandardCrc32) {
    const char* text = "123456789";
    EXPECT_EQ(crc32({reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)}), 0xCBF43926u);
    // With no bytes the CRC starts and ends at 0.
    EXPECT_EQ(crc32({}), 0u);
}

TEST(Stream_Decoder, DecodesFramesInPlace) {
    const Bytes stream = sample_stream();
    const Decoded_Stream decoded = decode(stream);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.frames.size(), 6u);
    // Frames follow each other with no gaps: each offset is where the previous frame ended, and
    // the last ends at the stream's end.
    std::size_t next = 0;
    for (const Frame& frame : decoded.frames) {
        EXPECT_EQ(frame.offset, next);
        next += frame.size;
    }
    EXPECT_EQ(next, stream.size());
    // Frame offsets point into the input itself; the third frame is the first band.
    EXPECT_EQ(std::memcmp(&stream[decoded.frames[2].offset], "BAND", 4), 0);

    const Decoded_Job& job = decoded.jobs.at(0);
    EXPECT_EQ(job.job.job->media_code, 330);
    EXPECT_EQ(job.job.job->reserved_60, -1);
    EXPECT_EQ(job.job.density->reserved_24[9], 0xAB);
    EXPECT_EQ(job.job.engine_path, "C:\\drv\\X_VKT8RB.DLL");
    EXPECT_EQ(job.job.companion_list, std::vector<std::string>{"C:\\drv\\"});
    EXPECT_EQ(job.job.user_name, "user");
    EXPECT_EQ(job.page->page->gamma, 180);
    // sample_page sets no printer information, so none is decoded.
    EXPECT_TRUE(job.page->printer_info.empty());
    ASSERT_EQ(job.bands.size(), 2u);
    EXPECT_EQ(job.bands[0].pixels, repeated(3 * 64, 10, 1));
    EXPECT_EQ(job.bands[1].page->y0, 64);
    EXPECT_EQ(job.bands[1].page->y1, 66);
    EXPECT_EQ(job.page_end->rows, 66);
    EXPECT_EQ(job.job_end->bands, 2);
}

TEST(Stream_Decoder, SplitsCopiesIntoJobsAndKeepsAPartialJob) {
    const Bytes one = sample_stream();
    const Bytes partial =
        joined({job_frame(sample_job()), page_frame(sample_page()), band_frame(0, 0, 3, 64, repeated(3 * 64, 0, 0))});
    // Three whole jobs, then one cut after its first band: a stream ending inside a job is not an
    // error, and the unfinished job is kept with its page end and job end absent.
    const Decoded_Stream decoded = decode(joined({one, one, one, partial}));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.jobs.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(decoded.jobs[i].job_end.has_value());
    }
    EXPECT_EQ(decoded.jobs[3].bands.size(), 1u);
    EXPECT_FALSE(decoded.jobs[3].page_end.has_value());
    EXPECT_FALSE(decoded.jobs[3].job_end.has_value());
}

TEST(Stream_Decoder, StopsAtDamagedOrMisplacedFrames) {
    const Bytes good = sample_stream();
    const std::size_t job_size = job_frame(sample_job()).size();
    const Bytes band = band_frame(0, 0, 3, 64, repeated(3 * 64, 0, 0));
    const Bytes page = page_frame(sample_page());
    const Bytes job = job_frame(sample_job());

    Bytes flipped = good;
    // Byte 10 past the job frame lies in the page frame, so that frame's checksum fails and the
    // error points at its start.
    flipped[job_size + 10] ^= 0x01;
    Bytes unknown = good;
    std::memcpy(unknown.data(), "JUNK", 4);
    // Dropping the last byte cuts the job end frame, and the error points at where that frame
    // begins.
    const Bytes cut(good.begin(), good.end() - 1);
    // Five bytes are too few for a frame header, so decoding stops at offset 0.
    const Bytes header_cut(good.begin(), good.begin() + 5);

    // Each case gives the error text and the offset of the frame where decoding stopped; a first
    // band with index 1, a second band starting at row 65 instead of 64, or one 4 pixels wide
    // after 3 are each refused as malformed.
    const std::vector<std::tuple<const char*, Bytes, std::string, std::size_t>> cases{
        {"flipped bit", flipped, "frame checksum mismatch", job_size},
        {"unknown tag", unknown, "unknown frame tag", 0},
        {"cut short", cut, "truncated frame", good.size() - job_end_frame({}).size()},
        {"cut in the header", header_cut, "truncated frame header", 0},
        {"page before a job", page, "page frame out of order", 0},
        {"band before its page", joined({job, band}), "band frame out of order", job.size()},
        {"band with the wrong index", joined({job, page, band_frame(1, 0, 3, 1, repeated(3, 0, 0))}),
         "malformed band frame", job.size() + page.size()},
        {"band below a gap", joined({job, page, band, band_frame(1, 65, 3, 1, repeated(3, 0, 0))}),
         "malformed band frame", job.size() + page.size() + band.size()},
        {"band of another width", joined({job, page, band, band_frame(1, 64, 4, 1, repeated(4, 0, 0))}),
         "malformed band frame", job.size() + page.size() + band.size()},
        {"job end without page end", joined({job, page, job_end_frame({1, 0})}), "job end frame out of order",
         job.size() + page.size()},
    };
    for (const auto& [name, stream, error, offset] : cases) {
        SCOPED_TRACE(name);
        const Decoded_Stream decoded = decode(stream);
        EXPECT_EQ(decoded.error, error);
        EXPECT_EQ(decoded.error_offset, offset);
    }
}

}  // namespace
