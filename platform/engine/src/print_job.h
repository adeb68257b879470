// The engine's one print job: the order of the calls, the checks that depend
// on earlier calls, and the frames each accepted call sends to the output
// callback.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine_record_copies.h"
#include "stream_writer.h"

namespace engine_module {

// What a call answers: ENGINE_OK, or an engine error and why.
struct Answer {
    std::int32_t code = ENGINE_OK;
    const char* refusal = nullptr;
};

class Print_Job {
public:
    // `copy` is the deep copy of the records, taken by the caller.
    Answer init_job(Engine_Handle* handle, const Engine_Job_Record* job, const Engine_Module_Record* module,
                    const engine_records::Job_Copy& copy);
    Answer init_page(Engine_Handle handle, const Engine_Page_Record* page, const engine_records::Page_Copy& copy);
    // `pixels` are the band's pixels without row padding; empty when the
    // band's shape was refused.
    Answer band_out(Engine_Handle handle, const Engine_Rect* band, const Engine_Bits* bits, const void* reserved,
                    const Engine_Rect* page, const Engine_Band_Reserved* trailer, std::span<const std::uint8_t> pixels);
    Answer terminate_page_ex(Engine_Handle handle, const Engine_Page_End* end);
    Answer destroy_job(Engine_Handle handle);
    // TerminatePage and ResetJob: exported for drivers that resolve them, but
    // not part of the calling order this engine accepts.
    Answer unsupported(Engine_Handle handle);

private:
    enum class Stage { idle, job_open, page_open, page_closed };

    bool is_handle(Engine_Handle handle) const;
    // Sends one frame (or the bytes scripted in its place) to the callback.
    void emit(std::span<const std::uint8_t> frame);

    Stage stage_ = Stage::idle;
    Engine_Output_Callback callback_ = nullptr;
    std::int32_t bands_ = 0;
    std::int32_t rows_ = 0;
    std::int32_t width_ = 0;
    bool short_band_sent_ = false;
    // Where band frames are built, kept from band to band of the job.
    engine_stream::Frame_Buffer band_frame_;
};

}  // namespace engine_module
