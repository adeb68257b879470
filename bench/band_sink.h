// The end of a converted band in the memory-speed reference: a function the
// compiler cannot see into, so that the conversion into the band is done in
// full, as if an engine were to read the band.
#pragma once

#include <cstddef>
#include <cstdint>

void take_band(const std::uint32_t* band, std::size_t pixels);
