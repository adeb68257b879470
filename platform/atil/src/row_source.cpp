#include "row_source.h"

#include <algorithm>
#include <utility>

#include "library_state.h"

namespace Atil {

RowProviderInterface::~RowProviderInterface() = default;

namespace detail {

Row_Source::Row_Source(std::shared_ptr<const Image_Store> store, const Size& size, const Offset& offset,
                       std::int32_t limit)
    : m_store(std::move(store)), m_size(size), m_offset(offset), m_limit(limit) {
    count_live(Live::row_sources, 1);
}

Row_Source::~Row_Source() { count_live(Live::row_sources, -1); }

std::int32_t Row_Source::rowsRemaining() const {
    const std::int32_t rows_left = m_size.height - m_next_row;
    return m_limit < 0 ? rows_left : std::max(0, std::min(rows_left, m_limit - m_next_row));
}

void Row_Source::getNextRow(DataBuffer& buffer) {
    if (rowsRemaining() <= 0) {
        return;
    }
    const std::int32_t bits = m_store->bits();
    const std::int32_t y = m_offset.y + m_next_row;
    std::uint8_t* out = buffer.dataPtr();
    const std::size_t room = buffer.bufferSize();
    std::fill(out, out + std::min<std::size_t>(room, Image_Store::row_bytes(m_size.width, bits)), 0);
    for (std::int32_t i = 0; i < m_size.width; ++i) {
        const std::uint32_t value = m_store->get(m_offset.x + i, y);
        const std::size_t at = bits == 1 ? static_cast<std::size_t>(i) / 8 : static_cast<std::size_t>(i) * (bits / 8);
        if (bits == 1) {
            if (at < room && value != 0) {
                out[at] = static_cast<std::uint8_t>(out[at] | (0x80u >> (i % 8)));
            }
            continue;
        }
        for (std::int32_t byte = 0; byte < bits / 8; ++byte) {
            if (at + static_cast<std::size_t>(byte) < room) {
                out[at + static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value >> (8 * byte));
            }
        }
    }
    ++m_next_row;
}

}  // namespace detail
}  // namespace Atil
