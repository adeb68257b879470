// Sending a page: the bands the engine receives, the engine's stream on the
// output channel, copies re-sent from the copy file, a page on which nothing
// was drawn, and cancels during the rows and during the copies (the window's
// progress: page_output_progress_tests.cpp).
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "configuration/palette.h"
#include "output/engine_output.h"
#include "page/page_start.h"
#include "page_output_test.h"

namespace {

using engine_probe::Export;
using engine_stream::Frame_Kind;
using pagetest::Page_Setup;

// Every test in this file runs with Page_Output_Test's SetUp and TearDown.
class Page_Output : public pagetest::Page_Output_Test {};

// Reads the whole file as bytes; a missing file gives an empty vector.
std::vector<std::uint8_t> file_bytes(const std::string& linux_path) {
    std::ifstream in(linux_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rect {
    std::int32_t x0, y0, x1, y1;
};
// Compares field by field so expected rectangles can be checked against those the engine received.
bool operator==(const Rect& a, const Engine_Rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// ------------------------------------------------------------ bands

struct Band_Case {
    std::int32_t rows;
    // Each BandOut's page rectangle uses page rows, for example 64 to 128 for the second band.
    std::vector<Rect> pages;  // page rectangle of each BandOut
    // Each BandOut's band rectangle always starts at row 0, and its height is the band's row
    // count.
    std::vector<Rect> bands;  // band rectangle of each BandOut
};

// Rows are cut into bands of 64, with the last band taking what is left: 130 rows give 64, 64 and
// 2 (page rows 0 to 64, 64 to 128, 128 to 130), and 65 rows give 64 then 1.
TEST_F(Page_Output, RowsGoToTheEngineInBandsOf64) {
    constexpr std::int32_t w = 16;
    const Band_Case cases[] = {
        {130, {{0, 0, w, 64}, {0, 64, w, 128}, {0, 128, w, 130}}, {{0, 0, w, 64}, {0, 0, w, 64}, {0, 0, w, 2}}},
        {128, {{0, 0, w, 64}, {0, 64, w, 128}}, {{0, 0, w, 64}, {0, 0, w, 64}}},
        {5, {{0, 0, w, 5}}, {{0, 0, w, 5}}},
        // A last band of one row.
        {65, {{0, 0, w, 64}, {0, 64, w, 65}}, {{0, 0, w, 64}, {0, 0, w, 1}}},
        {129, {{0, 0, w, 64}, {0, 64, w, 128}, {0, 128, w, 129}}, {{0, 0, w, 64}, {0, 0, w, 64}, {0, 0, w, 1}}},
        {1, {{0, 0, w, 1}}, {{0, 0, w, 1}}},
    };
    for (const Band_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows");
        // Clears the calls recorded for the previous case, so calls_of counts only this page.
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
            // The stride is four bytes for each row pixel, not for each image pixel.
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
        // One page gives init_job, init_page, one band_out for each band, then terminate_page_ex
        // and destroy_job.
        expected.insert(expected.end(), c.pages.size(), Export::band_out);
        expected.insert(expected.end(), {Export::terminate_page_ex, Export::destroy_job});
        EXPECT_EQ(order, expected);
        // A page that runs to its end tells the engine it was not cancelled.
        EXPECT_EQ(engine_probe::calls_of(Export::terminate_page_ex)[0].terminate_page_ex->end->cancelled, 0);
        // With one copy, the output channel gets exactly the bytes the engine produced.
        EXPECT_EQ(page_output(), engine_probe::output());
        const engine_stream::Decoded_Stream stream = engine_stream::decode(page_output());
        ASSERT_TRUE(stream.ok()) << stream.error;
        ASSERT_EQ(stream.jobs.size(), 1u);
        // The page-end frame counts every row sent.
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
    // The stored value keeps red in the low byte and blue in the third, so the engine should see
    // 0x96, 0x64, 0x32.
    device->m_page_image.put_pixel32(4, 66, 0x00326496u);  // red 0x96, green 0x64, blue 0x32
    engine_probe::set_keep_band_pixels(true);
    ASSERT_FALSE(end_page().thrown);
    const std::vector<engine_probe::Call> bands = engine_probe::calls_of(Export::band_out);
    ASSERT_EQ(bands.size(), 2u);
    const std::vector<std::uint8_t>& pixels = bands[1].band_out->pixels;
    // The second band of a 70-row page holds 70 - 64 = 6 rows of 5 pixels at 4 bytes each, which
    // is 120 bytes.
    ASSERT_EQ(pixels.size(), 6u * 5u * 4u);
    const std::size_t row = 2 * 5 * 4;  // page row 66 is row 2 of the second band
    // Bytes 8 to 20 of that row are pixels 2, 3 and 4: stored black becomes 255,255,255; stored
    // white becomes 0,0,0; the colour comes out as red, green, blue; the fourth byte is 0 each
    // time.
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin() + row + 8, pixels.begin() + row + 20),
              (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 0, 0, 0x96, 0x64, 0x32, 0}));
    expect_page_closed();
}

// ------------------------------------------------------------ pixels

using Engine_Pixel = std::array<std::uint8_t, 4>;

// The engine pixel of a stored RGB pixel: pure black and pure white exchanged
// back, then, for grey output, a colour whose three values differ becomes
// (30 red + 59 green + 11 blue) / 100.
Engine_Pixel rgb_engine_pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, bool grey) {
    // Pure black and pure white are swapped before the grey step, so a swapped value, whose three
    // parts are equal, passes the grey step unchanged.
    if (red == 0 && green == 0 && blue == 0) {
        red = green = blue = 255;
    } else if (red == 255 && green == 255 && blue == 255) {
        red = green = blue = 0;
    }
    if (grey && !(red == green && green == blue)) {
        // For example (200, 100, 50) gives (6000 + 5900 + 550) / 100 = 124, with integer division.
        const int value = std::min(255, (30 * red + 59 * green + 11 * blue) / 100);
        red = green = blue = static_cast<std::uint8_t>(value);
    }
    return {red, green, blue, 0};
}

// The page a pixel test writes: every pixel set by the test, with rows that
// differ and, for RGB pages, pure black, pure white and an equal grey.
constexpr std::int32_t pixel_rows = 70;
// Matches the default row_pixels of Page_Setup.
constexpr std::int32_t pixel_width = 16;

std::array<std::uint8_t, 3> rgb_at(std::int32_t x, std::int32_t y) {
    // Cases 0 to 2 cover stored black, stored white and an equal grey that grey output must leave
    // alone; cases 3 and 4 give a colour that varies with x and y.
    switch ((x + y) % 5) {
    case 0:
        return {0, 0, 0};  // white on paper
    case 1:
        return {255, 255, 255};  // black on paper
    case 2:
        return {90, 90, 90};
    default:
        return {static_cast<std::uint8_t>(x * 13 + y), static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x)};
    }
}
// The value is truncated to 8 bits; for example x = 20, y = 3 gives 281, stored as 25.
std::uint8_t index_at(std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(x * 13 + y * 7); }
// Set pixels are expected to reach the engine as black and clear pixels as white.
bool ink_at(std::int32_t x, std::int32_t y) { return (x + 2 * y) % 3 == 0; }
// The output colour table the test gives indexed pages.
Output_Color palette_entry(std::int32_t index) { return {index, (index * 7) & 0xFF, 255 - index}; }

