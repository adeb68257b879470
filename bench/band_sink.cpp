// Kept in its own unit: the conversion loops cannot be dropped as unused.
#include "band_sink.h"

namespace {
const std::uint32_t* volatile g_last_band = nullptr;
}  // namespace

void take_band(const std::uint32_t* band, std::size_t pixels) { g_last_band = pixels > 0 ? band : nullptr; }
