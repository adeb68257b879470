// The printer engine's output sink: where the data stream of a page goes while
// the engine produces it.
#pragma once

#include <cstdint>

// Given to the engine in the module record; the engine calls it from inside
// its calls with the job handle (ignored), the bytes and their count. Hands the
// bytes to the current device's write_output when a drawing action ran on the
// page, and records them in the copy file and its chunk table when the page
// makes them. Returns 1.
std::int32_t engine_output_callback(std::intptr_t context, const std::uint8_t* bytes, std::int32_t count);
