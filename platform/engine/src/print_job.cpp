// The print job of the engine stand-in. Calls are accepted in one order only:
// InitJob, InitPage, BandOut per band (top first, 64 rows each but the last),
// TerminatePageEx, DestroyJob. A refused call changes nothing and sends nothing.
#include "print_job.h"

#include <algorithm>
#include <optional>

#include "probe_recording.h"
#include "record_checks.h"
#include "stream_writer.h"

namespace engine_module {
namespace {

namespace recording = engine_probe::recording;

// Written into the job-end frame as the page count. terminate_page_ex moves the stage to
// page_closed, where init_page is refused, so a job carries exactly one page.
constexpr std::int32_t pages_per_job = 1;

Answer refuse(std::int32_t code, const char* why) { return Answer{code, why}; }

Answer bad_handle() { return refuse(ENGINE_ERROR_HANDLE, "unknown job handle"); }

Answer out_of_order() { return refuse(ENGINE_ERROR_CALL_ORDER, "call out of order"); }

}  // namespace

// A handle is the job object's own address, handed out by init_job. It is accepted only while a
// job is open, so once destroy_job returns the stage to idle, the same address is refused as an
// unknown handle.
bool Print_Job::is_handle(Engine_Handle handle) const {
    return stage_ != Stage::idle && handle == static_cast<const void*>(this);
}

void Print_Job::emit(std::span<const std::uint8_t> frame) {
    const std::optional<std::vector<std::uint8_t>> scripted = recording::output_override();
    if (scripted) {
        frame = *scripted;
    }
    // With no piece size scripted, the whole frame goes to the callback in one call. The size is
    // at least 1, so the loop's step is never zero. With a piece size of 4, a 10-byte frame goes
    // out as 4, 4 and 2 bytes.
    const std::size_t piece = recording::callback_piece_size() > 0
                                  ? static_cast<std::size_t>(recording::callback_piece_size())
                                  : std::max<std::size_t>(frame.size(), 1);
    const auto context = reinterpret_cast<std::intptr_t>(this);
    for (std::size_t at = 0; at < frame.size(); at += piece) {
        const auto count = static_cast<std::int32_t>(std::min(piece, frame.size() - at));
        const std::int32_t result = callback_(context, frame.data() + at, count);
        recording::note_emission(static_cast<std::uintptr_t>(context), frame.data() + at, count, result);
    }
}

Answer Print_Job::init_job(Engine_Handle* handle, const Engine_Job_Record* job, const Engine_Module_Record* module,
                           const engine_records::Job_Copy& copy) {
    if (handle == nullptr) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, "no place for the job handle");
    }
    if (stage_ != Stage::idle) {
        return refuse(ENGINE_ERROR_CALL_ORDER, "a job is already open");
    }
    if (const char* why = check_job_records(job, module)) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, why);
    }
    // Every check comes before this first change of state, so a refused init_job leaves the job
    // idle. The counters are reset here rather than in destroy_job, so each job starts from band 0
    // and row 0.
    stage_ = Stage::job_open;
    callback_ = module->output_callback;
    bands_ = 0;
    rows_ = 0;
    width_ = 0;
    short_band_sent_ = false;
    *handle = this;
    recording::note_job_opened();
    emit(engine_stream::job_frame(copy));
    return {};
}

Answer Print_Job::init_page(Engine_Handle handle, const Engine_Page_Record* page,
                            const engine_records::Page_Copy& copy) {
    if (!is_handle(handle)) {
        return bad_handle();
    }
    if (stage_ != Stage::job_open) {
        return out_of_order();
    }
    if (const char* why = check_page_record(page)) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, why);
    }
    // page_open is the only stage band_out and terminate_page_ex accept. A second init_page in the
    // same job finds page_open or page_closed and is refused.
    stage_ = Stage::page_open;
    emit(engine_stream::page_frame(copy));
    return {};
}

Answer Print_Job::band_out(Engine_Handle handle, const Engine_Rect* band, const Engine_Bits* bits, const void* reserved,
                           const Engine_Rect* page, const Engine_Band_Reserved* trailer,
                           std::span<const std::uint8_t> pixels) {
    if (!is_handle(handle)) {
        return bad_handle();
    }
    if (stage_ != Stage::page_open) {
        return out_of_order();
    }
    if (const char* why = check_band_shape(band, bits, reserved, page, trailer)) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, why);
    }
    // Only a band shorter than ENGINE_MAX_BAND_ROWS can end the page. Once one is sent, any
    // further band on the page is refused.
    if (short_band_sent_) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, "band after the page's last (short) band");
    }
    // Bands must tile the page downward from row 0. With bands of 64, 64 and 20 rows, the page
    // rectangles must start at 0, 64 and 128, and the page ends with 148 rows.
    if (page->y0 != rows_) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, "band does not start where the previous one ended");
    }
    if (bands_ > 0 && band->x1 != width_) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, "band width differs from the page's");
    }
    // The frame is built before the counters move, so it carries the band's 0-based index and its
    // top row.
    emit(engine_stream::write_band_frame(band_frame_, bands_, rows_, band->x1, band->y1, pixels));
    ++bands_;
    rows_ += band->y1;
    width_ = band->x1;
    // A full-height last band leaves this false, so a page may also end on a band of exactly
    // ENGINE_MAX_BAND_ROWS rows.
    short_band_sent_ = band->y1 < ENGINE_MAX_BAND_ROWS;
    return {};
}

Answer Print_Job::terminate_page_ex(Engine_Handle handle, const Engine_Page_End* end) {
    if (!is_handle(handle)) {
        return bad_handle();
    }
    if (stage_ != Stage::page_open) {
        return out_of_order();
    }
    if (const char* why = check_page_end(end)) {
        return refuse(ENGINE_ERROR_INVALID_PARAMETER, why);
    }
    stage_ = Stage::page_closed;
    emit(engine_stream::page_end_frame({end->cancelled, bands_, rows_}));
    return {};
}

Answer Print_Job::destroy_job(Engine_Handle handle) {
    if (!is_handle(handle)) {
        return bad_handle();
    }
    if (stage_ != Stage::page_closed) {
        return out_of_order();
    }
    // The job-end frame is sent before callback_ is cleared, because emit reaches the output
    // through callback_.
    emit(engine_stream::job_end_frame({pages_per_job, bands_}));
    stage_ = Stage::idle;
    callback_ = nullptr;
    band_frame_.release();
    recording::note_job_closed();
    return {};
}

Answer Print_Job::unsupported(Engine_Handle handle) {
    if (!is_handle(handle)) {
        return bad_handle();
    }
    // A live handle still gets the call-order error, and the job's state is left as it was.
    return refuse(ENGINE_ERROR_CALL_ORDER, "call not supported by this engine");
}

}  // namespace engine_module
