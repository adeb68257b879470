// Process-wide grey-output flags, set at every page start from the colour
// value of the configured resolution/colour/memory entry (negative for grey
// output). A process plots one page at a time.
#pragma once

#include <cstdint>

// 1 on an RGB-32 page printed in grey.
extern std::int32_t g_gray_rgb;
// 1 on an index-8 page whose output colour table was rebuilt in grey.
extern std::int32_t g_gray_palette;
