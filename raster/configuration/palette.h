// The output colour table: the colour the page output sends to the printer
// engine for each palette index of an indexed page image. The device fills it
// from its palette when it sets up the indexed colour system; the page start
// rebuilds it for each page and the page output reads it row by row.
#pragma once

#include <cstdint>

// One output colour, each component 0 to 255.
struct Output_Color {
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

inline constexpr std::int32_t output_color_count = 256;

// Process-wide: a process plots one page at a time.
extern Output_Color g_palette_rgb[output_color_count];
