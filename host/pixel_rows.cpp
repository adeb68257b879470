/*
 * Gives an image's pixels a row at a time: a view into the explicit values, or for a pattern a row
 * worked out through pixel_value and kept until a row of a different kind is asked for.
 */
#include "pixel_rows.h"

namespace cadhost::plot {

namespace {

// Rows of one kind hold the same values.
std::int64_t kind_of_row(const Pattern& pattern, std::int32_t y) {
    // For a checker with cell 8, rows 0 to 7 give kind 0 and rows 8 to 15 give kind 1; stripes and
    // gradient rows are all alike.
    switch (pattern.name) {
    case Pattern_Name::checker:
        return (y / pattern.cell) % 2;
    case Pattern_Name::bands:
        return y / pattern.cell;
    case Pattern_Name::stripes:
    case Pattern_Name::gradient:
        break;
    }
    return 0;
}

}  // namespace

std::span<const std::uint32_t> Pixel_Rows::row(std::int32_t y) {
    const auto width = static_cast<std::size_t>(m_pixels.width);
    if (!m_pixels.pattern) {
        return std::span<const std::uint32_t>(m_pixels.values).subspan(static_cast<std::size_t>(y) * width, width);
    }
    const std::int64_t kind = kind_of_row(*m_pixels.pattern, y);
    // m_kind is empty before the first call, so the first row is always worked out.
    if (m_kind != kind) {
        m_row.resize(width);
        for (std::int32_t x = 0; x < m_pixels.width; ++x) m_row[static_cast<std::size_t>(x)] = pixel_value(m_pixels, x, y);
        m_kind = kind;
    }
    return m_row;
}

}  // namespace cadhost::plot
