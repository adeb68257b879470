// What the engine sends to the output callback: one frame per accepted call,
// decoding back to the records and pixels it received, copied at call time,
// the same bytes for the same page, and nothing after DestroyJob.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "engine_probe.h"
#include "engine_stream.h"
#include "engine_test_kit.h"

namespace {

using engine_probe::Export;
using engine_stream::Frame_Kind;
using namespace engine_test;

class Engine_Output : public Engine_Fixture {
protected:
    // The same page as in the call tests: 40 pixels a row with 12 bytes of padding, 130 rows.
    Engine_Output() : Engine_Fixture(40, 130, 40 * 4 + 12) {}
};

TEST_F(Engine_Output, StreamDecodesToTheRecordsAndPixelsSent) {
    run_page(*engine, job, page);

    const auto stream = engine_stream::decode(captured_output());
    ASSERT_TRUE(stream.ok()) << stream.error << " at " << stream.error_offset;
    ASSERT_EQ(stream.jobs.size(), 1u);
    const engine_stream::Decoded_Job& decoded = stream.jobs[0];

    // The probe's copy of InitJob's arguments, made at call time, is the reference;
    // differing_fields compares only the value fields the stream carries, since the pointer fields
    // of a decoded record are null.
    const engine_records::Job_Copy sent = *engine_probe::calls_of(Export::init_job)[0].init_job;
    EXPECT_EQ(engine_stream::differing_fields(engine_stream::job_record_fields(), &*sent.job, &*decoded.job.job),
              std::vector<std::string>{});
    EXPECT_EQ(
        engine_stream::differing_fields(engine_stream::density_record_fields(), &*sent.density, &*decoded.job.density),
        std::vector<std::string>{});
    EXPECT_EQ(engine_stream::differing_fields(engine_stream::job_info_record_fields(), &*sent.job_info,
                                              &*decoded.job.job_info),
              std::vector<std::string>{});
    EXPECT_EQ(
        engine_stream::differing_fields(engine_stream::module_record_fields(), &*sent.module, &*decoded.job.module),
        std::vector<std::string>{});
    EXPECT_EQ(decoded.job.job->media_code, 1);
    EXPECT_EQ(decoded.job.job->feed_flags, 0x80000020u);
    EXPECT_EQ(decoded.job.density->density_factor[3], 1126);
    // The rebuilt job record's link is null even though the one sent pointed at its density
    // record.
    EXPECT_EQ(decoded.job.job->density, nullptr);
    EXPECT_EQ(decoded.job.engine_path, job.engine_path);
    EXPECT_EQ(decoded.job.first_companion_path, job.first_companion);
    EXPECT_EQ(decoded.job.second_companion_path, job.second_companion);
    EXPECT_EQ(decoded.job.companion_list, std::vector<std::string>{job.third_companion});
    EXPECT_EQ(decoded.job.user_name, job.user_name);
    EXPECT_EQ(decoded.job.document_name, job.document_name);
    EXPECT_EQ(decoded.job.computer_name, job.computer_name);
    EXPECT_EQ(decoded.job.driver_name, job.driver_name);
    EXPECT_EQ(decoded.job.system_name, job.system_name);

    ASSERT_TRUE(decoded.page.has_value());
    // Compared against the sample's page record, which nothing changed during the run; only value
    // fields are compared.
    EXPECT_EQ(engine_stream::differing_fields(engine_stream::page_record_fields(), &job.page, &*decoded.page->page),
              std::vector<std::string>{});
    EXPECT_EQ(decoded.page->printer_info, std::vector<std::uint8_t>(job.printer_info.begin(), job.printer_info.end()));

    ASSERT_EQ(decoded.bands.size(), 3u);
    // 130 rows split into bands of at most 64 rows: 64, 64 and the remaining 2.
    const std::int32_t tops[] = {0, 64, 128};
    const std::int32_t heights[] = {64, 64, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Engine_Rect& on_page = *decoded.bands[i].page;
        EXPECT_EQ(on_page.y0, tops[i]);
        EXPECT_EQ(on_page.y1, tops[i] + heights[i]);
        EXPECT_EQ(on_page.x1, page.width);
        // page.rows gives rows without their padding, matching the stride-free pixels of the
        // stream.
        EXPECT_EQ(decoded.bands[i].pixels, page.rows(tops[i], heights[i]));
        EXPECT_EQ(decoded.bands[i].pixel_crc, engine_probe::calls_of(Export::band_out)[i].band_out->pixel_crc);
    }
    ASSERT_TRUE(decoded.page_end.has_value());
    EXPECT_EQ(decoded.page_end->cancelled, 0);
    EXPECT_EQ(decoded.page_end->bands, 3);
    EXPECT_EQ(decoded.page_end->rows, 130);
    ASSERT_TRUE(decoded.job_end.has_value());
    EXPECT_EQ(decoded.job_end->pages, 1);
    EXPECT_EQ(decoded.job_end->bands, 3);
}

TEST_F(Engine_Output, EachAcceptedCallSendsOneFrameAndNothingFollowsDestroyJob) {
    const Page_Run run = run_page(*engine, job, page);

    const auto& emissions = engine_probe::emissions();
    const auto& calls = engine_probe::calls();
    // One frame per accepted call: emission i belongs to call i, carries the job handle as
    // callback context, and each callback answered 1.
    ASSERT_EQ(emissions.size(), calls.size());
    for (std::size_t i = 0; i < emissions.size(); ++i) {
        EXPECT_EQ(emissions[i].call_index, i);
        EXPECT_EQ(emissions[i].context, reinterpret_cast<std::uintptr_t>(run.handle));
        EXPECT_EQ(emissions[i].callback_result, 1);
    }
    // DestroyJob's frame is the last emission, and the probe saw no callback after it.
    EXPECT_EQ(emissions.back().function, Export::destroy_job);
    EXPECT_FALSE(engine_probe::callback_after_destroy());

    const auto stream = engine_stream::decode(captured_output());
    std::vector<Frame_Kind> kinds;
    for (const engine_stream::Frame& frame : stream.frames) {
        kinds.push_back(frame.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Frame_Kind>{Frame_Kind::job, Frame_Kind::page, Frame_Kind::band, Frame_Kind::band,
                                              Frame_Kind::band, Frame_Kind::page_end, Frame_Kind::job_end}));
    EXPECT_EQ(engine_probe::output(), captured_output());
}

TEST_F(Engine_Output, RecordsAreCopiedAtCallTime) {
    // The probe otherwise keeps only the CRC of band pixels; this test compares the pixels
    // themselves.
    engine_probe::set_keep_band_pixels(true);
    Engine_Handle handle = nullptr;
    ASSERT_EQ(engine->init_job(&handle, &job.job, &job.module), ENGINE_OK);
    ASSERT_EQ(engine->init_page(handle, &job.page), ENGINE_OK);
    // The driver reuses its buffers: overwrite everything the records point to.
    const std::string user = job.user_name;
    const std::string third = job.third_companion;
    // Overwritten after InitJob and InitPage accepted them; the recorded copies and the stream
    // must still show the values at call time.
    std::memset(job.user_name.data(), 'x', job.user_name.size());
    std::memset(job.third_companion.data(), 'y', job.third_companion.size());
    job.job.media_code = 999;
    job.printer_info.fill(0);
    // Copied before BandOut because the pixels are zeroed right after it.
    const Sample_Page original = page;
    ASSERT_EQ(send_band(*engine, handle, page, 0, 64), ENGINE_OK);
    std::fill(page.pixels.begin(), page.pixels.end(), std::uint8_t{0});
    // A cancelled page after one 64-row band, so the page end reports 64 rows, not 130.
    const Engine_Page_End end{ENGINE_PAGE_END_KIND, 0, 1};
    ASSERT_EQ(engine->terminate_page_ex(handle, &end), ENGINE_OK);
    ASSERT_EQ(engine->destroy_job(handle), ENGINE_OK);

    const engine_records::Job_Copy recorded = *engine_probe::calls_of(Export::init_job)[0].init_job;
    EXPECT_EQ(recorded.user_name, user);
    EXPECT_EQ(recorded.companion_list, std::vector<std::string>{third});
    EXPECT_EQ(recorded.job->media_code, 1);
    EXPECT_EQ(engine_probe::calls_of(Export::band_out)[0].band_out->pixels, original.rows(0, 64));

    const auto stream = engine_stream::decode(captured_output());
    ASSERT_TRUE(stream.ok()) << stream.error;
    const engine_stream::Decoded_Job& decoded = stream.jobs.at(0);
    EXPECT_EQ(decoded.job.user_name, user);
    EXPECT_EQ(decoded.job.job->media_code, 1);
    // printer_info was zeroed after InitPage, yet the stream keeps the byte it held at call time.
    EXPECT_EQ(decoded.page->printer_info[1], 10);
    EXPECT_EQ(decoded.bands.at(0).pixels, original.rows(0, 64));
    EXPECT_EQ(decoded.page_end->cancelled, 1);
    EXPECT_EQ(decoded.page_end->rows, 64);
}

TEST_F(Engine_Output, SamePageGivesTheSameBytes) {
    run_page(*engine, job, page);
    const std::vector<std::uint8_t> first = captured_output();

    // Another load of the library, another set of buffers holding the same values.
    reload();
    Sample_Job same_job;
    // Stride 200 instead of 172: the padding is dropped, so the bytes match the first run.
    const Sample_Page same_page{40, 130, 40 * 4 + 40};
    run_page(*engine, same_job, same_page);
    EXPECT_EQ(captured_output(), first);

    // Rows that follow each other without padding are read where they lie.
    reload();
    run_page(*engine, same_job, Sample_Page{40, 130});
    EXPECT_EQ(captured_output(), first) << "rows without padding";

    reload();
    // A different document name changes the job frame, so the stream must differ; link() re-points
    // the record at the new text.
    same_job.document_name = "Site plan - Layout2";
    same_job.link();
    run_page(*engine, same_job, same_page);
    EXPECT_NE(captured_output(), first);
}

TEST_F(Engine_Output, WhitePagesAreRunCoded) {
    const std::int32_t width = 2000;
    Sample_Page white{width, 64};
    // 2000 pixels by 64 rows make one band; each pixel's first three bytes are 255 and its fourth
    // is 0.
    std::fill(white.pixels.begin(), white.pixels.end(), std::uint8_t{255});
    for (std::size_t i = 3; i < white.pixels.size(); i += 4) {
        white.pixels[i] = 0;
    }
    run_page(*engine, job, white);

    const auto stream = engine_stream::decode(captured_output());
    ASSERT_TRUE(stream.ok()) << stream.error;
    EXPECT_EQ(stream.jobs.at(0).bands.at(0).pixels, white.rows(0, 64));
    // frames[2] is the band frame after the job and page frames; raw it would carry 2000 x 64 x 4
    // = 512000 pixel bytes, and run coding must bring the whole frame under 5120.
    EXPECT_LT(stream.frames.at(2).size, std::size_t{width} * 64 * 4 / 100);
}

}  // namespace
