// What the test controls read of an image beyond its public interface.
#pragma once

#include <atil/image.h>

#include "tile_store.h"

namespace Atil::detail {

struct Image_Access {
    // Reading pixels may unpack tiles, so the store of a const image is
    // handed out for reading as it is.
    static Tile_Store* store(const Image& image) noexcept { return image.m_store.get(); }
    static std::int32_t tile_size(const Image& image) noexcept { return image.m_tile_size; }
};

}  // namespace Atil::detail
