// A copy file that changes between its recording and its read back, as when
// another plot to the same folder rewrites it: no byte that was not recorded
// is sent, the copies are reported lost, and a file that still holds what was
// recorded gives every copy byte for byte.
#include <filesystem>
#include <fstream>
#include <optional>

#include "page_output_test.h"

namespace {

using pagetest::First_Copy;
using pagetest::Page_Setup;

// The frames of the one copy of the 130-row page. Chunk 0 of the copy file
// holds JOB and PAGE, one chunk each BAND, and the last chunk, the job end,
// PEND and JEND.
using enum First_Copy::Frame;

const std::u16string copy_file = u"C:\\Plots\\vanto.cpy";

// When the other program acts on the copy file.
enum class Moment {
    reopened,        // when the driver opens it again to read, after recording it
    copy3_starting,  // while it is read, before the first chunk of copy 3
};

// What it does there.
enum class Change {
    rewrite_same,       // writes the same bytes again
    append,             // appends bytes after the job end
    flip_job_start,     // changes one byte of JOB
    flip_second_band,   // changes one byte of the second BAND
    flip_job_end,       // changes one byte of PEND
    flip_band_and_end,  // changes one byte of the second BAND and one of PEND
    cut_second_band,    // cuts the file short in the second BAND
};

struct Changed_Copy_Case {
    const char* name;
    Moment moment;
    Change change;
    // What the output channel takes after the first copy: whole copies, then
    // the frames sent of a copy cut short (none: no copy was cut short), and
    // whether the recorded job end followed them.
    int whole_copies;
    std::optional<std::size_t> cut_copy_frames;
    bool job_end_sent;
};

class Page_Output_Copy_Check : public pagetest::Page_Output_Test {
protected:
    // Does to the copy file what another program would.
    void change_copy_file(Change change, const First_Copy& first) const {
        const std::string path = sandbox.linux_path(copy_file);
        const auto flip = [&path](std::size_t at) {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekg(static_cast<std::streamoff>(at));
            const int byte = file.get();
            file.seekp(static_cast<std::streamoff>(at));
            file.put(static_cast<char>(byte ^ 0xFF));
            ASSERT_TRUE(file.good());
        };
        switch (change) {
        case Change::rewrite_same:
        case Change::append: {
            std::ofstream file(path, std::ios::binary | (change == Change::append ? std::ios::app : std::ios::trunc));
            file.write(reinterpret_cast<const char*>(first.bytes.data()),
                       static_cast<std::streamsize>(first.bytes.size()));
            ASSERT_TRUE(file.good());
            break;
        }
        case Change::flip_job_start:
            flip(first.starts[job] + 10);
            break;
        case Change::flip_second_band:
            flip(first.starts[band2] + 20);
            break;
        case Change::flip_job_end:
            flip(first.starts[page_end] + 4);
            break;
        case Change::flip_band_and_end:
            flip(first.starts[band2] + 20);
            flip(first.starts[page_end] + 4);
            break;
        case Change::cut_second_band:
            std::filesystem::resize_file(path, first.starts[band2] + 20);
            break;
        }
    }
};

TEST_F(Page_Output_Copy_Check, ACopyFileChangedBeforeItIsReadBackSendsNoByteItDidNotRecord) {
    Page_Setup setup;
    const First_Copy first = send_first_copy_alone(setup);
    ASSERT_FALSE(HasFailure());

    const Changed_Copy_Case cases[] = {
        {"the same bytes written again", Moment::reopened, Change::rewrite_same, 2, std::nullopt, false},
        {"bytes appended after the job end", Moment::reopened, Change::append, 2, std::nullopt, false},
        {"a byte of the job start changed", Moment::reopened, Change::flip_job_start, 0, 0, true},
        {"a byte of the second band changed", Moment::reopened, Change::flip_second_band, 0, 3, true},
        {"a byte of the job end changed", Moment::reopened, Change::flip_job_end, 0, 5, false},
        {"a byte of the second band and of the job end changed", Moment::reopened, Change::flip_band_and_end, 0, 3,
         false},
        {"cut short in the second band", Moment::reopened, Change::cut_second_band, 0, 3, false},
        {"a byte of the second band changed after copy 2", Moment::copy3_starting, Change::flip_second_band, 1, 3,
         true},
        {"the same bytes written again after copy 2", Moment::copy3_starting, Change::rewrite_same, 2, std::nullopt,
         false},
    };
    for (const Changed_Copy_Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_probe::reset();
        setup.copies = 3;
        start_page(setup);
        if (c.moment == Moment::reopened) {
            winctl::on_create_file(copy_file, [&](DWORD creation) {
                if (creation == OPEN_EXISTING) {
                    change_copy_file(c.change, first);
                }
            });
        } else {
            // Query 132 + j asks before chunk j of copy 2; a copy has 133 chunks.
            const std::int32_t copy3_query = progress.cancel_queries() + 132 + 133;
            progress.cancel_when([&, copy3_query](std::int32_t query) {
                if (query == copy3_query) {
                    change_copy_file(c.change, first);
                }
                return false;
            });
        }
        const std::int32_t reports_before = progress.failure_reports();
        EXPECT_FALSE(end_page().thrown);
        winctl::on_create_file(copy_file, nullptr);
        progress.cancel_when(nullptr);

        ASSERT_EQ(engine_probe::output(), first.bytes);
        std::vector<std::uint8_t> expected = first.bytes;
        for (int copy = 0; copy < c.whole_copies; ++copy) {
            expected.insert(expected.end(), first.bytes.begin(), first.bytes.end());
        }
        if (c.cut_copy_frames) {
            const std::vector<std::uint8_t> cut = first.frames(job, *c.cut_copy_frames);
            expected.insert(expected.end(), cut.begin(), cut.end());
        }
        if (c.job_end_sent) {
            const std::vector<std::uint8_t> end = first.frames(page_end, frame_count);
            expected.insert(expected.end(), end.begin(), end.end());
        }
        EXPECT_EQ(page_output(), expected);
        EXPECT_EQ(progress.failure_reports() - reports_before, c.cut_copy_frames ? 1 : 0);
        EXPECT_EQ(device->m_output_failed, 0);
        expect_page_closed();
    }
}

}  // namespace
