// Raster_Row_Reader: reads the page image row by row, top row first, and
// converts each row into the engine's pixels: four bytes red, green, blue, 0.
#pragma once

#include <atil/data_buffer.h>
#include <atil/row_provider.h>

#include <array>
#include <cstdint>
#include <memory>

class Raster_Row_Reader {
public:
    // Bits per pixel of the page image of a colour system: 8 (index-8), 24
    // (RGB-32, whose pixels are four bytes), 1 (bitonal); 24 for any other.
    static std::int32_t bits_per_pixel(std::int32_t color_system) noexcept;

    // A reader over the page image's row source; none when there is no
    // source or its row buffer (4 bytes per pixel of the row width) cannot be
    // addressed.
    static std::unique_ptr<Raster_Row_Reader> over(std::unique_ptr<Atil::RowProviderInterface> source);

    Raster_Row_Reader(const Raster_Row_Reader&) = delete;
    Raster_Row_Reader& operator=(const Raster_Row_Reader&) = delete;
    ~Raster_Row_Reader();

    // Converts the next row into `pixel_count` engine pixels at `destination`
    // (out, 4 x pixel_count bytes); false when the image has no row left.
    // `grey` non-zero turns the colours of a 24-bit row grey. Pixels beyond
    // the image's row are white; with another bits per pixel the destination
    // is not written.
    bool read_row(std::int32_t bits_per_pixel, std::int32_t grey, std::int32_t pixel_count, std::uint8_t* destination);

private:
    Raster_Row_Reader(std::unique_ptr<Atil::RowProviderInterface> source, std::unique_ptr<Atil::DataBuffer> row);

    // The engine pixel of each palette index of an index-8 page, taken from
    // the output colour table when the reader reads its first index-8 row
    // (the table does not change while a page is sent).
    void take_index_pixels();

    std::unique_ptr<Atil::RowProviderInterface> m_source;
    std::unique_ptr<Atil::DataBuffer> m_row;
    std::array<std::array<std::uint8_t, 4>, 256> m_index_pixels{};
    bool m_index_pixels_taken = false;
};
