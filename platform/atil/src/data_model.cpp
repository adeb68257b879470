/*
 * Describes pixel formats. A DataModel keeps a data type, a bits-per-pixel setting and a bit
 * count, and maps the two sizes to a pixel type. RgbPaletteModel adds a table of colors under an
 * 8-bit model. Every model, copies included, counts in the library's live models, and clone()
 * copies a model through a base pointer.
 */
#include <atil/data_model.h>
#include <atil/rgb_palette_model.h>

#include <algorithm>

#include "library_state.h"

namespace Atil {

DataModel::DataModel(std::int32_t dataType, BitsPerPixel bitsPerPixel, std::int32_t bitCount)
    : m_data_type(dataType), m_bits_per_pixel(bitsPerPixel), m_bit_count(bitCount) {
    detail::count_live(detail::Live::data_models, 1);
}

DataModel::DataModel(const DataModel& other)
    : m_data_type(other.m_data_type), m_bits_per_pixel(other.m_bits_per_pixel), m_bit_count(other.m_bit_count) {
    detail::count_live(detail::Live::data_models, 1);
}

DataModel::~DataModel() { detail::count_live(detail::Live::data_models, -1); }

DataModel* DataModel::clone() const { return new DataModel(*this); }

// Only a matching pair gives a pixel type: kBitsPerPixel8 with a bit count of 32, for example,
// gives kPixelNone.
PixelType DataModel::pixelType() const noexcept {
    if (m_bits_per_pixel == kBitsPerPixel1 && m_bit_count == 1) {
        return kPixel1;
    }
    if (m_bits_per_pixel == kBitsPerPixel8 && m_bit_count == 8) {
        return kPixel8;
    }
    if (m_bits_per_pixel == kBitsPerPixel32 && m_bit_count == 32) {
        return kPixel32;
    }
    return kPixelNone;
}

// An entry count outside 1..kMaxEntries still builds a model, but with bit count 0 and no colors,
// so its pixelType() is kPixelNone.
RgbPaletteModel::RgbPaletteModel(std::int32_t numEntries, const RgbColor* colors)
    : DataModel(kPaletteDataType, kBitsPerPixel8, numEntries >= 1 && numEntries <= kMaxEntries ? 8 : 0) {
    if (numEntries < 1 || numEntries > kMaxEntries) {
        return;
    }
    m_colors.assign(static_cast<std::size_t>(numEntries), RgbColor{});
    if (colors != nullptr) {
        std::copy(colors, colors + numEntries, m_colors.begin());
    }
}

RgbPaletteModel::RgbPaletteModel(const RgbPaletteModel& other) = default;

RgbPaletteModel::~RgbPaletteModel() = default;

DataModel* RgbPaletteModel::clone() const { return new RgbPaletteModel(*this); }

RgbColor RgbPaletteModel::color(std::int32_t index) const noexcept {
    // Any index outside the table gives a default RgbColor.
    return index >= 0 && index < numEntries() ? m_colors[static_cast<std::size_t>(index)] : RgbColor{};
}

}  // namespace Atil
