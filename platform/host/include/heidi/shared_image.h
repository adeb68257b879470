// HT_Shared_Image: an image the renderer hands to a device's image actions:
// its size, its format code and, for a strip-fed (ISM) image, its source.
#pragma once

#include <cstdint>

struct Ism_Image_Source;

class HT_Shared_Image {
public:
    HT_Shared_Image(std::int32_t width, std::int32_t height, std::int32_t format,
                    Ism_Image_Source* ism_source = nullptr) noexcept
        : m_width(width), m_height(height), m_format(format), m_ism_source(ism_source) {}

    std::int32_t get_width() const noexcept { return m_width; }
    std::int32_t get_height() const noexcept { return m_height; }
    // The image kind; the strip-fed kind is 8 with host 14 and 9 with host 15.
    std::int32_t get_format() const noexcept { return m_format; }
    // The strip source of a strip-fed image; null for other kinds.
    Ism_Image_Source* get_ism_source() const noexcept { return m_ism_source; }

private:
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_format;
    Ism_Image_Source* m_ism_source;
};
