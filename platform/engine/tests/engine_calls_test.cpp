// The engine accepts the documented calling order and well-formed records
// only; everything else is refused with a negative code, changes nothing and
// sends nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine_probe.h"
#include "engine_test_kit.h"

namespace {

using engine_probe::Export;
using namespace engine_test;

class Engine_Calls : public Engine_Fixture {
protected:
    // The fixture's page is 40 pixels of 4 bytes wide with 12 bytes of padding per row and 130
    // rows high, so a full run sends bands of 64, 64 and 2 rows.
    Engine_Calls() : Engine_Fixture(40, 130, 40 * 4 + 12) {}

    // Opens a job and its page; answers the handle.
    Engine_Handle open_page() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the enclosing
        // function and can only be used where it returns void.
        Engine_Handle handle = nullptr;
        EXPECT_EQ(engine->init_job(&handle, &job.job, &job.module), ENGINE_OK);
        EXPECT_EQ(engine->init_page(handle, &job.page), ENGINE_OK);
        return handle;
    }
};

TEST_F(Engine_Calls, AcceptsOnePageInTheDocumentedOrder) {
    // run_page makes InitJob, InitPage, three BandOut calls, TerminatePageEx and DestroyJob and
    // keeps each result, so the probe's call list should hold exactly these seven calls.
    const Page_Run run = run_page(*engine, job, page);

    EXPECT_EQ(run.init_job, ENGINE_OK);
    EXPECT_EQ(run.init_page, ENGINE_OK);
    EXPECT_EQ(run.bands, (std::vector<std::int32_t>{ENGINE_OK, ENGINE_OK, ENGINE_OK}));
    EXPECT_EQ(run.terminate_page_ex, ENGINE_OK);
    EXPECT_EQ(run.destroy_job, ENGINE_OK);
    ASSERT_NE(run.handle, nullptr);

    std::vector<Export> order;
    // Every recorded call, DestroyJob included, must carry the handle InitJob gave, and an empty
    // refusal text marks a call the engine accepted.
    for (const engine_probe::Call& call : engine_probe::calls()) {
        order.push_back(call.function);
        EXPECT_EQ(call.handle, reinterpret_cast<std::uintptr_t>(run.handle))
            << engine_probe::export_name(call.function);
        EXPECT_EQ(call.refusal, "");
    }
    EXPECT_EQ(order, (std::vector<Export>{Export::init_job, Export::init_page, Export::band_out, Export::band_out,
                                          Export::band_out, Export::terminate_page_ex, Export::destroy_job}));
    // After DestroyJob the engine holds no job, so a full run leaves nothing open.
    EXPECT_EQ(engine_probe::open_jobs(), 0);
}

// Each case runs on a freshly loaded library; the lambda makes every call leading up to the
// offending one and answers only the offending call's result, so the results of the earlier calls
// are not checked.
struct Order_Case {
    const char* name;
    // Makes the calls before the offending one, and the offending one.
    std::function<std::int32_t(Engine_Library&, Sample_Job&, const Sample_Page&)> calls;
    std::int32_t expected;
};

