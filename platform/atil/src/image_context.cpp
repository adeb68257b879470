#include <atil/image_context.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "library_state.h"
#include "tile_store.h"

namespace Atil {

ImageContext::ImageContext(std::shared_ptr<detail::Tile_Store> store, Access access)
    : m_counts(&detail::write_counts()), m_store(std::move(store)), m_access(access) {
    if (m_store && (access == kWrite || access == kReadWrite)) {
        // Images make their stores with the geometry of their pixel size,
        // the one the writes below compute with.
        const detail::Write_Table table = m_store->write_table();
        m_tiles = table.tiles;
        m_tiles_across = table.tiles_across;
        const auto columns = static_cast<unsigned long>(m_store->width());
        switch (m_store->bits()) {
        case 1:
            m_columns1 = columns;
            break;
        case 8:
            m_columns8 = columns;
            break;
        default:
            m_columns32 = columns;
            break;
        }
        m_rows = static_cast<unsigned long>(m_store->height());
        m_store->watch(m_last);
    }
    m_next_live = m_counts->live;
    if (m_next_live != nullptr) {
        m_next_live->m_previous_live = this;
    }
    m_counts->live = this;
    detail::count_live(detail::Live::contexts, 1);
}

ImageContext::~ImageContext() {
    if (m_store) {
        m_store->unwatch(m_last);
    }
    m_counts->accepted += static_cast<std::int64_t>(accepted());
    if (m_previous_live != nullptr) {
        m_previous_live->m_next_live = m_next_live;
    } else {
        m_counts->live = m_next_live;
    }
    if (m_next_live != nullptr) {
        m_next_live->m_previous_live = m_previous_live;
    }
    detail::count_live(detail::Live::contexts, -1);
}

unsigned long long ImageContext::accepted() const noexcept {
    unsigned long long sum = 0;
    for (const unsigned long long count : m_accepted) {
        sum += count;
    }
    return sum;
}

std::int64_t detail::accepted_writes(const Write_Counts& counts) noexcept {
    std::int64_t accepted = counts.accepted;
    for (const ImageContext* context = counts.live; context != nullptr; context = context->m_next_live) {
        accepted += static_cast<std::int64_t>(context->accepted());
    }
    return accepted;
}

void detail::reset_writes(Write_Counts& counts) noexcept {
    counts.accepted = 0;
    counts.refused = 0;
    for (ImageContext* context = counts.live; context != nullptr; context = context->m_next_live) {
        std::fill(std::begin(context->m_accepted), std::end(context->m_accepted), 0ull);
    }
}

// The inline writes (image_context.h) come here for a write they cannot do
// themselves. Negative positions turn into columns and rows past any image.
// A write inside the image whose tile has no entry in the table goes through
// the store, which makes the tile resident and enters it.

void ImageContext::put1_slow(std::int32_t x, std::int32_t y, std::uint8_t bit) {
    if (static_cast<std::uint32_t>(x) < m_columns1 && static_cast<std::uint32_t>(y) < m_rows) {
        m_store->put1(x, y, bit);
        ++m_accepted[0];
    } else {
        ++m_counts->refused;
    }
}

void ImageContext::put8_slow(std::int32_t x, std::int32_t y, std::uint8_t value) {
    if (static_cast<std::uint32_t>(x) < m_columns8 && static_cast<std::uint32_t>(y) < m_rows) {
        m_store->put8(x, y, value);
        ++m_accepted[0];
    } else {
        ++m_counts->refused;
    }
}

void ImageContext::put32_slow(std::int32_t x, std::int32_t y, std::uint32_t value) {
    if (static_cast<std::uint32_t>(x) < m_columns32 && static_cast<std::uint32_t>(y) < m_rows) {
        m_store->put32(x, y, value);
        ++m_accepted[0];
    } else {
        ++m_counts->refused;
    }
}

void ImageContext::putRow(std::int32_t row, std::int32_t firstColumn, std::int32_t count, const std::uint8_t* data) {
    if (count <= 0) {
        return;
    }
    // Rows are written in the image's own format, whatever its pixel size.
    const unsigned long columns = std::max({m_columns1, m_columns8, m_columns32});
    if (data == nullptr || static_cast<std::uint32_t>(row) >= m_rows || columns == 0) {
        m_counts->refused += count;
        return;
    }
    // The run's pixels inside the image, as indexes into the run.
    const std::int64_t first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(firstColumn));
    const std::int64_t last = std::min<std::int64_t>(count, static_cast<std::int64_t>(columns) - firstColumn);
    if (first >= last) {
        m_counts->refused += count;
        return;
    }
    // Counted before the run is written: a tile that cannot be made ends
    // the run, with the pixels written before it counted.
    m_counts->refused += count - (last - first);
    m_store->put_run(row, static_cast<std::int32_t>(firstColumn + first), last - first, data, first, m_accepted[0]);
}

}  // namespace Atil
