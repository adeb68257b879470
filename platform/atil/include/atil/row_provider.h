// RowProviderInterface: the row source of an image region, made by
// Image::read and deleted by its caller. It hands out the region's rows from
// the top down, each in the image's row format (1-bit pixels packed most
// significant bit first, 8-bit pixels one byte each, 32-bit pixels four bytes
// each).
#pragma once

#include <cstdint>

#include "atil_export.h"
#include "data_buffer.h"

namespace Atil {

class ATIL_EXPORT RowProviderInterface {
public:
    RowProviderInterface() = default;
    RowProviderInterface(const RowProviderInterface&) = delete;
    RowProviderInterface& operator=(const RowProviderInterface&) = delete;
    virtual ~RowProviderInterface();

    // Pixels a row.
    virtual std::int32_t columns() const = 0;
    // Rows of the region.
    virtual std::int32_t rows() const = 0;
    // Rows not handed out yet.
    virtual std::int32_t rowsRemaining() const = 0;
    // Copies the next row into `buffer` (as much of it as the buffer holds)
    // and moves on; with no row left, does nothing.
    virtual void getNextRow(DataBuffer& buffer) = 0;
};

}  // namespace Atil
