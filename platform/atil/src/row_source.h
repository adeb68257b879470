// Row_Source: the library's row source over a region of an image's pixels.
// Each row is copied from the tiles it crosses, a run a tile; a tile that was
// never written gives its run as the fill value. Reading down past a band of
// tiles lets the store drop what it unpacked only for this reading.
#pragma once

#include <atil/row_provider.h>
#include <atil/size.h>

#include <cstdint>
#include <memory>

#include "tile_store.h"

namespace Atil::detail {

class Row_Source final : public RowProviderInterface {
public:
    // The region of `size` at `offset`, which lies inside the store; `limit`
    // rows at most (negative: all of them).
    Row_Source(std::shared_ptr<Tile_Store> store, const Size& size, const Offset& offset, std::int32_t limit);
    ~Row_Source() override;

    std::int32_t columns() const override { return m_size.width; }
    std::int32_t rows() const override { return m_size.height; }
    std::int32_t rowsRemaining() const override;
    void getNextRow(DataBuffer& buffer) override;

private:
    std::shared_ptr<Tile_Store> m_store;
    Size m_size;
    Offset m_offset;
    std::int32_t m_limit;
    std::int32_t m_next_row = 0;
};

}  // namespace Atil::detail
