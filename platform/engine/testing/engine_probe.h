// Test control of the printer-engine stand-in. The engine library is loaded
// and freed for every page, so its script and its records live here, in a
// library that stays loaded: what the next calls answer and emit, the log of
// calls with deep copies of their records, the bytes sent to the output
// callback, and the loads and unloads seen. Host thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine_record_copies.h"

#define ENGINE_PROBE_API __attribute__((visibility("default")))

namespace engine_probe {

enum class Export : std::int32_t {
    init_job,
    init_page,
    band_out,
    terminate_page,
    reset_job,
    terminate_page_ex,
    destroy_job,
};

// The export's name as the engine library exports it ("InitJob", ...).
ENGINE_PROBE_API const char* export_name(Export function);

// One call of an export, as the engine received and answered it.
struct Call {
    Export function = Export::init_job;
    std::int32_t number = 0;    // 1 for the first call of this export since reset()
    std::uintptr_t handle = 0;  // the handle passed in; for InitJob the handle written (0 if none)
    std::int32_t result = 0;
    std::string refusal;  // why the engine refused the call; empty when it answered 0
    // The copy of the call's records; only the one of this export is present.
    std::optional<engine_records::Job_Copy> init_job;
    std::optional<engine_records::Page_Copy> init_page;
    std::optional<engine_records::Band_Copy> band_out;
    std::optional<engine_records::Page_End_Copy> terminate_page_ex;
};

// One call of the driver's output callback.
struct Emission {
    std::size_t call_index = 0;  // index in calls() of the engine call it came from
    Export function = Export::init_job;
    std::uintptr_t context = 0;  // the first callback argument (the job handle)
    std::vector<std::uint8_t> bytes;  // empty unless emitted bytes are kept
    std::size_t byte_count = 0;       // what the callback was given
    std::int32_t callback_result = 0;
};

// Forgets the script, the logs and the counts (not whether the engine is loaded).
ENGINE_PROBE_API void reset();

// Script: the `number`-th call (1-based) of `function` answers `code` without
// doing anything else (no effect, no output). Code 0 removes the entry.
ENGINE_PROBE_API void set_result(Export function, std::int32_t number, std::int32_t code);
// Script: the `number`-th call of `function` emits `bytes` in place of its own
// frame when it succeeds (an empty vector: nothing at all).
ENGINE_PROBE_API void set_output(Export function, std::int32_t number, std::vector<std::uint8_t> bytes);
// Hands each emission to the callback in pieces of at most `bytes` bytes; 0 (the
// default) gives each emission whole.
ENGINE_PROBE_API void set_callback_piece_size(std::int32_t bytes);
// Whether emissions keep their bytes (default true; reset() sets it back); a
// program that writes the stream itself keeps only their counts.
ENGINE_PROBE_API void set_keep_emitted_bytes(bool keep);
// Whether band copies keep their pixels (default false, so that a long plot
// holds no copy of its page).
ENGINE_PROBE_API void set_keep_band_pixels(bool keep);
// Whether band copies keep the checksum of their pixels (default true; reset()
// sets it back); a program that needs no record of the pixels saves reading
// them once more.
ENGINE_PROBE_API void set_keep_band_checksums(bool keep);

// One band the engine accepted, as BandOut received it: where it lies on the
// page and its pixels, 4 bytes a pixel (red, green, blue, 0), rows `stride`
// bytes apart. The pixels are the caller's, valid only during the call.
struct Band_View {
    Engine_Rect page{};
    std::int32_t stride = 0;
    const std::uint8_t* pixels = nullptr;
};
// Called on every BandOut the engine accepts (it answered 0), before BandOut
// returns; an empty function (and reset()) removes it. The observer must not
// throw.
ENGINE_PROBE_API void set_band_observer(std::function<void(const Band_View&)> observer);

// The calls since reset(), in order.
ENGINE_PROBE_API const std::vector<Call>& calls();
// The calls of one export, in order.
ENGINE_PROBE_API std::vector<Call> calls_of(Export function);
// The callback calls since reset(), in order, and all their bytes joined.
ENGINE_PROBE_API const std::vector<Emission>& emissions();
ENGINE_PROBE_API std::vector<std::uint8_t> output();

// Loads and unloads of the engine library since reset(); whether it is loaded
// now, and the file it was last loaded from.
ENGINE_PROBE_API std::int32_t loads();
ENGINE_PROBE_API std::int32_t unloads();
ENGINE_PROBE_API bool engine_loaded();
ENGINE_PROBE_API std::string last_load_path();

// Jobs that InitJob opened and DestroyJob has not closed, since reset(); a job
// left open when the engine is unloaded stays counted.
ENGINE_PROBE_API std::int32_t open_jobs();
// True once the callback was called outside an engine call or for a job that
// had been destroyed (the engine never does this).
ENGINE_PROBE_API bool callback_after_destroy();

}  // namespace engine_probe
