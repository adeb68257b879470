// The rows of an image's pixels, as pixel_value gives them, a row at a time.
// A generated pattern's row is worked out once for all the rows that hold the
// same values: every row of stripes and of a gradient, each band's rows, each
// of the two kinds of a checker's rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plot_file.h"

namespace cadhost::plot {

class Pixel_Rows {
public:
    // `pixels` must outlive this.
    explicit Pixel_Rows(const Pixels& pixels) : m_pixels(pixels) {}

    // The values of row y (0 at the top, inside the pixels), valid until the
    // next call.
    std::span<const std::uint32_t> row(std::int32_t y);

private:
    const Pixels& m_pixels;
    std::vector<std::uint32_t> m_row;
    // Which of the pattern's rows m_row holds.
    std::optional<std::int64_t> m_kind;
};

}  // namespace cadhost::plot
