// RgbPaletteModel: the data model of 8-bit images whose pixels are indexes
// into a palette of up to 256 colours.
#pragma once

#include <cstdint>
#include <vector>

#include "atil_export.h"
#include "data_model.h"
#include "rgb_color.h"

namespace Atil {

class ATIL_EXPORT RgbPaletteModel : public DataModel {
public:
    static constexpr std::int32_t kMaxEntries = 256;
    // The data type the library gives palette models.
    static constexpr std::int32_t kPaletteDataType = 3;

    // A palette of `numEntries` colours (1 to 256) copied from `colors`; a
    // null `colors` gives opaque black entries. Any other count gives a model
    // of kPixelNone.
    RgbPaletteModel(std::int32_t numEntries, const RgbColor* colors);
    ~RgbPaletteModel() override;

    DataModel* clone() const override;

    std::int32_t numEntries() const noexcept { return static_cast<std::int32_t>(m_colors.size()); }
    // The colour at `index`; opaque black outside the palette.
    RgbColor color(std::int32_t index) const noexcept;

protected:
    RgbPaletteModel(const RgbPaletteModel& other);

private:
    std::vector<RgbColor> m_colors;
};

}  // namespace Atil
