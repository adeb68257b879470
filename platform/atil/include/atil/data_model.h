// DataModel: how the pixels of an image are laid out, given as the library's
// data type, its bits-per-pixel enumerator and the bit count of a pixel. The
// library supports pixels of 1, 8 and 32 bits. An image copies the model it is
// created with, so the caller may delete its model once the image exists.
#pragma once

#include <cstdint>

#include "atil_export.h"

namespace Atil {

// The bits-per-pixel enumerator of a data model.
enum BitsPerPixel : std::int32_t {
    kBitsPerPixel1 = 0,
    kBitsPerPixel8 = 1,
    kBitsPerPixel16 = 2,
    kBitsPerPixel32 = 3,
};

// The kind of pixel a data model describes, by its bit count; kPixelNone for a
// model the library cannot store (enumerator and bit count disagree, or a
// size it does not support).
enum PixelType : std::int32_t {
    kPixelNone = 0,
    kPixel1 = 1,
    kPixel8 = 8,
    kPixel32 = 32,
};

class ATIL_EXPORT DataModel {
public:
    DataModel(std::int32_t dataType, BitsPerPixel bitsPerPixel, std::int32_t bitCount);
    DataModel& operator=(const DataModel&) = delete;
    virtual ~DataModel();

    // A new copy of the same kind, owned by the caller.
    virtual DataModel* clone() const;

    std::int32_t dataType() const noexcept { return m_data_type; }
    BitsPerPixel bitsPerPixel() const noexcept { return m_bits_per_pixel; }
    std::int32_t bitCount() const noexcept { return m_bit_count; }
    PixelType pixelType() const noexcept;

protected:
    DataModel(const DataModel& other);

private:
    std::int32_t m_data_type;
    BitsPerPixel m_bits_per_pixel;
    std::int32_t m_bit_count;
};

}  // namespace Atil
