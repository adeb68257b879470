// The engine's side of the probe: how the engine library reports its calls,
// emissions, jobs and loads, and reads the script for the call in progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine_probe.h"

namespace engine_probe::recording {

struct Call_Start {
    std::int32_t number = 0;  // of this export, 1-based
    std::optional<std::int32_t> scripted_result;
};

// Opens the record of a call; the engine fills `Call` and hands it back to
// end_call() before the export returns.
ENGINE_PROBE_API Call_Start begin_call(Export function);
ENGINE_PROBE_API void end_call(Call call);

// The bytes scripted to replace the frame of the call in progress, if any.
ENGINE_PROBE_API std::optional<std::vector<std::uint8_t>> output_override();
ENGINE_PROBE_API std::int32_t callback_piece_size();
ENGINE_PROBE_API bool keep_band_pixels();
ENGINE_PROBE_API bool keep_band_checksums();

// One call of the output callback, with what it answered.
ENGINE_PROBE_API void note_emission(std::uintptr_t context, const std::uint8_t* bytes, std::int32_t count,
                                    std::int32_t callback_result);
ENGINE_PROBE_API void note_job_opened();
ENGINE_PROBE_API void note_job_closed();
ENGINE_PROBE_API void note_load(const std::string& path);
ENGINE_PROBE_API void note_unload();

}  // namespace engine_probe::recording
