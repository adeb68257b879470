/*
 * Hands out the rows of an image region one at a time from a shared tile store, up to a row limit.
 * After each row it tells the store, so the store can release tiles that were unpacked only for
 * this pass.
 */
#include "row_source.h"

#include <algorithm>
#include <utility>

#include "library_state.h"

namespace Atil {

RowProviderInterface::~RowProviderInterface() = default;

namespace detail {

Row_Source::Row_Source(std::shared_ptr<Tile_Store> store, const Size& size, const Offset& offset, std::int32_t limit)
    : m_store(std::move(store)), m_size(size), m_offset(offset), m_limit(limit) {
    count_live(Live::row_sources, 1);
}

Row_Source::~Row_Source() { count_live(Live::row_sources, -1); }

std::int32_t Row_Source::rowsRemaining() const {
    const std::int32_t rows_left = m_size.height - m_next_row;
    // Example: 10 rows with a limit of 4 leave 4, 3, 2, 1 and then 0 rows.
    return m_limit < 0 ? rows_left : std::max(0, std::min(rows_left, m_limit - m_next_row));
}

void Row_Source::getNextRow(DataBuffer& buffer) {
    if (rowsRemaining() <= 0) {
        return;
    }
    const std::int32_t y = m_offset.y + m_next_row;
    m_store->read_row(y, m_offset.x, m_size.width, buffer.dataPtr(), buffer.bufferSize());
    m_store->read_past(y, m_offset.x, m_size.width);
    ++m_next_row;
}

}  // namespace detail
}  // namespace Atil
