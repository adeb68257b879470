// DataBuffer: a block of bytes that receives pixel rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "atil_export.h"

namespace Atil {

class ATIL_EXPORT DataBuffer {
public:
    // `size` bytes, all 0.
    explicit DataBuffer(std::size_t size);
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;
    ~DataBuffer();

    std::uint8_t* dataPtr() noexcept { return m_bytes.data(); }
    const std::uint8_t* dataPtr() const noexcept { return m_bytes.data(); }
    std::size_t bufferSize() const noexcept { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace Atil
