// The probe's controls: scripted answers and output, callback pieces, band
// pixel copies, load and job counts, and reset.
#include "engine_probe.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine_stream.h"
#include "engine_test_kit.h"

namespace {

using engine_probe::Export;
using namespace engine_test;

// Tests here expect the engine already loaded once when they start; reload() gives a later run in
// the same test that same fresh start.
class Engine_Probe : public Engine_Fixture {
protected:
    // The page these arguments give is cut by run_page into four band calls, the last covering
    // rows 192 to 199, as the band checks below expect.
    Engine_Probe() : Engine_Fixture(24, 200) {}
};

// One scripted answer: number counts calls of that export from 1, so band_out 2 is the page's
// second band, not the third call overall.
struct Scripted_Case {
    Export function;
    std::int32_t number;
    std::int32_t code;
};

TEST_F(Engine_Probe, ScriptedResultAnswersWithoutEffect) {
    const std::vector<Scripted_Case> cases{
        {Export::init_job, 1, ENGINE_ERROR_UNKNOWN},
        {Export::init_page, 1, ENGINE_ERROR_CALL_ORDER},
        {Export::band_out, 2, ENGINE_ERROR_HANDLE},
        {Export::band_out, 4, -7},
    };
    for (const Scripted_Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << engine_probe::export_name(c.function) << " #" << c.number);
        // Each case needs its own load and a cleared probe so that call numbers restart at 1;
        // pixel keeping is set again because the probe's reset turns it off.
        reload();
        engine_probe::set_keep_band_pixels(true);
        engine_probe::set_result(c.function, c.number, c.code);
        // run_page stops at the first failing init_job, init_page or band, so the scripted call is
        // the last one recorded.
        run_page(*engine, job, page);

        const engine_probe::Call& last = engine_probe::calls().back();
        EXPECT_EQ(last.function, c.function);
        EXPECT_EQ(last.number, c.number);
        EXPECT_EQ(last.result, c.code);
        EXPECT_EQ(last.refusal, "scripted result");
        // Every earlier call sent one emission and the scripted one sent none, so emissions lag
        // calls by exactly one.
        EXPECT_EQ(engine_probe::emissions().size(), engine_probe::calls().size() - 1) << "the failing call sent output";
        // A failed init_job leaves no job; any later failure leaves the job open because run_page
        // never reaches destroy_job.
        EXPECT_EQ(engine_probe::open_jobs(), c.function == Export::init_job ? 0 : 1);
    }

    // The scripted band is still recorded in full.
    const engine_records::Band_Copy& band = *engine_probe::calls().back().band_out;
    EXPECT_EQ(band.pixels, page.rows(192, 8));
    EXPECT_EQ(band.page->y0, 192);
}

TEST_F(Engine_Probe, ScriptedPageEndLeavesThePageOpen) {
    engine_probe::set_result(Export::terminate_page_ex, 1, ENGINE_ERROR_SPOOLER);
    // run_page does not stop when terminate_page_ex fails, so destroy_job still runs and finds the
    // page unfinished.
    const Page_Run run = run_page(*engine, job, page);
    EXPECT_EQ(run.terminate_page_ex, ENGINE_ERROR_SPOOLER);
    EXPECT_EQ(run.destroy_job, ENGINE_ERROR_CALL_ORDER);

    engine_probe::set_result(Export::terminate_page_ex, 1, 0);  // removed again
    reload();
    EXPECT_EQ(run_page(*engine, job, page).terminate_page_ex, ENGINE_OK);
}

