// The host's colour systems and bitonal formats, as the renderer options carry
// them.
#pragma once

#include <cstdint>

// Colour system of a resolution/colour/memory entry and of the renderer.
using HT_Color_System = std::int32_t;
inline constexpr HT_Color_System HT_Index_Color_System = 0;    // 8-bit palette indexes
inline constexpr HT_Color_System HT_RGB_Color_System = 1;      // 32-bit colours
inline constexpr HT_Color_System HT_Bitonal_Color_System = 2;  // 1-bit pixels

// Layout of the 1-bit images the renderer hands to a bitonal device.
using HT_Bitonal_Format = std::int32_t;
