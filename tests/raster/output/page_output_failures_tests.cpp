// A page that cannot be sent whole: an output channel that is not ready, an
// engine that refuses a call, an engine library or export that is missing, a
// page image whose rows cannot be read, a page too large to address, a short
// write on the output channel, and a copy file that cannot be created,
// written or read back. Every path leaves nothing behind.
#include <filesystem>
#include <optional>

#include "page_output_test.h"

namespace {

using drivertest::Caught_Error;
using engine_probe::Export;
using pagetest::First_Copy;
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

// What else befalls a page whose copy file cannot be created.
enum class Copy_File_Sequel {
    none,
    short_write,
    init_job_refused,
    init_page_refused,
    band_refused,
    cancel,
    nothing_drawn,
};

struct Lost_Copies_Case {
    const char* name;
    Copy_File_Sequel sequel;
    bool thrown;           // HT_Error 104
    std::int32_t reports;  // output failures told to the plot-progress object
};

// The copies lost with the copy file are told when they are due, once the
// first copy has gone out, and only then; a page that fails or is cancelled
// before has no copies due, a page on which nothing was drawn loses no output
// with them, and a short write that told already is not told again.
TEST_F(Page_Output_Failure, CopiesLostWithTheCopyFileAreToldOnceWhenTheyAreDue) {
    const Lost_Copies_Case cases[] = {
        {"nothing else", Copy_File_Sequel::none, false, 1},
        {"a short write on the output channel", Copy_File_Sequel::short_write, false, 1},
        {"InitJob refused", Copy_File_Sequel::init_job_refused, true, 0},
        {"InitPage refused", Copy_File_Sequel::init_page_refused, true, 0},
        {"BandOut refused", Copy_File_Sequel::band_refused, true, 0},
        {"cancel during the rows", Copy_File_Sequel::cancel, false, 0},
        {"nothing drawn: copies that would carry nothing", Copy_File_Sequel::nothing_drawn, false, 0},
    };
    for (const Lost_Copies_Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_probe::reset();
        Page_Setup setup;
        setup.rows = 130;
        setup.copies = 3;
        setup.plot_path = u"C:\\No such folder\\";
        setup.drawn = c.sequel != Copy_File_Sequel::nothing_drawn;
        const std::int32_t reports_before = progress.failure_reports();
        start_page(setup);
        switch (c.sequel) {
        case Copy_File_Sequel::none:
        case Copy_File_Sequel::nothing_drawn:
            break;
        case Copy_File_Sequel::short_write:
            hostctl::set_output_limit(300);
            break;
        case Copy_File_Sequel::init_job_refused:
            engine_probe::set_result(Export::init_job, 1, -2);
            break;
        case Copy_File_Sequel::init_page_refused:
            engine_probe::set_result(Export::init_page, 1, -2);
            break;
        case Copy_File_Sequel::band_refused:
            engine_probe::set_result(Export::band_out, 2, -5);
            break;
        case Copy_File_Sequel::cancel:
            progress.cancel_at(progress.cancel_queries() + 2 + 100);  // before row 100
            break;
        }
        const Caught_Error error = end_page();
        EXPECT_EQ(error.thrown, c.thrown);
        if (c.thrown) {
            EXPECT_EQ(error.number, 104);
        }
        EXPECT_EQ(progress.failure_reports() - reports_before, c.reports);
        EXPECT_LE(pagetest::jobs_of(page_output()).size(), 1u);
        hostctl::set_output_limit(-1);
        progress.cancel_at(0);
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
    Page_Setup setup;
    const First_Copy alone = send_first_copy_alone(setup);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::uint8_t>& first = alone.bytes;
    const std::size_t second_band = alone.starts[First_Copy::band2];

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

struct Cut_Read_Case {
    const char* name;
    std::optional<std::size_t> job_end_taken;  // bytes of the job end the output channel takes; none: all
};

// A read of the copy file cut short in the middle of copy 2 (the second band,
// chunk 128): copy 2 carries what was read back whole, then the job end read
// from its own place, so the job still ends on the printer. The lost copies
// are told once, also when the job end's write falls short and tells it.
TEST_F(Page_Output_Failure, ACopyCutShortByAReadStillSendsTheJobEnd) {
    Page_Setup setup;
    const First_Copy alone = send_first_copy_alone(setup);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::uint8_t>& first = alone.bytes;
    const std::size_t second_band = alone.starts[First_Copy::band2];
    const std::vector<std::uint8_t> job_end = alone.frames(First_Copy::page_end, First_Copy::frame_count);

    const Cut_Read_Case cases[] = {
        {"job end sent whole", std::nullopt},
        {"job end write falls short", 5},
    };
    for (const Cut_Read_Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_probe::reset();
        setup.copies = 3;
        start_page(setup);
        // Query 132 + j asks before chunk j of copy 2.
        const std::int32_t cut_query = progress.cancel_queries() + 132 + 128;
        progress.cancel_when([cut_query](std::int32_t query) {
            if (query == cut_query) {
                winctl::cut_next_file_read(u"C:\\Plots\\vanto.cpy", 10);
            }
            return false;
        });
        const std::size_t job_end_sent = c.job_end_taken.value_or(job_end.size());
        if (c.job_end_taken) {
            hostctl::set_output_limit(static_cast<std::int64_t>(first.size() + second_band + job_end_sent));
        }
        const std::int32_t reports_before = progress.failure_reports();
        EXPECT_FALSE(end_page().thrown);
        progress.cancel_when(nullptr);
        hostctl::set_output_limit(-1);

        EXPECT_EQ(progress.failure_reports() - reports_before, 1);
        EXPECT_EQ(device->m_output_failed, c.job_end_taken ? 1 : 0);
        ASSERT_EQ(engine_probe::output(), first);
        std::vector<std::uint8_t> expected = first;
        expected.insert(expected.end(), first.begin(), first.begin() + static_cast<std::ptrdiff_t>(second_band));
        expected.insert(expected.end(), job_end.begin(), job_end.begin() + static_cast<std::ptrdiff_t>(job_end_sent));
        EXPECT_EQ(page_output(), expected);
        expect_page_closed();
    }
}

}  // namespace
