// Image: a raster image of 1, 8 or 32 bits a pixel, every pixel its fill value
// until written. Its pixels are held in tiles that are made on their first
// write and kept compressed when they have not been used for a while, so that
// creating and clearing an image cost nothing per pixel and a large page
// needs memory only for what is drawn on it. An image the library cannot
// store (no pixels, a data model of kPixelNone, more pixels than the process
// can count, a band of tiles across it larger than the tile budget) is created
// all the same and reports itself invalid; it makes no contexts and no row
// sources.
#pragma once

#include <cstdint>
#include <memory>

#include "atil_export.h"
#include "data_model.h"
#include "image_context.h"
#include "image_pixel.h"
#include "row_provider.h"
#include "size.h"

namespace Atil {

namespace detail {
struct Image_Access;
class Tile_Store;
}  // namespace detail

class ATIL_EXPORT Image {
public:
    // An image of `size` pixels in the layout of `dataModel` (copied), every
    // pixel `fillValue`. `tileSize` is the library's storage hint, kept as
    // given; the library picks its tiles by the pixel size. Memory exhaustion
    // throws std::bad_alloc.
    Image(const Size& size, const DataModel* dataModel, const ImagePixel& fillValue, std::int32_t tileSize);
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    // Whether the image has pixel storage behind it.
    bool hasImplementation() const noexcept;
    bool isValid() const noexcept;

    Size size() const noexcept { return m_size; }
    // The image's copy of its data model; null when it was created without one.
    const DataModel* dataModel() const noexcept { return m_data_model.get(); }

    // The value clear() gives every pixel; bits above the pixel size are
    // dropped. No pixel changes now.
    void setFillValue(const ImagePixel& fillValue) noexcept;
    // Sets every pixel to the fill value, by dropping every tile.
    void clear() noexcept;

    // A new context on the pixels, owned by the caller; null when the image is
    // not valid. `options` is the library's tuning value, kept as given.
    ImageContext* createContext(ImageContext::Access access, std::int32_t options);
    // A new row source over the region of `size` pixels at `offset`, owned by
    // the caller; null when the image is not valid or the region does not lie
    // inside it.
    RowProviderInterface* read(const Size& size, const Offset& offset) const;

private:
    friend struct detail::Image_Access;

    Size m_size;
    std::unique_ptr<DataModel> m_data_model;
    std::int32_t m_tile_size;
    bool m_has_implementation = true;
    bool m_valid = false;
    std::shared_ptr<detail::Tile_Store> m_store;
};

}  // namespace Atil
