// Reading the page image back for the engine: the storage convention of each
// pixel format undone, grey output, and the output colour table of index-8
// pages.
#include "output/row_reader.h"

#include <heidi/color_system.h>

#include <algorithm>
#include <limits>

#include "configuration/palette.h"
#include "page/raster_buffer.h"

namespace {

constexpr std::int32_t engine_pixel_bytes = 4;
constexpr std::int32_t rgb_source_pixel_bytes = 4;
constexpr std::uint8_t white = 255;
constexpr std::uint8_t black = 0;

void put_pixel(std::uint8_t* to, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    to[0] = red;
    to[1] = green;
    to[2] = blue;
    to[3] = 0;
}

std::uint8_t channel(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Grey level of a colour: the luminance weights 30, 59 and 11 percent.
std::uint8_t grey_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return channel((30 * red + 59 * green + 11 * blue) / 100);
}

}  // namespace

std::int32_t Raster_Row_Reader::bits_per_pixel(std::int32_t color_system) noexcept {
    switch (color_system) {
    case HT_Index_Color_System:
        return 8;
    case HT_Bitonal_Color_System:
        return 1;
    case HT_RGB_Color_System:
    default:
        return 24;
    }
}

std::unique_ptr<Raster_Row_Reader> Raster_Row_Reader::over(std::unique_ptr<Atil::RowProviderInterface> source) {
    if (source == nullptr || source->columns() < 0) {
        return nullptr;
    }
    const std::uint64_t row_bytes = static_cast<std::uint64_t>(source->columns()) * engine_pixel_bytes;
    if (row_bytes > std::numeric_limits<std::size_t>::max() / 2) {
        return nullptr;
    }
    auto row = std::make_unique<Atil::DataBuffer>(static_cast<std::size_t>(row_bytes));
    return std::unique_ptr<Raster_Row_Reader>(new Raster_Row_Reader(std::move(source), std::move(row)));
}

Raster_Row_Reader::Raster_Row_Reader(std::unique_ptr<Atil::RowProviderInterface> source,
                                     std::unique_ptr<Atil::DataBuffer> row)
    : m_source(std::move(source)), m_row(std::move(row)) {}

Raster_Row_Reader::~Raster_Row_Reader() = default;

bool Raster_Row_Reader::read_row(std::int32_t bits_per_pixel, std::int32_t grey, std::int32_t pixel_count,
                                 std::uint8_t* destination) {
    if (m_source->rowsRemaining() <= 0) {
        return false;
    }
    m_source->getNextRow(*m_row);
    if (pixel_count <= 0 || destination == nullptr) {
        return true;
    }
    const std::uint8_t* row = m_row->dataPtr();
    // Only the pixels of the image's row are read; the row buffer holds them all.
    const std::int32_t from_image = std::min(pixel_count, m_source->columns());
    switch (bits_per_pixel) {
    case 24:
        for (std::int32_t i = 0; i < from_image; ++i) {
            const std::uint8_t* pixel = row + static_cast<std::size_t>(i) * rgb_source_pixel_bytes;
            std::uint8_t red = pixel[0];
            std::uint8_t green = pixel[1];
            std::uint8_t blue = pixel[2];
            swap_black_white(red, green, blue);
            if (grey != 0 && !(red == green && green == blue)) {
                red = green = blue = grey_of(red, green, blue);
            }
            put_pixel(destination + static_cast<std::size_t>(i) * engine_pixel_bytes, red, green, blue);
        }
        break;
    case 8:
        for (std::int32_t i = 0; i < from_image; ++i) {
            const Output_Color& color = g_palette_rgb[row[i]];
            put_pixel(destination + static_cast<std::size_t>(i) * engine_pixel_bytes, channel(color.red),
                      channel(color.green), channel(color.blue));
        }
        break;
    case 1:
        for (std::int32_t i = 0; i < from_image; ++i) {
            const bool ink = ((row[i / 8] >> (7 - i % 8)) & 1u) != 0;
            const std::uint8_t level = ink ? black : white;
            put_pixel(destination + static_cast<std::size_t>(i) * engine_pixel_bytes, level, level, level);
        }
        break;
    default:
        return true;
    }
    for (std::int32_t i = from_image; i < pixel_count; ++i) {
        put_pixel(destination + static_cast<std::size_t>(i) * engine_pixel_bytes, white, white, white);
    }
    return true;
}
