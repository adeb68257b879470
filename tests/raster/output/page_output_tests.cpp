// Sending a page: the bands the engine receives, the engine's stream on the
// output channel, copies re-sent from the copy file, the spool-status window
// and its progress, a page on which nothing was drawn, and cancels during
// the rows and during the copies.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "output/engine_output.h"
#include "page_output_test.h"

namespace {

using engine_probe::Export;
using engine_stream::Frame_Kind;
using pagetest::Page_Setup;

class Page_Output : public pagetest::Page_Output_Test {};

std::vector<std::uint8_t> file_bytes(const std::string& linux_path) {
    std::ifstream in(linux_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rect {
    std::int32_t x0, y0, x1, y1;
};
bool operator==(const Rect& a, const Engine_Rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// ------------------------------------------------------------ bands

struct Band_Case {
    std::int32_t rows;
    std::vector<Rect> pages;  // page rectangle of each BandOut
    std::vector<Rect> bands;  // band rectangle of each BandOut
};

TEST_F(Page_Output, RowsGoToTheEngineInBandsOf64) {
    constexpr std::int32_t w = 16;
    const Band_Case cases[] = {
        {130, {{0, 0, w, 64}, {0, 64, w, 128}, {0, 128, w, 130}}, {{0, 0, w, 64}, {0, 0, w, 64}, {0, 0, w, 2}}},
        {128, {{0, 0, w, 64}, {0, 64, w, 128}}, {{0, 0, w, 64}, {0, 0, w, 64}}},
        {5, {{0, 0, w, 5}}, {{0, 0, w, 5}}},
    };
    for (const Band_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows");
        engine_probe::reset();
        Page_Setup setup;
        setup.rows = c.rows;
        setup.row_pixels = w;
        start_page(setup);
        ASSERT_FALSE(end_page().thrown);
        const std::vector<engine_probe::Call> bands = engine_probe::calls_of(Export::band_out);
        ASSERT_EQ(bands.size(), c.pages.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const engine_records::Band_Copy& band = *bands[i].band_out;
            EXPECT_TRUE(c.pages[i] == *band.page) << "band " << i;
            EXPECT_TRUE(c.bands[i] == *band.band) << "band " << i;
            EXPECT_EQ(band.bits->stride, w * 4);
            EXPECT_EQ(band.reserved, 0u);
            EXPECT_EQ(band.trailer->reserved[0], 0);
            EXPECT_EQ(band.trailer->reserved[1], 0);
            EXPECT_EQ(band.trailer->reserved[2], 0);
        }
        // The calls of one page, in order, and the stream they made.
        std::vector<Export> order;
        for (const engine_probe::Call& call : engine_probe::calls()) {
            order.push_back(call.function);
        }
        std::vector<Export> expected = {Export::init_job, Export::init_page};
        expected.insert(expected.end(), c.pages.size(), Export::band_out);
        expected.insert(expected.end(), {Export::terminate_page_ex, Export::destroy_job});
        EXPECT_EQ(order, expected);
        EXPECT_EQ(engine_probe::calls_of(Export::terminate_page_ex)[0].terminate_page_ex->end->cancelled, 0);
        EXPECT_EQ(page_output(), engine_probe::output());
        const engine_stream::Decoded_Stream stream = engine_stream::decode(page_output());
        ASSERT_TRUE(stream.ok()) << stream.error;
        ASSERT_EQ(stream.jobs.size(), 1u);
        EXPECT_EQ(stream.jobs[0].page_end->rows, c.rows);
        expect_page_closed();
    }
}

TEST_F(Page_Output, ThePageImageReachesTheEngineRowByRow) {
    Page_Setup setup;
    setup.rows = 70;
    setup.row_pixels = 5;
    start_page(setup);
    // Row 66: pixel 2 stored black (white on paper), pixel 3 stored white.
    device->m_page_image.put_pixel32(2, 66, 0x00000000u);
    device->m_page_image.put_pixel32(3, 66, 0x00FFFFFFu);
    device->m_page_image.put_pixel32(4, 66, 0x00326496u);  // red 0x96, green 0x64, blue 0x32
    engine_probe::set_keep_band_pixels(true);
    ASSERT_FALSE(end_page().thrown);
    const std::vector<engine_probe::Call> bands = engine_probe::calls_of(Export::band_out);
    ASSERT_EQ(bands.size(), 2u);
    const std::vector<std::uint8_t>& pixels = bands[1].band_out->pixels;
    ASSERT_EQ(pixels.size(), 6u * 5u * 4u);
    const std::size_t row = 2 * 5 * 4;  // page row 66 is row 2 of the second band
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + row + 8, pixels.begin() + row + 20),
              (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 0, 0, 0x96, 0x64, 0x32, 0}));
    expect_page_closed();
}

TEST_F(Page_Output, GreyAndOneBitPagesTellTheEngineTheyAreMono) {
    struct Case {
        HT_Color_System color_system;
        std::int32_t color_value;
        std::int32_t color_mode;
    };
    const Case cases[] = {
        {HT_RGB_Color_System, 256, 101},
        {HT_RGB_Color_System, -256, 0},
        {HT_Index_Color_System, -256, 0},
        {HT_Bitonal_Color_System, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour system " << c.color_system << ", value " << c.color_value);
        engine_probe::reset();
        Page_Setup setup;
        setup.color_system = c.color_system;
        setup.color_value = c.color_value;
        setup.rows = 3;
        start_page(setup);
        device->m_is_color = 1;
        ASSERT_FALSE(end_page().thrown);
        const std::vector<engine_probe::Call> jobs = engine_probe::calls_of(Export::init_job);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].init_job->job->color_mode, c.color_mode);
        EXPECT_EQ(jobs[0].init_job->module->output_callback, &engine_output_callback);
        expect_page_closed();
    }
}

