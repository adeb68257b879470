/*
 * A pixel value kept masked to the bit count its type stands for; a new pixel starts with all of
 * those bits set.
 */
#include <atil/image_pixel.h>

#include "tile_store.h"

namespace Atil {

ImagePixel::ImagePixel(PixelType type) noexcept
    : m_type(type), m_value(detail::Tile_Store::masked(0xFFFFFFFFu, static_cast<std::int32_t>(type))) {}

void ImagePixel::setToZero() noexcept { m_value = 0; }

void ImagePixel::set(std::uint32_t value) noexcept {
    m_value = detail::Tile_Store::masked(value, static_cast<std::int32_t>(m_type));
}

}  // namespace Atil
