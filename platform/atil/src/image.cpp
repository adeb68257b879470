/*
 * An image keeps its own clone of the data model and, when it is valid, a tile store. It shares
 * that store with the write contexts and row sources it hands out, so those keep working after the
 * image is destroyed. Test fault switches are checked along the way. An image without a store
 * ignores fills and clears and gives null for both contexts and row sources.
 */
#include <atil/image.h>

#include <new>

#include "library_state.h"
#include "row_source.h"
#include "tile_store.h"

namespace Atil {

Image::Image(const Size& size, const DataModel* dataModel, const ImagePixel& fillValue, std::int32_t tileSize)
    : m_size(size), m_data_model(dataModel != nullptr ? dataModel->clone() : nullptr), m_tile_size(tileSize) {
    // Counted before any fault can throw, so the count of created images includes failed ones.
    detail::count_image_created();
    if (detail::fault_fires(atilctl::Fault::image_throws)) {
        throw std::bad_alloc();
    }
    const bool invalid = detail::fault_fires(atilctl::Fault::invalid_image);
    const bool no_implementation = detail::fault_fires(atilctl::Fault::missing_implementation);
    if (no_implementation) {
        // Without an implementation the image cannot tell whether it is valid.
        m_has_implementation = false;
        m_valid = !invalid;
    } else if (!invalid && m_data_model != nullptr) {
        // The pixel type serves as the pixel size in bits, which picks the tile geometry.
        const std::int32_t bits = m_data_model->pixelType();
        const detail::Tile_Geometry geometry = detail::Tile_Geometry::for_bits(bits);
        const std::uint64_t budget = detail::tile_budget();
        // A size over the budget, or a pixel size the store does not take, leaves the image
        // without a store.
        if (detail::Tile_Store::storable(size.width, size.height, bits, geometry, budget)) {
            // The store calls the hook before each new tile allocation, so an armed tile_memory
            // fault can make a later write or read throw std::bad_alloc.
            m_store = std::make_shared<detail::Tile_Store>(
                size.width, size.height, bits, fillValue.value(), geometry, budget,
                []() noexcept { return detail::fault_fires(atilctl::Fault::tile_memory); });
            m_valid = true;
        }
    }
    // Counted last: an image whose construction throws never lived.
    detail::count_live(detail::Live::images, 1);
}

Image::~Image() { detail::count_live(detail::Live::images, -1); }

bool Image::hasImplementation() const noexcept { return m_has_implementation; }

bool Image::isValid() const noexcept { return m_valid; }

void Image::setFillValue(const ImagePixel& fillValue) noexcept {
    if (m_store) {
        m_store->set_fill_value(fillValue.value());
    }
}

void Image::clear() noexcept {
    if (m_store) {
        m_store->clear();
    }
}

ImageContext* Image::createContext(ImageContext::Access access, std::int32_t options) {
    detail::record_context_request(access, options);
    if (detail::fault_fires(atilctl::Fault::null_context) || !m_store) {
        return nullptr;
    }
    // The caller owns the returned context, which holds its own reference to the store.
    return new ImageContext(m_store, access);
}

RowProviderInterface* Image::read(const Size& size, const Offset& offset) const {
    if (detail::fault_fires(atilctl::Fault::null_row_source) || !m_store) {
        return nullptr;
    }
    // The edges are computed in 64 bits so that offset plus size cannot overflow. An empty region,
    // or one reaching outside the image, gives null.
    const std::int64_t right = static_cast<std::int64_t>(offset.x) + size.width;
    const std::int64_t bottom = static_cast<std::int64_t>(offset.y) + size.height;
    if (size.width <= 0 || size.height <= 0 || offset.x < 0 || offset.y < 0 || right > m_store->width() ||
        bottom > m_store->height()) {
        return nullptr;
    }
    return new detail::Row_Source(m_store, size, offset, detail::row_limit());
}

}  // namespace Atil