// ------------------------------------------------------------ copies

TEST_F(Page_Output, CopiesToAFolderRepeatTheFirstCopyByteForByte) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.copies = 3;
    setup.plot_path = u"C:\\Plots\\";
    start_page(setup);
    ASSERT_FALSE(end_page().thrown);

    const std::vector<std::uint8_t> sent = page_output();
    const engine_stream::Decoded_Stream stream = engine_stream::decode(sent);
    ASSERT_TRUE(stream.ok()) << stream.error;
    EXPECT_EQ(stream.jobs.size(), 3u);
    const std::vector<std::vector<std::uint8_t>> jobs = pagetest::jobs_of(sent);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[1], jobs[0]);
    EXPECT_EQ(jobs[2], jobs[0]);
    // The engine ran once; the copy file holds the first copy.
    EXPECT_EQ(engine_probe::calls_of(Export::init_job).size(), 1u);
    EXPECT_EQ(jobs[0], engine_probe::output());
    EXPECT_EQ(file_bytes(sandbox.linux_path(u"C:\\Plots\\vanto.cpy")), jobs[0]);
    EXPECT_EQ(progress.failure_reports(), 0);

    const std::vector<winctl::WindowInfo> windows = spool_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].template_id, 112u);
    EXPECT_EQ(windows[0].text, u"Print Spool Status (3 Copies)");
    EXPECT_TRUE(windows[0].ended);
    expect_page_closed();
}

TEST_F(Page_Output, APlotToAFileIsSentOnce) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.copies = 3;
    setup.plot_path = u"C:\\Plots\\sheet.plt";
    start_page(setup);
    ASSERT_FALSE(end_page().thrown);
    EXPECT_EQ(device->m_copies, 1);
    EXPECT_EQ(pagetest::jobs_of(page_output()).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(sandbox.linux_path(u"C:\\Plots\\vanto.cpy")));
    const std::vector<winctl::WindowInfo> windows = spool_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].template_id, 116u);
    EXPECT_EQ(windows[0].text, u"Print Spool Status");
    std::u16string label = u"<no control 1041>";
    for (const winctl::WindowInfo& child : winctl::child_windows(windows[0].handle)) {
        if (child.id == 1041) {
            label = child.text;
        }
    }
    EXPECT_EQ(label, u"Current Page");
    expect_page_closed();
}

