// The exports of the printer-engine library. Each call is recorded with deep
// copies of its records, answers a scripted code when the script has one for
// it, and is otherwise handed to the library's one print job. A variant of the
// library is built without one export (ENGINE_OMIT_<name>), as an incomplete
// library would be.
#include <dlfcn.h>

#include <type_traits>
#include <utility>

#include "engine_api.h"
#include "engine_stream.h"
#include "print_job.h"
#include "probe_recording.h"
#include "record_checks.h"
#include "record_copy.h"

// Gives each export C linkage and default visibility, so a driver can resolve it by its plain name
// with dlsym.
#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace recording = engine_probe::recording;
using engine_probe::Export;

// The library's only job object; every export passes the call to it, with the caller's handle,
// when the script has no code for that call.
engine_module::Print_Job g_print_job;

// One call in progress: its record, opened on entry and handed to the probe
// with the answer on the way out.
class Call_Scope {
public:
    // begin_call must come first: it numbers this call among calls of the same export and looks up
    // any scripted code. The handle is kept as an integer; InitJob opens with null and fills it in
    // later.
    Call_Scope(Export function, Engine_Handle handle) : start_(recording::begin_call(function)) {
        call_.function = function;
        call_.number = start_.number;
        call_.handle = reinterpret_cast<std::uintptr_t>(handle);
    }
    Call_Scope(const Call_Scope&) = delete;
    Call_Scope& operator=(const Call_Scope&) = delete;

    // Exports attach their deep copies of the records here before finishing, so each recorded call
    // carries the records it was given.
    engine_probe::Call& call() { return call_; }
    const std::optional<std::int32_t>& scripted() const { return start_.scripted_result; }

    // Every export path has to end here. Without it the call is never recorded and the probe still
    // treats it as in progress. The refusal text is set only when the answer has one. call_ is
    // moved into the probe, so the scope must not be used afterwards.
    std::int32_t finish(engine_module::Answer answer) {
        call_.result = answer.code;
        if (answer.refusal != nullptr) {
            call_.refusal = answer.refusal;
        }
        recording::end_call(std::move(call_));
        return answer.code;
    }
    // Dereferences the scripted code, so it is valid only after scripted() has returned true; each
    // export checks that first.
    std::int32_t finish_scripted() { return finish({*start_.scripted_result, "scripted result"}); }

private:
    recording::Call_Start start_;
    engine_probe::Call call_;
};

// Runs on each load of the library. dladdr on this function finds the path of the loaded file; an
// empty path is recorded when it cannot.
__attribute__((constructor)) void note_load() {
    Dl_info info{};
    const bool found = dladdr(reinterpret_cast<void*>(&note_load), &info) != 0 && info.dli_fname != nullptr;
    recording::note_load(found ? info.dli_fname : "");
}

// Runs on unload. The probe library records the unload, and its counts survive after this library
// is gone.
__attribute__((destructor)) void note_unload() { recording::note_unload(); }

}  // namespace

#ifndef ENGINE_OMIT_InitJob
// Records are copied before the script is checked, so scripted calls are recorded with their
// copies too.
ENGINE_EXPORT std::int32_t InitJob(Engine_Handle* handle, const Engine_Job_Record* job,
                                   const Engine_Module_Record* module) {
    Call_Scope scope(Export::init_job, nullptr);
    scope.call().init_job = engine_module::copy_job_records(job, module);
    // A scripted answer skips the job, so *handle is left as the caller passed it.
    if (scope.scripted()) {
        return scope.finish_scripted();
    }
    const engine_module::Answer answer = g_print_job.init_job(handle, job, module, *scope.call().init_job);
    // The job writes *handle only on success, so only then does the recorded handle replace the
    // null the scope opened with.
    if (answer.code == ENGINE_OK) {
        scope.call().handle = reinterpret_cast<std::uintptr_t>(*handle);
    }
    return scope.finish(answer);
}

// Fails the build if the export's signature drifts from the pointer type drivers resolve it into.
static_assert(std::is_same_v<decltype(&InitJob), Engine_InitJob_Proc>);
#endif