// Puts the output colour table back as it was.
class Saved_Palette {
public:
    // Saves the whole global table when the guard is built.
    Saved_Palette() { std::copy(std::begin(g_palette_rgb), std::end(g_palette_rgb), std::begin(m_saved)); }
    // Copying is deleted so the table is restored exactly once, by the one guard that saved it.
    Saved_Palette(const Saved_Palette&) = delete;
    Saved_Palette& operator=(const Saved_Palette&) = delete;
    // Restores the table when the test ends, even after a failed ASSERT returns early.
    ~Saved_Palette() { std::copy(std::begin(m_saved), std::end(m_saved), std::begin(g_palette_rgb)); }

private:
    Output_Color m_saved[output_color_count] = {};
};

struct Pixel_Case {
    const char* name;
    HT_Color_System color_system;
    std::int32_t color_value;
};

TEST_F(Page_Output, EveryPixelReachesTheEngineInItsEngineForm) {
    // The colour value sets the output: a negative value asks for grey, as the g_gray_rgb check
    // below shows.
    const Pixel_Case cases[] = {
        {"RGB colour", HT_RGB_Color_System, 256},
        {"RGB grey", HT_RGB_Color_System, -256},
        {"index colour", HT_Index_Color_System, 256},
        {"bitonal", HT_Bitonal_Color_System, 2},
    };
    // The test overwrites g_palette_rgb, so the guard keeps that change from reaching later tests.
    const Saved_Palette saved_palette;
    for (const Pixel_Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_probe::reset();
        engine_probe::set_keep_band_pixels(true);
        Page_Setup setup;
        setup.color_system = c.color_system;
        setup.color_value = c.color_value;
        setup.rows = pixel_rows;
        setup.row_pixels = pixel_width;
        start_page(setup);
        // A negative colour value turns on grey output during start_page.
        EXPECT_EQ(g_gray_rgb, c.color_value < 0 ? 1 : 0);
        for (std::int32_t index = 0; index < output_color_count; ++index) {
            // The table is written after start_page, so these entries are the ones in place when
            // end_page turns indices into colours.
            g_palette_rgb[index] = palette_entry(index);
        }
        std::vector<std::uint8_t> expected;
        for (std::int32_t y = 0; y < pixel_rows; ++y) {
            for (std::int32_t x = 0; x < pixel_width; ++x) {
                Engine_Pixel pixel{};
                if (c.color_system == HT_RGB_Color_System) {
                    const auto [red, green, blue] = rgb_at(x, y);
                    // Each pixel the pattern drew is overwritten, so every expected byte comes
                    // from rgb_at, index_at or ink_at.
                    device->m_page_image.put_pixel32(x, y, red | (green << 8) | (blue << 16));
                    pixel = rgb_engine_pixel(red, green, blue, c.color_value < 0);
                } else if (c.color_system == HT_Index_Color_System) {
                    device->m_page_image.put_pixel8(x, y, index_at(x, y));
                    const Output_Color color = palette_entry(index_at(x, y));
                    pixel = {static_cast<std::uint8_t>(color.red), static_cast<std::uint8_t>(color.green),
                             static_cast<std::uint8_t>(color.blue), 0};
                } else {
                    device->m_page_image.put_pixel1(x, y, ink_at(x, y) ? 1 : 0);
                    pixel = ink_at(x, y) ? Engine_Pixel{0, 0, 0, 0} : Engine_Pixel{255, 255, 255, 0};
                }
                expected.insert(expected.end(), pixel.begin(), pixel.end());
            }
        }
        ASSERT_FALSE(end_page().thrown);

        std::vector<std::uint8_t> received;
        // The bands are joined in call order; since they come top to bottom, the joined bytes
        // match the row-major expected buffer.
        for (const engine_probe::Call& call : engine_probe::calls_of(Export::band_out)) {
            received.insert(received.end(), call.band_out->pixels.begin(), call.band_out->pixels.end());
        }
        ASSERT_EQ(received.size(), expected.size());
        // Steps four bytes at a time; pixel % pixel_width and pixel / pixel_width give its column
        // and row, and ASSERT stops at the first mismatch.
        for (std::size_t at = 0; at < expected.size(); at += 4) {
            const std::size_t pixel = at / 4;
            ASSERT_EQ(Engine_Pixel({received[at], received[at + 1], received[at + 2], received[at + 3]}),
                      Engine_Pixel({expected[at], expected[at + 1], expected[at + 2], expected[at + 3]}))
                << "pixel " << pixel % pixel_width << " of row " << pixel / pixel_width;
        }
        expect_page_closed();
    }
}