TEST_F(Engine_Calls, RefusesCallsOutOfOrder) {
    const Engine_Page_End end{ENGINE_PAGE_END_KIND, 0, 0};
    // A non-null handle that no InitJob handed out.
    const auto foreign = reinterpret_cast<Engine_Handle>(std::uintptr_t{0x1000});
    const std::vector<Order_Case> cases{
        {"InitPage without a job",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page&) { return e.init_page(nullptr, &j.page); },
         ENGINE_ERROR_HANDLE},
        {"InitPage with a foreign handle",
         [&](Engine_Library& e, Sample_Job& j, const Sample_Page&) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             // The job is open, so only the handle makes this call wrong; the lambda captures with
             // [&] to reach `foreign`.
             return e.init_page(foreign, &j.page);
         },
         ENGINE_ERROR_HANDLE},
        {"second InitJob with a job open",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page&) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             // A second InitJob while the first job is still open is refused for its order, not
             // with a handle error.
             return e.init_job(&h, &j.job, &j.module);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"BandOut before InitPage",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page& p) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             return send_band(e, h, p, 0, 64);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"InitPage twice",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page&) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             e.init_page(h, &j.page);
             return e.init_page(h, &j.page);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"TerminatePageEx before InitPage",
         [&](Engine_Library& e, Sample_Job& j, const Sample_Page&) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             // `end` lives in the test body, which is why this lambda captures by reference.
             return e.terminate_page_ex(h, &end);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"DestroyJob with the page open",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page& p) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             e.init_page(h, &j.page);
             send_band(e, h, p, 0, 64);
             // A band was accepted, but the page was never ended with TerminatePageEx, so
             // DestroyJob is out of order.
             return e.destroy_job(h);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"BandOut after TerminatePageEx",
         [&](Engine_Library& e, Sample_Job& j, const Sample_Page& p) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             e.init_page(h, &j.page);
             e.terminate_page_ex(h, &end);
             return send_band(e, h, p, 0, 64);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"TerminatePage",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page&) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             e.init_page(h, &j.page);
             // TerminatePage is refused even with a page open, where TerminatePageEx would be
             // accepted.
             return e.terminate_page(h);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"ResetJob",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page&) {
             Engine_Handle h = nullptr;
             e.init_job(&h, &j.job, &j.module);
             return e.reset_job(h);
         },
         ENGINE_ERROR_CALL_ORDER},
        {"InitPage with the handle of a destroyed job",
         [](Engine_Library& e, Sample_Job& j, const Sample_Page& p) {
             // run_page ends with DestroyJob, so its handle is stale; the engine answers a handle
             // error, as for a foreign handle, rather than a call-order error.
             const Page_Run run = run_page(e, j, p);
             return e.init_page(run.handle, &j.page);
         },
         ENGINE_ERROR_HANDLE},
    };
    for (const Order_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh load per case, so the probe's call and emission lists hold only this case's
        // calls and no job from an earlier case is still open.
        reload();
        EXPECT_EQ(c.calls(*engine, job, page), c.expected);
        // The offending call is the last one each lambda makes, so it is the back of the call
        // list; the probe must record its result and a non-empty refusal text.
        const engine_probe::Call& last = engine_probe::calls().back();
        EXPECT_EQ(last.result, c.expected);
        EXPECT_NE(last.refusal, "");
        // Accepted calls before it may have sent frames; only an emission tied to the refused
        // call's index counts as a failure.
        for (const engine_probe::Emission& emission : engine_probe::emissions()) {
            EXPECT_NE(emission.call_index, engine_probe::calls().size() - 1) << "the refused call sent output";
        }
    }
}

struct Record_Case {
    const char* name;
    // Damages a freshly built Sample_Job; cases that edit a string call link() so the records
    // point at the edited text, leaving only the fault under test, while cases that set a pointer
    // or count directly skip it so the mismatch stays.
    std::function<void(Sample_Job&)> damage;
    Export refused_by;
};

