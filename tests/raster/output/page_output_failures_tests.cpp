// A page that cannot be sent whole: an output channel that is not ready, an
// engine that refuses a call, an engine library or export that is missing, a
// page image whose rows cannot be read, a page too large to address, a short
// write on the output channel, and a copy file that cannot be created,
// written or read back. Every path leaves nothing behind.
#include <filesystem>

#include "page_output_test.h"

namespace {

using drivertest::Caught_Error;
using engine_probe::Export;
using pagetest::Page_Setup;

class Page_Output_Failure : public pagetest::Page_Output_Test {};

void expect_page_error(const Caught_Error& error, const std::u16string& what) {
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 104);
    EXPECT_EQ(error.severity, HT_Error::severity);
    EXPECT_EQ(error.where, pagetest::where_end_picture);
    EXPECT_EQ(error.what, what);
    EXPECT_EQ(error.revision, u"$Workfile: raster.cpp $ $Revision: 37 $");
}

// ------------------------------------------------------------ before the engine

TEST_F(Page_Output_Failure, AnOutputChannelThatIsNotReadyFailsBeforeTheEngine) {
    Page_Setup setup;
    start_page(setup);
    const std::int32_t loads = engine_probe::loads();
    hostctl::fail("HT_Plotter_IO::is_ready");
    expect_page_error(end_page(), u"m_plotter_io");
    EXPECT_EQ(engine_probe::loads(), loads);
    EXPECT_TRUE(hostctl::output_jobs().empty());
    EXPECT_TRUE(spool_windows().empty());
    expect_page_closed();
}

TEST_F(Page_Output_Failure, APageTooWideToAddressIsRefusedBeforeAnythingIsSent) {
    Page_Setup setup;
    start_page(setup);
    const std::int32_t loads = engine_probe::loads();
    device->m_row_pixels = 600000000;  // a band row of 2.4e9 bytes
    const Caught_Error error = end_page();
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 102);
    EXPECT_EQ(error.severity, HT_Severe_Error::severity);
    EXPECT_EQ(error.what, u"Image Engine: Image is invalid");
    EXPECT_EQ(engine_probe::loads(), loads);
    EXPECT_TRUE(hostctl::output_jobs().empty());
    expect_page_closed();
}

TEST_F(Page_Output_Failure, AnImageWhoseRowsCannotBeReadIsReported) {
    Page_Setup setup;
    start_page(setup);
    const std::int32_t loads = engine_probe::loads();
    atilctl::fail(atilctl::Fault::null_row_source);
    const Caught_Error error = end_page();
    ASSERT_TRUE(error.thrown);
    EXPECT_EQ(error.number, 102);
    EXPECT_EQ(error.severity, HT_Severe_Error::severity);
    EXPECT_EQ(error.where, pagetest::where_end_picture);
    EXPECT_EQ(error.what, u"Image Engine: Image is invalid");
    EXPECT_EQ(engine_probe::loads(), loads);
    EXPECT_TRUE(page_output().empty());
    expect_page_closed();
}

TEST_F(Page_Output_Failure, APageWithoutAnImageSendsNothingSilently) {
    Page_Setup setup;
    start_page(setup);
    const std::int32_t loads = engine_probe::loads();
    device->m_page_image.release();
    EXPECT_FALSE(end_page().thrown);
    EXPECT_EQ(engine_probe::loads(), loads);
    EXPECT_TRUE(page_output().empty());
    EXPECT_TRUE(spool_windows().empty());
    expect_page_closed();
}

// ------------------------------------------------------------ the engine library

TEST_F(Page_Output_Failure, AMissingEngineLibraryIsNamed) {
    Page_Setup setup;
    setup.copies = 2;
    setup.plot_path = u"C:\\";
    start_page(setup);
    std::filesystem::remove(sandbox.linux_path(drivertest::drv_folder + pagetest::engine_name));
    expect_page_error(end_page(), pagetest::engine_name);
    EXPECT_TRUE(page_output().empty());
    EXPECT_TRUE(spool_windows().empty());
    expect_page_closed();
}

struct Export_Case {
    const char* missing;
    bool prints;  // the page goes out all the same
};

