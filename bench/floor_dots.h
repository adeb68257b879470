// The dot the drawing floor makes for each pixel the host's fill finds: one
// call through a function pointer, as the host calls the device's dot action,
// that writes the pixel into a dense page, above 400 dpi the 4 x 4 block
// placed as the driver places it. It stores through the page's own pixel
// type (a word a pixel on RGB pages, a byte on index pages, the bits of a
// byte on bitonal pages) with a plain loop from the block's first pixel,
// found once a dot.
#pragma once

#include <heidi/points.h>

#include <cstddef>
#include <cstdint>

#include "dense_page.h"

namespace bench {

// What a dot writes into: the page's pixels and the page value of the strip
// being drawn (a pixel of the page's own format).
struct Dot_Target {
    std::uint32_t* words = nullptr;  // the page's top row first
    std::size_t row_words = 0;       // words a row
    std::int64_t last_column = 0;    // the image's extents, as the driver has them
    std::int64_t last_row = 0;
    std::uint32_t value = 0;
};

using Dot_Routine = void (*)(Dot_Target*, const HT_DCI_Point*);

// A target for the whole page, which has at least 4 x 4 pixels.
Dot_Target dot_target(Page& page, std::uint32_t value);

// The dot of the page's format: a 4 x 4 block (`blocks`) or a single pixel.
Dot_Routine dot_routine(Format format, bool blocks);

}  // namespace bench