TEST_F(Engine_Calls, RefusesMalformedJobAndPageRecords) {
    // The sample's companion list holds one path and then its terminating null, so nulling entry 0
    // empties it and overwriting entry 1 removes its end; every case but the last is caught by
    // InitJob, the page record type only by InitPage.
    const std::vector<Record_Case> cases{
        {"job record type", [](Sample_Job& j) { j.job.type = 8; }, Export::init_job},
        {"colour mode", [](Sample_Job& j) { j.job.color_mode = 2; }, Export::init_job},
        {"colour mode of the row", [](Sample_Job& j) { j.job.color_mode_of_row = -1; }, Export::init_job},
        {"resolution", [](Sample_Job& j) { j.job.y_resolution = 0; }, Export::init_job},
        {"engine resolution", [](Sample_Job& j) { j.job.engine_x_resolution = -600; }, Export::init_job},
        {"paper size", [](Sample_Job& j) { j.job.printable_height = -1; }, Export::init_job},
        {"no density record", [](Sample_Job& j) { j.job.density = nullptr; }, Export::init_job},
        {"density record type", [](Sample_Job& j) { j.density.type = 9; }, Export::init_job},
        {"no job-information record", [](Sample_Job& j) { j.job.job_info = nullptr; }, Export::init_job},
        {"job-information record type", [](Sample_Job& j) { j.job_info.type = 0; }, Export::init_job},
        {"text count too long", [](Sample_Job& j) { ++j.job_info.user_name_bytes; }, Export::init_job},
        {"text count too short", [](Sample_Job& j) { --j.job_info.computer_name_bytes; }, Export::init_job},
        {"negative text count", [](Sample_Job& j) { j.job_info.driver_name_bytes = -1; }, Export::init_job},
        {"text without pointer", [](Sample_Job& j) { j.job_info.document_name = nullptr; }, Export::init_job},
        {"text cut inside a character",
         [](Sample_Job& j) {
             j.user_name.pop_back();  // leaves the lead byte of the last character
             // Re-points the records at the shortened text so that only the split character is
             // wrong.
             j.link();
         },
         Export::init_job},
        {"text in code page 1252",
         [](Sample_Job& j) {
             j.system_name = "Caf\xE9";
             j.link();
         },
         Export::init_job},
        {"text over the engine's limit",
         [](Sample_Job& j) {
             // One byte over the engine's limit.
             j.document_name.assign(ENGINE_MAX_TEXT_BYTES + 1, 'd');
             j.link();
         },
         Export::init_job},
        {"no engine path", [](Sample_Job& j) { j.job.engine_path = nullptr; }, Export::init_job},
        {"empty engine path",
         [](Sample_Job& j) {
             j.engine_path.clear();
             j.link();
         },
         Export::init_job},
        {"engine path without room for its terminator",
         [](Sample_Job& j) {
             // A path of exactly ENGINE_MAX_PATH_BYTES bytes is refused, so the limit counts the
             // terminating null.
             j.engine_path.assign(ENGINE_MAX_PATH_BYTES, 'p');
             j.link();
         },
         Export::init_job},
        {"no first companion", [](Sample_Job& j) { j.module.first_companion_path = nullptr; }, Export::init_job},
        {"no companion list", [](Sample_Job& j) { j.module.companion_list = nullptr; }, Export::init_job},
        {"empty companion list", [](Sample_Job& j) { j.companion_list[0] = nullptr; }, Export::init_job},
        {"companion list not ended", [](Sample_Job& j) { j.companion_list[1] = j.first_companion.c_str(); },
         Export::init_job},
        {"module record version", [](Sample_Job& j) { j.module.version = 2; }, Export::init_job},
        {"no output callback", [](Sample_Job& j) { j.module.output_callback = nullptr; }, Export::init_job},
        {"page record type", [](Sample_Job& j) { j.page.type = 9; }, Export::init_page},
    };
    for (const Record_Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        // Each case damages its own default Sample_Job, not the fixture's job, so no case's damage
        // reaches the next.
        Sample_Job damaged;
        c.damage(damaged);
        const Page_Run run = run_page(*engine, damaged, page);
        // An InitJob fault shows in run.init_job; a page-record fault lets InitJob through, so its
        // code is in run.init_page.
        const std::int32_t result = c.refused_by == Export::init_job ? run.init_job : run.init_page;
        EXPECT_EQ(result, ENGINE_ERROR_INVALID_PARAMETER);
        EXPECT_EQ(engine_probe::calls().back().function, c.refused_by);
        EXPECT_NE(engine_probe::calls().back().refusal, "");
        // A refused InitJob sends nothing; a refused InitPage leaves exactly the one frame of the
        // InitJob accepted before it.
        EXPECT_EQ(engine_probe::emissions().size(), c.refused_by == Export::init_job ? 0u : 1u);
    }
}