TEST_F(Page_Output_Failure, AMissingExportIsNamedUnlessThePageNeverCallsIt) {
    const Export_Case cases[] = {
        {"InitJob", false},    {"InitPage", false},     {"BandOut", false}, {"TerminatePageEx", false},
        {"DestroyJob", false}, {"TerminatePage", true}, {"ResetJob", true},
    };
    for (const Export_Case& c : cases) {
        SCOPED_TRACE(c.missing);
        std::filesystem::remove(sandbox.linux_path(drivertest::drv_folder + pagetest::engine_name));
        install_engine(engine_without(c.missing));
        engine_probe::reset();
        Page_Setup setup;
        start_page(setup);
        const Caught_Error error = end_page();
        if (c.prints) {
            EXPECT_FALSE(error.thrown);
            EXPECT_EQ(engine_probe::calls_of(Export::destroy_job).size(), 1u);
            EXPECT_EQ(pagetest::jobs_of(page_output()).size(), 1u);
        } else {
            expect_page_error(error, winctl::u16(c.missing));
            EXPECT_TRUE(engine_probe::calls().empty());
            EXPECT_TRUE(page_output().empty());
        }
        expect_page_closed();
    }
}

// ------------------------------------------------------------ engine refusals

struct Refusal_Case {
    Export call;
    std::int32_t number;  // which call of the export refuses
    std::int32_t code;
    std::u16string text;
    std::size_t bands_sent;  // BandOut calls the engine accepted
};

TEST_F(Page_Output_Failure, AnEngineRefusalEndsThePageWithTheEnginesText) {
    const Refusal_Case cases[] = {
        {Export::init_job, 1, -2, u"API Call Procedure Violation", 0},
        {Export::init_page, 1, -2, u"API Call Procedure Violation", 0},
        {Export::init_page, 1, -15, u"Spooler Error", 0},
        {Export::band_out, 2, -5, u"Incorrect handle used.", 1},
        {Export::band_out, 2, -7, u"Other Error", 1},
        {Export::band_out, 3, -4, u"Failed to write to memory.", 2},  // the last, short band
        {Export::band_out, 1, -10, u"An error has occurred. The cause cannot be identified.", 0},
    };
    for (const Refusal_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine_probe::export_name(c.call) << " call " << c.number << " answers "
                                        << c.code);
        make_folder(u"C:\\Plots");
        engine_probe::reset();
        Page_Setup setup;
        setup.rows = 130;
        setup.copies = 3;
        setup.plot_path = u"C:\\Plots\\";
        start_page(setup);
        const std::size_t windows_before = spool_windows().size();
        engine_probe::set_result(c.call, c.number, c.code);
        expect_page_error(end_page(), c.text);

        std::size_t accepted = 0;
        for (const engine_probe::Call& call : engine_probe::calls_of(Export::band_out)) {
            accepted += call.result == 0 ? 1 : 0;
        }
        EXPECT_EQ(accepted, c.bands_sent);
        // The job is left as it stands: no page end, no job end, no copies.
        EXPECT_TRUE(engine_probe::calls_of(Export::terminate_page_ex).empty());
        EXPECT_TRUE(engine_probe::calls_of(Export::destroy_job).empty());
        EXPECT_LE(pagetest::jobs_of(page_output()).size(), 1u);
        // The window exists only once the engine has started the page.
        std::vector<winctl::WindowInfo> windows = spool_windows();
        windows.erase(windows.begin(), windows.begin() + static_cast<std::ptrdiff_t>(windows_before));
        if (c.call == Export::band_out) {
            ASSERT_EQ(windows.size(), 1u);
            EXPECT_TRUE(windows[0].ended);
        } else {
            EXPECT_TRUE(windows.empty());
        }
        expect_page_closed();
    }
}

// ------------------------------------------------------------ the output channel

TEST_F(Page_Output_Failure, AShortWriteIsReportedOnceAndDropsTheRestOfThePage) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.rows = 130;
    setup.copies = 2;
    setup.plot_path = u"C:\\Plots\\";
    start_page(setup);
    hostctl::set_output_limit(300);
    EXPECT_FALSE(end_page().thrown);
    EXPECT_EQ(progress.failure_reports(), 1);
    EXPECT_EQ(device->m_output_failed, 1);
    const std::vector<std::uint8_t> first = engine_probe::output();
    const std::vector<std::uint8_t> sent = page_output();
    ASSERT_EQ(sent.size(), 300u);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), first.begin()));
    // The write that fell short is the last one made; the engine ran on.
    std::vector<hostctl::Output_Call> writes;
    for (const hostctl::Output_Call& call : hostctl::output_calls()) {
        if (call.operation == "write") {
            writes.push_back(call);
        }
    }
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(hostctl::output_jobs().back().short_writes, 1);
    EXPECT_EQ(engine_probe::calls_of(Export::destroy_job).size(), 1u);
    expect_page_closed();
}