TEST_F(Page_Output, WithoutAPlotPathTheCopyFileLiesInTheCurrentFolder) {
    make_folder(u"C:\\Work");
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
    for (const bool empty_path : {false, true}) {
        SCOPED_TRACE(empty_path ? "empty plot path" : "no plot path");
        std::filesystem::remove(sandbox.linux_path(u"C:\\Work\\vanto.cpy"));
        Page_Setup setup;
        setup.copies = 2;
        if (empty_path) {
            setup.plot_path = u"";
        }
        start_page(setup);
        ASSERT_FALSE(end_page().thrown);
        const std::vector<std::vector<std::uint8_t>> jobs = pagetest::jobs_of(page_output());
        ASSERT_EQ(jobs.size(), 2u);
        EXPECT_EQ(jobs[1], jobs[0]);
        EXPECT_EQ(file_bytes(sandbox.linux_path(u"C:\\Work\\vanto.cpy")), jobs[0]);
        expect_page_closed();
    }
}

TEST_F(Page_Output, APlotPathOf300CharactersKeepsItsWholeFolder) {
    // Twelve folders of 24 characters under C:\ make a path of 303 characters.
    std::u16string folder = u"C:\\";
    for (int i = 0; i < 12; ++i) {
        folder += u"folder-of-24-characters" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\\";
    }
    ASSERT_GE(folder.size(), 300u);
    make_folder(folder);
    Page_Setup setup;
    setup.copies = 3;
    setup.plot_path = folder;
    start_page(setup);
    ASSERT_FALSE(end_page().thrown);
    const std::vector<std::vector<std::uint8_t>> jobs = pagetest::jobs_of(page_output());
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[2], jobs[0]);
    EXPECT_EQ(file_bytes(sandbox.linux_path(folder + u"vanto.cpy")), jobs[0]);
    EXPECT_EQ(progress.failure_reports(), 0);
    expect_page_closed();
}

// ------------------------------------------------------------ window progress

TEST_F(Page_Output, TheWindowCountsRowsAndCopies) {
    make_folder(u"C:\\Plots");
    struct Case {
        std::int32_t copies;
        std::vector<winctl::ProgressState> bars;  // low, high, step, position, steps taken
    };
    // 130 rows: the first copy steps the rows bar 130 times; each copy re-sent
    // restarts it at 0..132 (chunks 0 to 132) and steps it 133 times. With
    // three copies the copies bar steps once at once, then every 3.9 rows or
    // chunks: 32 times in the first copy and 33 in each other, 99 in all.
    const Case cases[] = {
        {1, {{0, 130, 1, 130, 130}}},
        {3, {{0, 100, 1, 99, 99}, {0, 132, 1, 133, 130 + 2 * 133}}},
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

// ------------------------------------------------------------ nothing drawn

TEST_F(Page_Output, APageWithNothingDrawnRunsTheEngineButSendsNothing) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.drawn = false;
    setup.copies = 2;
    setup.plot_path = u"C:\\Plots\\";
    start_page(setup);
    ASSERT_FALSE(end_page().thrown);
    EXPECT_EQ(engine_probe::calls_of(Export::band_out).size(), 3u);
    EXPECT_EQ(engine_probe::calls_of(Export::destroy_job).size(), 1u);
    EXPECT_FALSE(engine_probe::output().empty());
    EXPECT_TRUE(page_output().empty());
    for (const hostctl::Output_Call& call : hostctl::output_calls()) {
        EXPECT_NE(call.operation, "write");
    }
    const std::vector<winctl::WindowInfo> windows = spool_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].template_id, 117u);
    expect_page_closed();
}

// ------------------------------------------------------------ cancel

