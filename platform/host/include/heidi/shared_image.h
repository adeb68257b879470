// HT_Shared_Image: an image the renderer hands to a device's image actions:
// its size, its format code and, for a strip-fed (ISM) image, its source, or
// for a plain image its pixels.
#pragma once

#include <cstdint>

struct Ism_Image_Source;

class HT_Shared_Image {
public:
    HT_Shared_Image(std::int32_t width, std::int32_t height, std::int32_t format,
                    Ism_Image_Source* ism_source = nullptr) noexcept
        : m_width(width), m_height(height), m_format(format), m_ism_source(ism_source) {}
    // An image whose pixels are host colours 0xAARRGGBB, its top row first,
    // rows row_bytes apart; the caller keeps them.
    HT_Shared_Image(std::int32_t width, std::int32_t height, std::int32_t format, const std::uint32_t* pixels,
                    std::int32_t row_bytes) noexcept
        : m_width(width), m_height(height), m_format(format), m_pixels(pixels), m_row_bytes(row_bytes) {}

    std::int32_t get_width() const noexcept { return m_width; }
    std::int32_t get_height() const noexcept { return m_height; }
    // The image kind; the strip-fed kind is 8 with host 14 and 9 with host 15.
    std::int32_t get_format() const noexcept { return m_format; }
    // The strip source of a strip-fed image; null for other kinds.
    Ism_Image_Source* get_ism_source() const noexcept { return m_ism_source; }
    // The pixels of an image that carries them; null for other images.
    const std::uint32_t* get_pixels() const noexcept { return m_pixels; }
    std::int32_t get_row_bytes() const noexcept { return m_row_bytes; }

private:
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_format;
    Ism_Image_Source* m_ism_source = nullptr;
    const std::uint32_t* m_pixels = nullptr;
    std::int32_t m_row_bytes = 0;
};
