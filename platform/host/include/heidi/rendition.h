// HT_Rendition: the drawing attributes the renderer passes to every action.
#pragma once

#include <cstdint>

#include "contour_set.h"
#include "smart_pointer.h"

struct HT_Rendition {
    std::uint32_t color = 0xFF000000u;                  // 0xAARRGGBB, blue in the low byte
    std::uint32_t palette_index = 0;                    // index colour system: the low byte is the index
    HT_Smart_Pointer<HT_Contour_Set_Data> clip_region;  // null when nothing clips
    float line_weight = 0.0f;                           // 0 or less: the device's thinnest line
    std::int32_t face_pattern = 0;                      // face pattern code
};