TEST_F(Page_Output, CancelDuringTheRowsEndsThePageWithoutCopies) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.rows = 300;
    setup.copies = 3;
    setup.plot_path = u"C:\\Plots\\";
    start_page(setup);
    // Query 1 asks before anything is sent; query 2 + y asks before row y.
    progress.cancel_at(2 + 100);
    ASSERT_FALSE(end_page().thrown);
    const std::vector<engine_probe::Call> bands = engine_probe::calls_of(Export::band_out);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_TRUE((Rect{0, 0, 16, 64}) == *bands[0].band_out->page);
    const std::vector<engine_probe::Call> ends = engine_probe::calls_of(Export::terminate_page_ex);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].terminate_page_ex->end->kind, 1);
    EXPECT_EQ(ends[0].terminate_page_ex->end->cancelled, 1);
    EXPECT_EQ(engine_probe::calls_of(Export::destroy_job).size(), 1u);
    EXPECT_EQ(device->m_copies, 1);
    const engine_stream::Decoded_Stream stream = engine_stream::decode(page_output());
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.jobs.size(), 1u);
    EXPECT_EQ(stream.jobs[0].page_end->cancelled, 1);
    EXPECT_EQ(stream.jobs[0].page_end->rows, 64);
    expect_page_closed();
}

TEST_F(Page_Output, AnImageThatRunsOutOfRowsIsACancel) {
    Page_Setup setup;
    setup.rows = 130;
    start_page(setup);
    atilctl::limit_rows(70);
    ASSERT_FALSE(end_page().thrown);
    EXPECT_EQ(engine_probe::calls_of(Export::band_out).size(), 1u);
    const std::vector<engine_probe::Call> ends = engine_probe::calls_of(Export::terminate_page_ex);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].terminate_page_ex->end->cancelled, 1);
    expect_page_closed();
}

TEST_F(Page_Output, CancelBeforeThePageSendsNothing) {
    Page_Setup setup;
    start_page(setup);
    const std::int32_t loads = engine_probe::loads();
    progress.cancel_at(1);
    ASSERT_FALSE(end_page().thrown);
    EXPECT_EQ(engine_probe::loads(), loads);
    EXPECT_TRUE(hostctl::output_jobs().empty());
    EXPECT_TRUE(spool_windows().empty());
    expect_page_closed();
}

TEST_F(Page_Output, CancelDuringACopySendsTheJobEndOnce) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.rows = 130;  // chunks 0 to 132; chunk 64 holds the first band
    setup.copies = 3;
    setup.plot_path = u"C:\\Plots\\";
    start_page(setup);
    // Queries 2 to 131 ask before the rows; query 132 + j before chunk j of copy 2.
    progress.cancel_at(132 + 100);
    ASSERT_FALSE(end_page().thrown);

    const std::vector<std::uint8_t> first = engine_probe::output();
    const engine_stream::Decoded_Stream first_stream = engine_stream::decode(first);
    ASSERT_TRUE(first_stream.ok());
    // The first copy's frames: JOB, PAGE, three BANDs, PEND, JEND.
    ASSERT_EQ(first_stream.frames.size(), 7u);
    const std::size_t second_band = first_stream.frames[3].offset;
    const std::size_t page_end = first_stream.frames[5].offset;
    std::vector<std::uint8_t> expected = first;
    expected.insert(expected.end(), first.begin(), first.begin() + static_cast<std::ptrdiff_t>(second_band));
    expected.insert(expected.end(), first.begin() + static_cast<std::ptrdiff_t>(page_end), first.end());
    EXPECT_EQ(page_output(), expected);
    EXPECT_EQ(pagetest::frame_kinds(engine_stream::decode(page_output())),
              (std::vector<Frame_Kind>{Frame_Kind::job, Frame_Kind::page, Frame_Kind::band, Frame_Kind::band,
                                       Frame_Kind::band, Frame_Kind::page_end, Frame_Kind::job_end, Frame_Kind::job,
                                       Frame_Kind::page, Frame_Kind::band, Frame_Kind::page_end, Frame_Kind::job_end}));
    const std::vector<winctl::WindowInfo> windows = spool_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0].ended);
    expect_page_closed();
}

}  // namespace
