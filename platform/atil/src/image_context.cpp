#include <atil/image_context.h>

#include <algorithm>
#include <utility>

#include "image_store.h"
#include "library_state.h"

namespace Atil {

namespace {

// Pixel i of a row given in the image's row format.
std::uint32_t row_pixel(const std::uint8_t* data, std::int32_t bits, std::int64_t i) {
    switch (bits) {
    case 1:
        return (data[i / 8] >> (7 - i % 8)) & 1u;
    case 8:
        return data[i];
    default: {
        const std::uint8_t* pixel = data + i * 4;
        return static_cast<std::uint32_t>(pixel[0]) | static_cast<std::uint32_t>(pixel[1]) << 8 |
               static_cast<std::uint32_t>(pixel[2]) << 16 | static_cast<std::uint32_t>(pixel[3]) << 24;
    }
    }
}

}  // namespace

ImageContext::ImageContext(std::shared_ptr<detail::Image_Store> store, Access access)
    : m_store(std::move(store)), m_access(access) {
    detail::count_live(detail::Live::contexts, 1);
}

ImageContext::~ImageContext() { detail::count_live(detail::Live::contexts, -1); }

bool ImageContext::writable(std::int32_t pixel_bits, std::int32_t pixels) {
    if ((m_access != kWrite && m_access != kReadWrite) || !m_store || m_store->bits() != pixel_bits) {
        detail::count_writes(0, pixels);
        return false;
    }
    return true;
}

void ImageContext::put1(std::int32_t x, std::int32_t y, std::uint8_t bit) { put_one(1, x, y, bit != 0 ? 1u : 0u); }

void ImageContext::put8(std::int32_t x, std::int32_t y, std::uint8_t value) { put_one(8, x, y, value); }

void ImageContext::put32(std::int32_t x, std::int32_t y, std::uint32_t value) { put_one(32, x, y, value); }

void ImageContext::put_one(std::int32_t pixel_bits, std::int32_t x, std::int32_t y, std::uint32_t value) {
    if (!writable(pixel_bits, 1)) {
        return;
    }
    if (!m_store->contains(x, y)) {
        detail::count_writes(0, 1);
        return;
    }
    m_store->set(x, y, value);
    detail::count_writes(1, 0);
}

void ImageContext::putRow(std::int32_t row, std::int32_t firstColumn, std::int32_t count, const std::uint8_t* data) {
    if (count <= 0) {
        return;
    }
    if (data == nullptr) {
        detail::count_writes(0, count);
        return;
    }
    const std::int32_t bits = m_store ? m_store->bits() : 0;
    if (!writable(bits, count)) {
        return;
    }
    if (!m_store->contains(0, row)) {
        detail::count_writes(0, count);
        return;
    }
    // The run's pixels inside the image, as indexes into the run.
    const std::int64_t first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(firstColumn));
    const std::int64_t last = std::min<std::int64_t>(count, static_cast<std::int64_t>(m_store->width()) - firstColumn);
    std::int64_t written = 0;
    for (std::int64_t i = first; i < last; ++i) {
        m_store->set(static_cast<std::int32_t>(firstColumn + i), row, row_pixel(data, bits, i));
        ++written;
    }
    detail::count_writes(written, count - written);
}

}  // namespace Atil
