// What the test controls read of an image beyond its public interface.
#pragma once

#include <atil/image.h>

#include "image_store.h"

namespace Atil::detail {

struct Image_Access {
    static const Image_Store* store(const Image& image) noexcept { return image.m_store.get(); }
    static std::int32_t tile_size(const Image& image) noexcept { return image.m_tile_size; }
};

}  // namespace Atil::detail
