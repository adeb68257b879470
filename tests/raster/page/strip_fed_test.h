// A device with a page image ready and a strip-fed image source over a
// picture in memory: the fixture of the strip-fed image tests, with readers of
// the request records the source received, at the offsets of this build's
// processor width.
#pragma once

#include <ism_picture_source.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawing_test.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace drivertest {

inline constexpr bool wide_pointers = sizeof(void*) == 8;

// A value of the recorded request at its offset in the 64-bit or the 32-bit
// layout.
template <class T>
T field(const std::vector<std::uint8_t>& request, std::size_t offset64, std::size_t offset32) {
    const std::size_t offset = wide_pointers ? offset64 : offset32;
    T value{};
    if (offset + sizeof(T) <= request.size()) {
        std::memcpy(&value, request.data() + offset, sizeof(T));
    }
    return value;
}

// A pointer-sized value of the recorded request.
inline std::uint64_t pointer_field(const std::vector<std::uint8_t>& request, std::size_t offset64,
                                   std::size_t offset32) {
    return wide_pointers ? field<std::uint64_t>(request, offset64, offset32)
                         : field<std::uint32_t>(request, offset64, offset32);
}

// Pictures of host colours 0xAARRGGBB.
inline std::vector<std::uint32_t> solid(std::int32_t width, std::int32_t height, std::uint32_t color) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), color);
}

class Strip_Fed_Test : public Drawing_Test {
public:
    static constexpr std::uint32_t white_background = 0xFFFFFFFFu;
    static constexpr std::uint32_t black_background = 0xFF000000u;

    void start_page(HT_Color_System color_system, std::int32_t width, std::int32_t height,
                    std::uint32_t background = white_background) {
        device->m_background_color = background;
        Drawing_Test::start_page(color_system, width, height);
    }

    // Sets every pixel of the page to `value` (a bit, a byte or four bytes).
    void fill_page(std::uint32_t value) {
        Raster_Buffer& page = device->m_page_image;
        for (std::int32_t y = 0; y < page.m_height; ++y) {
            for (std::int32_t x = 0; x < page.m_width; ++x) {
                switch (device->m_color_system) {
                case HT_Index_Color_System:
                    page.put_pixel8(x, y, static_cast<std::uint8_t>(value));
                    break;
                case HT_RGB_Color_System:
                    page.put_pixel32(x, y, value);
                    break;
                default:
                    page.put_pixel1(x, y, static_cast<std::uint8_t>(value));
                    break;
                }
            }
        }
    }

    // Pixels x0 to x1 of page row y.
    std::vector<std::uint32_t> row(std::int32_t y, std::int32_t x0, std::int32_t x1) const {
        std::vector<std::uint32_t> pixels;
        for (std::int32_t x = x0; x <= x1; ++x) {
            pixels.push_back(pixel(x, y));
        }
        return pixels;
    }

    // Draws the source's image with its bottom row at the point.
    void draw(hostctl::Ism_Picture_Source& source, HT_DCI_Point point, const HT_Rendition& rendition = {}) {
        raster_plotter_draw_dci_ism_image(renderer(), &rendition, &point, &source.record());
    }
};

}  // namespace drivertest