TEST_F(Page_Output, GreyAndOneBitPagesTellTheEngineTheyAreMono) {
    struct Case {
        HT_Color_System color_system;
        std::int32_t color_value;
        // The colour mode the engine's job record should carry.
        std::int32_t color_mode;
    };
    // Only RGB with a positive colour value gets mode 101; grey RGB, grey indexed and bitonal
    // pages all get 0.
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
        // m_is_color is forced to 1, so the grey and bitonal cases show that the colour system and
        // colour value decide the mode, not this flag.
        device->m_is_color = 1;
        ASSERT_FALSE(end_page().thrown);
        const std::vector<engine_probe::Call> jobs = engine_probe::calls_of(Export::init_job);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].init_job->job->color_mode, c.color_mode);
        // The engine module hands its output to engine_output_callback.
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

    // With three copies, the output channel holds three jobs back to back.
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
    // The copy file sits in the plot-path folder and holds the first copy's bytes exactly.
    EXPECT_EQ(file_bytes(sandbox.linux_path(u"C:\\Plots\\vanto.cpy")), jobs[0]);
    EXPECT_EQ(progress.failure_reports(), 0);

    const std::vector<winctl::WindowInfo> windows = spool_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].template_id, 112u);
    // The spool window of a multi-copy page shows the copy count in its title.
    EXPECT_EQ(windows[0].text, u"Print Spool Status (3 Copies)");
    EXPECT_TRUE(windows[0].ended);
    expect_page_closed();
}