#ifndef ENGINE_OMIT_InitPage
ENGINE_EXPORT std::int32_t InitPage(Engine_Handle handle, const Engine_Page_Record* page) {
    Call_Scope scope(Export::init_page, handle);
    scope.call().init_page = engine_module::copy_page_record(page);
    if (scope.scripted()) {
        return scope.finish_scripted();
    }
    // The job gets both the caller's record and the copy made on entry.
    return scope.finish(g_print_job.init_page(handle, page, *scope.call().init_page));
}

static_assert(std::is_same_v<decltype(&InitPage), Engine_InitPage_Proc>);
#endif

#ifndef ENGINE_OMIT_BandOut
ENGINE_EXPORT std::int32_t BandOut(Engine_Handle handle, const Engine_Rect* band, const Engine_Bits* bits,
                                   const void* reserved, const Engine_Rect* page, const Engine_Band_Reserved* trailer) {
    Call_Scope scope(Export::band_out, handle);
    engine_records::Band_Copy& copy =
        scope.call().band_out.emplace(engine_module::copy_band_records(band, bits, reserved, page, trailer));
    std::vector<std::uint8_t> gathered;
    std::span<const std::uint8_t> pixels;
    // A null answer means the band's shape was accepted. Otherwise pixels stays empty and the job
    // is handed an empty span.
    if (engine_module::check_band_shape(band, bits, reserved, page, trailer) == nullptr) {
        pixels = engine_module::band_pixels(*band, *bits, gathered);
        // The checksum is kept by default and the pixels are not. Both depend on the probe's
        // settings at the time of the call.
        if (recording::keep_band_checksums()) {
            copy.pixel_crc = engine_stream::crc32(pixels);
        }
        if (recording::keep_band_pixels()) {
            copy.pixels.assign(pixels.begin(), pixels.end());
        }
    }
    // Checked after the copies, so a scripted band still carries its checksum.
    if (scope.scripted()) {
        return scope.finish_scripted();
    }
    return scope.finish(g_print_job.band_out(handle, band, bits, reserved, page, trailer, pixels));
}

static_assert(std::is_same_v<decltype(&BandOut), Engine_BandOut_Proc>);
#endif

#ifndef ENGINE_OMIT_TerminatePage
ENGINE_EXPORT std::int32_t TerminatePage(Engine_Handle handle) {
    Call_Scope scope(Export::terminate_page, handle);
    if (scope.scripted()) {
        return scope.finish_scripted();
    }
    // Neither TerminatePage nor ResetJob copies any record; an unscripted call is answered by the
    // job's unsupported().
    return scope.finish(g_print_job.unsupported(handle));
}

static_assert(std::is_same_v<decltype(&TerminatePage), Engine_TerminatePage_Proc>);
#endif

#ifndef ENGINE_OMIT_ResetJob
ENGINE_EXPORT std::int32_t ResetJob(Engine_Handle handle) {
    Call_Scope scope(Export::reset_job, handle);
    if (scope.scripted()) {
        return scope.finish_scripted();
    }
    return scope.finish(g_print_job.unsupported(handle));
}

static_assert(std::is_same_v<decltype(&ResetJob), Engine_ResetJob_Proc>);
#endif

#ifndef ENGINE_OMIT_TerminatePageEx
ENGINE_EXPORT std::int32_t TerminatePageEx(Engine_Handle handle, const Engine_Page_End* end) {
    Call_Scope scope(Export::terminate_page_ex, handle);
    // The page-end record is copied before the script check, as in the other exports.
    scope.call().terminate_page_ex = engine_module::copy_page_end(end);
    if (scope.scripted()) {
        return scope.finish_scripted();
    }
    return scope.finish(g_print_job.terminate_page_ex(handle, end));
}

static_assert(std::is_same_v<decltype(&TerminatePageEx), Engine_TerminatePageEx_Proc>);
#endif

#ifndef ENGINE_OMIT_DestroyJob
ENGINE_EXPORT std::int32_t DestroyJob(Engine_Handle handle) {
    Call_Scope scope(Export::destroy_job, handle);
    if (scope.scripted()) {
        return scope.finish_scripted();
    }
    // Closing the job is left to the job object; this export only records the call and its answer.
    return scope.finish(g_print_job.destroy_job(handle));
}

static_assert(std::is_same_v<decltype(&DestroyJob), Engine_DestroyJob_Proc>);
#endif