TEST_F(Engine_Probe, ScriptedOutputReplacesTheFrame) {
    // The init_page frame becomes three given bytes and the second band's frame becomes nothing,
    // so that band produces no emission at all.
    engine_probe::set_output(Export::init_page, 1, {1, 2, 3});
    engine_probe::set_output(Export::band_out, 2, {});
    run_page(*engine, job, page);

    std::vector<Export> senders;
    for (const engine_probe::Emission& emission : engine_probe::emissions()) {
        senders.push_back(emission.function);
    }
    EXPECT_EQ(senders, (std::vector<Export>{Export::init_job, Export::init_page, Export::band_out, Export::band_out,
                                            Export::band_out, Export::terminate_page_ex, Export::destroy_job}));
    EXPECT_EQ(engine_probe::emissions()[1].bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    // call_index is the 0-based place in calls(): init_job 0, init_page 1, first band 2; the
    // second band, call 3, has no emission.
    EXPECT_EQ(engine_probe::emissions()[2].call_index, 2u);
    EXPECT_EQ(engine_probe::emissions()[3].call_index, 4u) << "the second band sent nothing";
}

TEST_F(Engine_Probe, PieceSizeSplitsOutputWithoutChangingIt) {
    run_page(*engine, job, page);
    const std::vector<std::uint8_t> whole = captured_output();

    reload();
    // Each write to the output callback then carries at most 7 bytes, so one frame arrives in
    // several pieces.
    engine_probe::set_callback_piece_size(7);
    run_page(*engine, job, page);

    EXPECT_EQ(captured_output(), whole);
    EXPECT_GT(engine_probe::emissions().size(), whole.size() / 7);
    for (const engine_probe::Emission& emission : engine_probe::emissions()) {
        EXPECT_LE(emission.bytes.size(), 7u);
        EXPECT_GE(emission.bytes.size(), 1u);
    }
}

TEST_F(Engine_Probe, BandCopiesKeepTheirPixelsOnlyWhenAsked) {
    run_page(*engine, job, page);
    std::vector<engine_probe::Call> bands = engine_probe::calls_of(Export::band_out);
    ASSERT_EQ(bands.size(), 4u);
    // By default a band copy holds no pixels but still has the CRC of the rows it was given,
    // matching the page's rows without stride padding.
    EXPECT_TRUE(bands[0].band_out->pixels.empty());
    EXPECT_TRUE(bands[3].band_out->pixels.empty());
    EXPECT_EQ(bands[0].band_out->pixel_crc, engine_stream::crc32(page.rows(0, 64)));
    EXPECT_EQ(bands[3].band_out->pixel_crc, engine_stream::crc32(page.rows(192, 8)));

    reload();
    engine_probe::set_keep_band_pixels(true);
    run_page(*engine, job, page);
    bands = engine_probe::calls_of(Export::band_out);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].band_out->pixels, page.rows(0, 64));
    EXPECT_EQ(bands[3].band_out->pixels, page.rows(192, 8));
    EXPECT_EQ(bands[3].band_out->pixel_crc, engine_stream::crc32(page.rows(192, 8)));
}

TEST_F(Engine_Probe, BandCopiesKeepTheirChecksumsUnlessToldNotTo) {
    // With checksums off, each band copy carries a CRC of 0.
    engine_probe::set_keep_band_checksums(false);
    run_page(*engine, job, page);
    std::vector<engine_probe::Call> bands = engine_probe::calls_of(Export::band_out);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].band_out->pixel_crc, 0u);

    reload();  // reset() keeps them again
    run_page(*engine, job, page);
    bands = engine_probe::calls_of(Export::band_out);
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0].band_out->pixel_crc, engine_stream::crc32(page.rows(0, 64)));
}

TEST_F(Engine_Probe, EmissionsKeepTheirBytesUnlessToldNotTo) {
    // Bytes sent to the callback are then counted but not stored, neither in each emission nor in
    // output().
    engine_probe::set_keep_emitted_bytes(false);
    run_page(*engine, job, page);
    std::size_t counted = 0;
    for (const engine_probe::Emission& emission : engine_probe::emissions()) {
        EXPECT_TRUE(emission.bytes.empty());
        counted += emission.byte_count;
    }
    // The callback still receives every byte, so the counts add up to what capture_output
    // collected.
    EXPECT_EQ(counted, captured_output().size());
    EXPECT_TRUE(engine_probe::output().empty());

    reload();  // reset() keeps the bytes again
    captured_output().clear();
    run_page(*engine, job, page);
    EXPECT_FALSE(engine_probe::output().empty());
    EXPECT_EQ(engine_probe::output(), captured_output());
}