// ------------------------------------------------------------ the copy file

TEST_F(Page_Output_Failure, ACopyFileThatCannotBeCreatedLeavesOneCopy) {
    struct Case {
        const char* name;
        std::u16string plot_path;
        bool refuse_creation;
    };
    std::u16string long_missing = u"C:\\";
    while (long_missing.size() < 300) {
        long_missing += u"missing-folder-of-a-long-plot-path\\";
    }
    const Case cases[] = {
        {"missing folder", u"C:\\No such folder\\", false},
        {"creation refused", u"C:\\Plots\\", true},
        {"300-character path to a missing folder", long_missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_folder(u"C:\\Plots");
        Page_Setup setup;
        setup.copies = 3;
        setup.plot_path = c.plot_path;
        const std::int32_t reports_before = progress.failure_reports();
        start_page(setup);
        if (c.refuse_creation) {
            winctl::fail_next_create_file(u"C:\\Plots\\vanto.cpy");
        }
        EXPECT_FALSE(end_page().thrown);
        EXPECT_EQ(progress.failure_reports() - reports_before, 1);
        EXPECT_EQ(device->m_copies, 1);
        EXPECT_EQ(device->m_output_failed, 0);
        const std::vector<std::vector<std::uint8_t>> jobs = pagetest::jobs_of(page_output());
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0], engine_probe::output());
        // The window shows the one copy sent.
        const std::vector<winctl::WindowInfo> windows = spool_windows();
        ASSERT_FALSE(windows.empty());
        EXPECT_EQ(windows.back().text, u"Print Spool Status");
        engine_probe::reset();
        expect_page_closed();
    }
}

TEST_F(Page_Output_Failure, AShortWriteToTheCopyFileLeavesOneCopy) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.copies = 3;
    setup.plot_path = u"C:\\Plots\\";
    start_page(setup);
    winctl::limit_file_writes(u"C:\\Plots\\vanto.cpy", 100);
    EXPECT_FALSE(end_page().thrown);
    EXPECT_EQ(progress.failure_reports(), 1);
    const std::vector<std::vector<std::uint8_t>> jobs = pagetest::jobs_of(page_output());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], engine_probe::output());
    expect_page_closed();
}

TEST_F(Page_Output_Failure, AShortReadOfTheCopyFileSendsNoUnreadBytes) {
    make_folder(u"C:\\Plots");
    Page_Setup setup;
    setup.rows = 130;
    setup.plot_path = u"C:\\Plots\\";
    // The first copy of this page, sent alone: JOB, PAGE, three BANDs, PEND, JEND.
    start_page(setup);
    ASSERT_FALSE(end_page().thrown);
    const std::vector<std::uint8_t> first = page_output();
    const engine_stream::Decoded_Stream first_stream = engine_stream::decode(first);
    ASSERT_EQ(first_stream.frames.size(), 7u);
    const std::size_t second_band = first_stream.frames[3].offset;

    // Three copies whose copy file reads back the job start, the first band
    // and a few bytes of the second band.
    engine_probe::reset();
    setup.copies = 3;
    start_page(setup);
    winctl::limit_file_reads(u"C:\\Plots\\vanto.cpy", second_band + 10);
    EXPECT_FALSE(end_page().thrown);
    EXPECT_EQ(progress.failure_reports(), 1);
    ASSERT_EQ(engine_probe::output(), first);
    const std::vector<std::uint8_t> sent = page_output();
    ASSERT_GE(sent.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), sent.begin()));
    // What follows the first copy is what copy 2 read back whole.
    const std::vector<std::uint8_t> rest(sent.begin() + static_cast<std::ptrdiff_t>(first.size()), sent.end());
    EXPECT_EQ(rest, std::vector<std::uint8_t>(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(second_band)));
    expect_page_closed();
}

}  // namespace
