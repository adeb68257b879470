// The spool-status window's progress while a page is sent: the rows bar over
// each copy's rows or chunks, and the copies bar once over all copies.
#include <algorithm>
#include <filesystem>

#include "page_output_test.h"

namespace {

using pagetest::Page_Setup;

class Page_Progress : public pagetest::Page_Output_Test {};

TEST_F(Page_Progress, TheWindowCountsRowsAndCopies) {
    make_folder(u"C:\\Plots");
    struct Case {
        std::int32_t copies;
        std::vector<winctl::ProgressState> bars;  // low, high, step, position, steps taken
    };
    // 130 rows: the first copy steps the rows bar 130 times; each copy re-sent
    // restarts it at 0..132 (chunks 0 to 132) and steps it 133 times. With
    // three copies the copies bar steps once at once, then on to 100 over the
    // 396 rows and chunks: 100 steps in all.
    const Case cases[] = {
        {1, {{0, 130, 1, 130, 130}}},
        {3, {{0, 100, 1, 100, 100}, {0, 132, 1, 133, 130 + 2 * 133}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies");
        Page_Setup setup;
        setup.copies = c.copies;
        setup.plot_path = u"C:\\Plots\\";
        start_page(setup);
        ASSERT_FALSE(end_page().thrown);
        const std::vector<winctl::WindowInfo> windows = spool_windows();
        ASSERT_FALSE(windows.empty());
        const std::vector<winctl::ProgressState> bars = bars_of(windows.back().handle);
        ASSERT_EQ(bars.size(), c.bars.size());
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(bars[i].low, c.bars[i].low) << "bar " << i;
            EXPECT_EQ(bars[i].high, c.bars[i].high) << "bar " << i;
            EXPECT_EQ(bars[i].step, c.bars[i].step) << "bar " << i;
            EXPECT_EQ(bars[i].steps_taken, c.bars[i].steps_taken) << "bar " << i;
        }
        expect_page_closed();
    }
}

struct Copies_Bar_Case {
    std::int32_t copies;
    std::int32_t rows;
    std::int32_t after_first;      // where the copies bar stands when copy 2 starts
    std::int32_t last_copy_start;  // where it stands when the last copy starts
};

// The copies bar shows the whole percent of all units sent, never less than
// the one step made when the window opens: a unit is a row of the first copy
// or a chunk of a copy re-sent. A copy re-sent has rows + 2 chunks (the job
// start, one per row, the job end), one more when the last band is partial:
// 4 for 1 row, 68 for 65, 133 for 130 and 3,513 for 3,510. Worked by hand,
// e.g. 3 copies of 130 rows: 130 + 2 x 133 = 396 units; copy 2 starts after
// 130 of them (32.8 %, so 32) and copy 3 after 263 (66.4 %, so 66); 99 copies
// of 1 row: 1 + 98 x 4 = 393 units, the last copy starts after 389 (98.9 %).
// Whatever the copies and rows, the bar steps exactly 100 times, never goes
// back or past 100, stands below 100 at every write to the output channel
// and at 100 once the last copy's last chunk has gone.
TEST_F(Page_Progress, TheCopiesBarMovesOnceFrom0To100OverAllCopies) {
    const Copies_Bar_Case cases[] = {
        {2, 1, 20, 20},     {2, 65, 48, 48},     {2, 130, 49, 49},     {2, 3510, 49, 49},
        {3, 1, 11, 55},     {3, 65, 32, 66},     {3, 130, 32, 66},     {3, 3510, 33, 66},
        {99, 1, 1, 98},     {99, 65, 1, 98},     {99, 130, 1, 98},     {99, 3510, 1, 98},
        {100, 1, 1, 98},    {100, 65, 1, 98},    {100, 130, 1, 98},    {100, 3510, 1, 98},
        {101, 1, 1, 99},    {101, 65, 1, 99},    {101, 130, 1, 99},    {101, 3510, 1, 99},
        {999, 1, 1, 99},    {999, 65, 1, 99},    {999, 130, 1, 99},    {999, 3510, 1, 99},
    };
    make_folder(u"C:\\Plots");
    for (const Copies_Bar_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies of " << c.rows << " rows");
        Page_Setup setup;
        setup.rows = c.rows;
        setup.row_pixels = 1;
        setup.copies = c.copies;
        setup.plot_path = u"C:\\Plots\\";
        start_page(setup);

        // Where the copies bar stands at each progress query (one before each
        // row or chunk), and at each write to the output channel.
        std::vector<std::int32_t> at_queries;
        std::vector<std::int32_t> at_copy_starts;  // a copy re-sent starts with the rows bar at 0
        std::int32_t highest_at_write = -1;
        bool back_at_write = false;
        std::int64_t bytes_sent = 0;
        progress.cancel_when([&](std::int32_t) {
            const std::optional<winctl::ProgressState> rows = winctl::progress_state(g_rows_bar);
            const std::optional<winctl::ProgressState> copies = winctl::progress_state(g_copies_bar);
            if (rows && copies) {  // the first query comes before the window exists
                at_queries.push_back(copies->position);
                if (rows->position == 0) {
                    at_copy_starts.push_back(copies->position);
                }
            }
            return false;
        });
        hostctl::set_keep_output_bytes(false);
        hostctl::set_output_sink([&](const void*, const std::uint8_t*, std::int64_t count) {
            const std::optional<winctl::ProgressState> copies = winctl::progress_state(g_copies_bar);
            const std::int32_t position = copies ? copies->position : -1;
            back_at_write = back_at_write || position < highest_at_write;
            highest_at_write = std::max(highest_at_write, position);
            bytes_sent += count;
            return count;
        });
        const bool thrown = end_page().thrown;
        progress.cancel_when(nullptr);
        hostctl::set_output_sink(nullptr);
        hostctl::set_keep_output_bytes(true);
        ASSERT_FALSE(thrown);

        const std::vector<winctl::WindowInfo> windows = spool_windows();
        ASSERT_FALSE(windows.empty());
        const std::vector<winctl::ProgressState> bars = bars_of(windows.back().handle);
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_EQ(bars[0].low, 0);
        EXPECT_EQ(bars[0].high, 100);
        EXPECT_EQ(bars[0].step, 1);
        EXPECT_EQ(bars[0].steps_taken, 100u);
        EXPECT_EQ(bars[0].position, 100);

        ASSERT_FALSE(at_queries.empty());
        EXPECT_GE(at_queries.front(), 1);
        EXPECT_TRUE(std::is_sorted(at_queries.begin(), at_queries.end())) << "the bar went back";
        EXPECT_LT(at_queries.back(), 100) << "at 100 before the last chunk";
        EXPECT_FALSE(back_at_write) << "the bar went back";
        EXPECT_GE(highest_at_write, 1);
        EXPECT_LT(highest_at_write, 100) << "at 100 before the last write";

        ASSERT_EQ(at_copy_starts.size(), static_cast<std::size_t>(c.copies - 1));
        EXPECT_EQ(at_copy_starts.front(), c.after_first);
        EXPECT_EQ(at_copy_starts.back(), c.last_copy_start);
        // Every copy went out whole: the copy file holds one.
        const std::uintmax_t one_copy = std::filesystem::file_size(sandbox.linux_path(u"C:\\Plots\\vanto.cpy"));
        EXPECT_EQ(bytes_sent, static_cast<std::int64_t>(one_copy) * c.copies);
        expect_page_closed();
    }
}

// One copy has no copies bar: the rows bar alone, stepped once per row.
TEST_F(Page_Progress, OneCopyHasNoCopiesBar) {
    for (const std::int32_t rows : {1, 65, 130, 3510}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        Page_Setup setup;
        setup.rows = rows;
        setup.row_pixels = 1;
        start_page(setup);
        ASSERT_FALSE(end_page().thrown);
        const std::vector<winctl::WindowInfo> windows = spool_windows();
        ASSERT_FALSE(windows.empty());
        const std::vector<winctl::ProgressState> bars = bars_of(windows.back().handle);
        ASSERT_EQ(bars.size(), 1u);
        EXPECT_EQ(bars[0].high, rows);
        EXPECT_EQ(bars[0].steps_taken, static_cast<std::uint32_t>(rows));
        EXPECT_EQ(bars[0].position, rows);
        expect_page_closed();
    }
}

}  // namespace