TEST_F(Page_Output, APlotToAFileIsSentOnce) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.copies = 3;
    // This plot path names a file rather than a folder ending in a backslash.
    setup.plot_path = u"C:\\Plots\\sheet.plt";
    start_page(setup);
    ASSERT_FALSE(end_page().thrown);
    // A plot to a file lowers the copy count to 1, so no copy file is written and only one job is
    // sent.
    EXPECT_EQ(device->m_copies, 1);
    EXPECT_EQ(pagetest::jobs_of(page_output()).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(sandbox.linux_path(u"C:\\Plots\\vanto.cpy")));
    const std::vector<winctl::WindowInfo> windows = spool_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].template_id, 116u);
    EXPECT_EQ(windows[0].text, u"Print Spool Status");
    // This placeholder stays only if the window has no control 1041, so that case fails with a
    // clear value.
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
    // The current folder must be set before end_page, because that is where the copy file is
    // written when no plot path is given.
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Work"));
    for (const bool empty_path : {false, true}) {
        SCOPED_TRACE(empty_path ? "empty plot path" : "no plot path");
        // Removes the previous case's copy file, so each case checks a file it wrote itself.
        std::filesystem::remove(sandbox.linux_path(u"C:\\Work\\vanto.cpy"));
        Page_Setup setup;
        setup.copies = 2;
        if (empty_path) {
            // An empty plot path acts like none: the copy file still goes to the current folder.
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
    // The copy file lies under the full 303-character folder.
    EXPECT_EQ(file_bytes(sandbox.linux_path(folder + u"vanto.cpy")), jobs[0]);
    EXPECT_EQ(progress.failure_reports(), 0);
    expect_page_closed();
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
    // The default 130 rows still go to the engine in three bands (64, 64 and 2).
    EXPECT_EQ(engine_probe::calls_of(Export::band_out).size(), 3u);
    EXPECT_EQ(engine_probe::calls_of(Export::destroy_job).size(), 1u);
    EXPECT_FALSE(engine_probe::output().empty());
    // The engine produced a stream, but no bytes reach the output channel and no write call is
    // made.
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
    // The engine is told the page ended by cancel.
    EXPECT_EQ(ends[0].terminate_page_ex->end->kind, 1);
    EXPECT_EQ(ends[0].terminate_page_ex->end->cancelled, 1);
    EXPECT_EQ(engine_probe::calls_of(Export::destroy_job).size(), 1u);
    // A cancel drops the copy count to 1, so no copies follow.
    EXPECT_EQ(device->m_copies, 1);
    const engine_stream::Decoded_Stream stream = engine_stream::decode(page_output());
    ASSERT_TRUE(stream.ok()) << stream.error;
    ASSERT_EQ(stream.jobs.size(), 1u);
    EXPECT_EQ(stream.jobs[0].page_end->cancelled, 1);
    // The page-end frame counts only the 64 rows of the band that was sent.
    EXPECT_EQ(stream.jobs[0].page_end->rows, 64);
    expect_page_closed();
}

TEST_F(Page_Output, AnImageThatRunsOutOfRowsIsACancel) {
    Page_Setup setup;
    setup.rows = 130;
    start_page(setup);
    // With only 70 rows from the image, the second band (rows 64 to 127) cannot be completed, so
    // only the first band is sent.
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
    // Query 1 comes before anything is sent, so the engine is never loaded beyond what start_page
    // already did.
    progress.cancel_at(1);
    ASSERT_FALSE(end_page().thrown);
    EXPECT_EQ(engine_probe::loads(), loads);
    EXPECT_TRUE(hostctl::output_jobs().empty());
    EXPECT_TRUE(spool_windows().empty());
    expect_page_closed();
}

struct Copy_Cancel_Case {
    std::int32_t chunk;        // copy 2 is cancelled before this chunk
    // Band frames of copy 2 that reached the output before the cancel.
    std::size_t bands_resent;  // bands of copy 2 sent before the cancel
};

TEST_F(Page_Output, CancelDuringACopySendsTheJobEndOnce) {
    // 130 rows make chunks 0 to 132: chunk 0 holds the job and page start,
    // chunk y + 1 what row y produced (chunk 64 the first band, 128 the
    // second), chunk 131 the last band and chunk 132 the job end.
    const Copy_Cancel_Case cases[] = {
        {64, 0}, {65, 1}, {100, 1}, {128, 1}, {129, 2}, {132, 3},
    };
    make_folder(u"C:\\Plots");
    for (const Copy_Cancel_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cancel before chunk " << c.chunk << " of copy 2");
        engine_probe::reset();
        Page_Setup setup;
        setup.rows = 130;
        setup.copies = 3;
        setup.plot_path = u"C:\\Plots\\";
        start_page(setup);
        // Queries 2 to 131 ask before the rows; query 132 + j before chunk j of copy 2.
        const std::int32_t queries_before = progress.cancel_queries();
        // Spool windows are kept from earlier cases, so the check below counts only the window
        // this page adds.
        const std::size_t windows_before = spool_windows().size();
        // For example, chunk 64 cancels at query queries_before + 196.
        progress.cancel_at(queries_before + 132 + c.chunk);
        ASSERT_FALSE(end_page().thrown);

        const std::vector<std::uint8_t> first = engine_probe::output();
        const engine_stream::Decoded_Stream first_stream = engine_stream::decode(first);
        ASSERT_TRUE(first_stream.ok());
        // The first copy's frames: JOB, PAGE, three BANDs, PEND, JEND.
        ASSERT_EQ(first_stream.frames.size(), 7u);
        // Frame 2 is the first BAND, so with no bands resent bands_end is the start of the first
        // band and only JOB and PAGE are repeated.
        const std::size_t bands_end = first_stream.frames[2 + c.bands_resent].offset;
        const std::size_t page_end = first_stream.frames[5].offset;
        std::vector<std::uint8_t> expected = first;
        // The expected output is the whole first copy, then copy 2 up to the cancel point.
        expected.insert(expected.end(), first.begin(), first.begin() + static_cast<std::ptrdiff_t>(bands_end));
        // Copy 2 ends with the first copy's PEND and JEND frames, so the job end is sent once for
        // copy 2, and copy 3 never starts.
        expected.insert(expected.end(), first.begin() + static_cast<std::ptrdiff_t>(page_end), first.end());
        EXPECT_EQ(page_output(), expected);
        std::vector<Frame_Kind> kinds = {Frame_Kind::job,     Frame_Kind::page, Frame_Kind::band,
                                         Frame_Kind::band,    Frame_Kind::band, Frame_Kind::page_end,
                                         Frame_Kind::job_end, Frame_Kind::job,  Frame_Kind::page};
        kinds.insert(kinds.end(), c.bands_resent, Frame_Kind::band);
        kinds.insert(kinds.end(), {Frame_Kind::page_end, Frame_Kind::job_end});
        EXPECT_EQ(pagetest::frame_kinds(engine_stream::decode(page_output())), kinds);
        // A cancel is not reported to the host as a failure.
        EXPECT_EQ(progress.failure_reports(), 0);
        const std::vector<winctl::WindowInfo> windows = spool_windows();
        ASSERT_EQ(windows.size(), windows_before + 1);
        EXPECT_TRUE(windows.back().ended);
        expect_page_closed();
    }
}

}  // namespace
