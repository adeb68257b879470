// ImagePixel: one pixel value of a given pixel type, used as an image's fill
// value. Its value is undefined until it is set; this library gives such a
// pixel all bits set, so that a fill value nobody set stands out.
#pragma once

#include <cstdint>

#include "atil_export.h"
#include "data_model.h"

namespace Atil {

class ATIL_EXPORT ImagePixel {
public:
    explicit ImagePixel(PixelType type) noexcept;

    void setToZero() noexcept;
    // Sets the value; bits above the pixel's bit count are dropped.
    void set(std::uint32_t value) noexcept;

    PixelType pixelType() const noexcept { return m_type; }
    std::uint32_t value() const noexcept { return m_value; }

private:
    PixelType m_type;
    std::uint32_t m_value;
};

}  // namespace Atil