TEST_F(Engine_Calls, RefusesMissingArguments) {
    Engine_Handle handle = nullptr;
    // Each missing pointer is refused without the handle being written, which the check on handle
    // after these three calls confirms.
    EXPECT_EQ(engine->init_job(nullptr, &job.job, &job.module), ENGINE_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(engine->init_job(&handle, nullptr, &job.module), ENGINE_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(engine->init_job(&handle, &job.job, nullptr), ENGINE_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(handle, nullptr);
    ASSERT_EQ(engine->init_job(&handle, &job.job, &job.module), ENGINE_OK);
    EXPECT_EQ(engine->init_page(handle, nullptr), ENGINE_ERROR_INVALID_PARAMETER);
    ASSERT_EQ(engine->init_page(handle, &job.page), ENGINE_OK);
    EXPECT_EQ(engine->band_out(handle, nullptr, nullptr, nullptr, nullptr, nullptr), ENGINE_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(engine->terminate_page_ex(handle, nullptr), ENGINE_ERROR_INVALID_PARAMETER);
    // The probe still records the refused TerminatePageEx, with no page-end copy because its
    // pointer was null.
    const engine_probe::Call& last = engine_probe::calls().back();
    ASSERT_TRUE(last.terminate_page_ex.has_value());
    EXPECT_FALSE(last.terminate_page_ex->end.has_value());
}

// The arguments of one BandOut after the handle, in call order; reserved is the untyped pointer
// passed between the bits and the page rectangle.
struct Band_Args {
    Engine_Rect band;
    Engine_Bits bits;
    const void* reserved;
    Engine_Rect page;
    Engine_Band_Reserved trailer;
};

struct Band_Case {
    const char* name;
    std::function<void(Band_Args&)> damage;
};

TEST_F(Engine_Calls, RefusesBandsThatDoNotFitTheirRecords) {
    const std::vector<Band_Case> cases{
        {"65 rows", [](Band_Args& a) { a.band.y1 = a.page.y1 = 65; }},
        {"no rows", [](Band_Args& a) { a.band.y1 = a.page.y1 = 0; }},
        {"band not at its own origin", [](Band_Args& a) { a.band.x0 = 1; }},
        {"band top not 0", [](Band_Args& a) { a.band.y0 = 1; }},
        {"no width", [](Band_Args& a) { a.band.x1 = a.page.x1 = 0; }},
        {"too wide",
         [](Band_Args& a) {
             a.band.x1 = a.page.x1 = ENGINE_MAX_BAND_WIDTH + 1;
             a.bits.stride = (ENGINE_MAX_BAND_WIDTH + 1) * 4;
         }},
        {"stride shorter than a row", [](Band_Args& a) { a.bits.stride = a.band.x1 * 4 - 1; }},
        {"no pixels", [](Band_Args& a) { a.bits.bits = nullptr; }},
        {"reserved pointer set", [](Band_Args& a) { a.reserved = &a.trailer; }},
        {"trailer not zero", [](Band_Args& a) { a.trailer.reserved[2] = 1; }},
        {"page left edge", [](Band_Args& a) { a.page.x0 = 1; }},
        {"page width differs", [](Band_Args& a) { a.page.x1 = a.band.x1 + 1; }},
        {"page height differs", [](Band_Args& a) { a.page.y1 = 63; }},
    };
    for (const Band_Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        const Engine_Handle handle = open_page();
        // A well-formed first band: 64 rows of the page's width at the band's own origin, the
        // page's stride and first row, a null reserved pointer, the same rows placed on the page
        // and a zeroed trailer. Each case then breaks one rule; "65 rows" moves band and page
        // together so only the height is wrong, and "too wide" widens the stride with the width.
        Band_Args args{{0, 0, page.width, 64}, {page.stride, page.row(0)}, nullptr, {0, 0, page.width, 64}, {}};
        c.damage(args);
        EXPECT_EQ(engine->band_out(handle, &args.band, &args.bits, args.reserved, &args.page, &args.trailer),
                  ENGINE_ERROR_INVALID_PARAMETER);
        // A refused band leaves no pixels in the probe's copy of the call.
        EXPECT_TRUE(engine_probe::calls().back().band_out->pixels.empty());
        EXPECT_EQ(engine_probe::emissions().size(), 2u);  // job and page headers only
    }
}

TEST_F(Engine_Calls, RefusesBandsThatDoNotTileThePage) {
    struct Sequence_Case {
        const char* name;
        std::function<std::int32_t(Engine_Library&, Engine_Handle, const Sample_Page&)> second_band;
    };
    const std::vector<Sequence_Case> cases{
        {"gap between bands",
         [](Engine_Library& e, Engine_Handle h, const Sample_Page& p) { return send_band(e, h, p, 65, 64); }},
        {"overlapping bands",
         [](Engine_Library& e, Engine_Handle h, const Sample_Page& p) { return send_band(e, h, p, 63, 64); }},
        {"width changes",
         [](Engine_Library& e, Engine_Handle h, const Sample_Page& p) {
             // One pixel narrower than the first band, though it lies at the right place, rows 64
             // to 128.
             const Engine_Rect band{0, 0, p.width - 1, 64};
             const Engine_Bits bits{p.stride, p.row(64)};
             const Engine_Rect on_page{0, 64, p.width - 1, 128};
             const Engine_Band_Reserved trailer{};
             return e.band_out(h, &band, &bits, nullptr, &on_page, &trailer);
         }},
    };
    for (const Sequence_Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        const Engine_Handle handle = open_page();
        // After rows 0 to 64 the next band must start at row 64 with the same width; starting at
        // 65 leaves a gap, at 63 it overlaps.
        ASSERT_EQ(send_band(*engine, handle, page, 0, 64), ENGINE_OK);
        EXPECT_EQ(c.second_band(*engine, handle, page), ENGINE_ERROR_INVALID_PARAMETER);
    }

    reload();
    const Engine_Handle handle = open_page();
    // The refused band does not move the engine's position, so a band at row 0 is still accepted
    // next.
    EXPECT_EQ(send_band(*engine, handle, page, 64, 64), ENGINE_ERROR_INVALID_PARAMETER) << "first band below the top";
    ASSERT_EQ(send_band(*engine, handle, page, 0, 10), ENGINE_OK);
    // A band shorter than 64 rows may only end the page, so even a band starting exactly where it
    // stopped is refused.
    EXPECT_EQ(send_band(*engine, handle, page, 10, 10), ENGINE_ERROR_INVALID_PARAMETER) << "band after a short band";
}

TEST_F(Engine_Calls, RefusedCallLeavesTheJobUsable) {
    const Engine_Handle handle = open_page();
    ASSERT_EQ(send_band(*engine, handle, page, 0, 64), ENGINE_OK);
    // Repeats the first band; the refusal keeps the page position at row 64, and DestroyJob is
    // still out of order because the page is open.
    EXPECT_EQ(send_band(*engine, handle, page, 0, 64), ENGINE_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(engine->destroy_job(handle), ENGINE_ERROR_CALL_ORDER);
    // Rows 64 to 128 and then the last 2 rows complete the page's 130 rows, after which
    // TerminatePageEx and DestroyJob succeed.
    EXPECT_EQ(send_band(*engine, handle, page, 64, 64), ENGINE_OK);
    EXPECT_EQ(send_band(*engine, handle, page, 128, 2), ENGINE_OK);
    const Engine_Page_End end{ENGINE_PAGE_END_KIND, 0, 0};
    EXPECT_EQ(engine->terminate_page_ex(handle, &end), ENGINE_OK);
    EXPECT_EQ(engine->destroy_job(handle), ENGINE_OK);
    EXPECT_EQ(engine_probe::open_jobs(), 0);
}

TEST_F(Engine_Calls, RefusesMalformedPageEnds) {
    // Kind 2, and cancelled values 2 and -1, are each refused.
    for (const Engine_Page_End end : {Engine_Page_End{2, 0, 0}, Engine_Page_End{1, 0, 2}, Engine_Page_End{1, 0, -1}}) {
        SCOPED_TRACE(::testing::Message() << "kind " << end.kind << ", cancelled " << end.cancelled);
        reload();
        const Engine_Handle handle = open_page();
        EXPECT_EQ(engine->terminate_page_ex(handle, &end), ENGINE_ERROR_INVALID_PARAMETER);
        // A refused page end leaves the page open, so DestroyJob is still out of order.
        EXPECT_EQ(engine->destroy_job(handle), ENGINE_ERROR_CALL_ORDER);
    }
}

}  // namespace