TEST_F(Engine_Probe, RecordsTheRecordsOfEveryCall) {
    // The last argument marks the page end as cancelled, which the terminate_page_ex copy shows as
    // 1.
    run_page(*engine, job, page, 1);

    const engine_records::Job_Copy started = *engine_probe::calls_of(Export::init_job)[0].init_job;
    EXPECT_EQ(started.engine_path, job.engine_path);
    EXPECT_EQ(started.document_name, job.document_name);
    // The companion list that link() builds holds only third_companion before its null end.
    EXPECT_EQ(started.companion_list, std::vector<std::string>{job.third_companion});
    EXPECT_EQ(started.job_info->user_name_bytes, 5);
    // The copy keeps the callback pointer itself, so it compares equal to capture_output.
    EXPECT_EQ(started.module->output_callback, &capture_output);

    const engine_records::Page_Copy paged = *engine_probe::calls_of(Export::init_page)[0].init_page;
    EXPECT_EQ(paged.page->gamma, 220);
    EXPECT_EQ(paged.printer_info.size(), std::size_t{ENGINE_PRINTER_INFO_BYTES});

    const engine_records::Band_Copy band = *engine_probe::calls_of(Export::band_out)[1].band_out;
    // The band rectangle counts rows within the band, 0 to 64, while the page rectangle places
    // that band at row 64.
    EXPECT_EQ(band.band->y1, 64);
    EXPECT_EQ(band.page->y0, 64);
    EXPECT_EQ(band.bits->stride, page.stride);
    // The trailer run_page passes is zero-initialised.
    EXPECT_EQ(band.reserved, 0u);

    EXPECT_EQ(engine_probe::calls_of(Export::terminate_page_ex)[0].terminate_page_ex->end->cancelled, 1);

    // Without printer information the link is null and nothing is copied.
    reload();
    // Setting the field directly, without link(), sends a null printer_info to init_page.
    job.page.printer_info = nullptr;
    run_page(*engine, job, page);
    EXPECT_TRUE(engine_probe::calls_of(Export::init_page)[0].init_page->printer_info.empty());
}

TEST_F(Engine_Probe, CountsLoadsUnloadsAndOpenJobs) {
    // The fixture's load is the only one counted so far, and the path loaded ends in the engine's
    // file name.
    EXPECT_EQ(engine_probe::loads(), 1);
    EXPECT_EQ(engine_probe::unloads(), 0);
    EXPECT_TRUE(engine_probe::engine_loaded());
    const std::string path = engine_probe::last_load_path();
    EXPECT_EQ(path.substr(path.rfind('/') + 1), ENGINE_FILE_NAME);

    Engine_Handle handle = nullptr;
    ASSERT_EQ(engine->init_job(&handle, &job.job, &job.module), ENGINE_OK);
    EXPECT_EQ(engine_probe::open_jobs(), 1);
    engine.reset();  // freed with the job still open
    EXPECT_EQ(engine_probe::unloads(), 1);
    EXPECT_FALSE(engine_probe::engine_loaded());
    // open_jobs survives the unload: the probe still counts the job that was never destroyed.
    EXPECT_EQ(engine_probe::open_jobs(), 1);

    // The next load starts afresh: the old handle means nothing to it.
    engine.emplace();
    EXPECT_EQ(engine_probe::loads(), 2);
    // A handle from the unloaded engine is refused with ENGINE_ERROR_HANDLE rather than used.
    EXPECT_EQ(engine->init_page(handle, &job.page), ENGINE_ERROR_HANDLE);
    EXPECT_EQ(run_page(*engine, job, page).destroy_job, ENGINE_OK);
    // Still 1: the new job was destroyed, but the orphan from the first load is still counted.
    EXPECT_EQ(engine_probe::open_jobs(), 1);
    EXPECT_FALSE(engine_probe::callback_after_destroy());
}

TEST_F(Engine_Probe, ResetForgetsScriptAndRecords) {
    engine_probe::set_result(Export::init_job, 1, ENGINE_ERROR_MEMORY);
    engine_probe::set_output(Export::init_page, 1, {9});
    engine_probe::set_callback_piece_size(3);
    engine_probe::set_keep_band_pixels(true);
    run_page(*engine, job, page);
    ASSERT_FALSE(engine_probe::calls().empty());

    // reset() clears scripts, settings and records and sets the load count to 0, but does not
    // unload the engine, so engine_loaded() stays true.
    engine_probe::reset();
    EXPECT_TRUE(engine_probe::calls().empty());
    EXPECT_TRUE(engine_probe::emissions().empty());
    EXPECT_EQ(engine_probe::loads(), 0);
    EXPECT_TRUE(engine_probe::engine_loaded());

    // captured_output belongs to the kit, not the probe, so reset() leaves it; clearing it lets
    // decode see only the next run.
    captured_output().clear();
    const Page_Run run = run_page(*engine, job, page);
    EXPECT_EQ(run.destroy_job, ENGINE_OK);
    // With the piece size and scripted output gone, each call again sends exactly one emission.
    EXPECT_EQ(engine_probe::emissions().size(), engine_probe::calls().size());
    EXPECT_TRUE(engine_probe::calls_of(Export::band_out)[0].band_out->pixels.empty()) << "pixels kept after reset";
    EXPECT_TRUE(engine_stream::decode(captured_output()).ok());
}

}  // namespace
