// Raster_Buffer: the device's whole-page image, created for each page in the
// pixel format of the colour system and written through its write context.
// The image, its data model and its write context belong to the imaging
// library.
//
// Storage convention shared by every writer and by the page output:
//   RGB-32 pages: four bytes a pixel in memory order red, green, blue, fourth
//     byte; pure black (0, 0, 0) is stored as (255, 255, 255) and pure white as
//     (0, 0, 0), every other colour unchanged, so that the zero creation fill
//     reads back as white (swap_black_white undoes the exchange).
//   Index-8 pages: palette indexes; the creation fill is index 0.
//   Bitonal pages: a set bit is ink (black), a clear bit paper (white); the
//     creation fill is paper.
//
// Every write goes through this class's writers, which drop the pixels that
// lie outside the image, or through the write context directly, whose callers
// test the position first with contains().
#pragma once

#include <atil/image.h>
#include <atil/rgb_color.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class Raster_Buffer {
public:
    // Bits-per-pixel codes of allocate.
    static constexpr std::int32_t code_1_bit = 0;
    static constexpr std::int32_t code_8_bit = 1;
    static constexpr std::int32_t code_32_bit = 3;
    static constexpr std::int32_t palette_entries = 256;
    // Passed to the imaging library as its documented values.
    static constexpr std::int32_t tile_size = 5;
    static constexpr Atil::ImageContext::Access context_access = Atil::ImageContext::kWrite;
    static constexpr std::int32_t context_options = 4;

    // An empty buffer: no size, no image.
    Raster_Buffer() = default;
    Raster_Buffer(const Raster_Buffer&) = delete;
    Raster_Buffer& operator=(const Raster_Buffer&) = delete;
    virtual ~Raster_Buffer();

    // Bytes of a page image of width x height pixels of `bits` bits, computed
    // in 64 bits; none when the size is not positive or no process could
    // address that many bytes. A page larger than this process can address at
    // once is the imaging library's to hold or refuse.
    static std::optional<std::uint64_t> image_bytes(std::int32_t width, std::int32_t height, std::int32_t bits);

    // Releases the previous image, then creates a page image of width x height
    // pixels in the format of `bits_per_pixel_code` (code_1_bit, code_8_bit or
    // code_32_bit) with the imaging library's `data_type`, cleared to zero,
    // and its write context. A size image_bytes refuses, or another code,
    // creates nothing and leaves the buffer empty with width and height 0.
    // Reports nothing: the caller checks image_valid() and
    // has_write_context(). The library's allocation failures reach the caller;
    // nothing is left allocated then.
    void allocate(std::int32_t width, std::int32_t height, std::int32_t bits_per_pixel_code, std::int32_t data_type);
    // The same for an 8-bit page whose data model is a palette model of the
    // given 256 colours.
    void allocate_indexed(std::int32_t width, std::int32_t height,
                          std::span<const Atil::RgbColor, palette_entries> colors);

    // Destroys the write context and the image; width and height stay.
    // Releasing an empty buffer does nothing.
    void release();

    bool has_image() const noexcept { return m_image != nullptr; }
    // An image is present, has an implementation and is valid.
    bool image_valid() const noexcept;
    bool has_write_context() const noexcept { return m_write_context != nullptr; }
    // Column x of row y lies inside the image (false when there is none).
    bool contains(std::int64_t x, std::int64_t y) const noexcept {
        return m_image != nullptr && x >= 0 && y >= 0 && x < m_width && y < m_height;
    }

    // Clears the whole image to its fill value, the zero pixel of creation.
    void clear();

    // One pixel at column x of row y; nothing outside the image. These are
    // the drawing's innermost calls, made for every pixel of a fill.
    void put_pixel1(std::int32_t x, std::int32_t y, std::uint8_t bit) {
        if (m_write_context != nullptr && contains(x, y)) {
            m_write_context->put1(x, y, bit);
        }
    }
    void put_pixel8(std::int32_t x, std::int32_t y, std::uint8_t value) {
        if (m_write_context != nullptr && contains(x, y)) {
            m_write_context->put8(x, y, value);
        }
    }
    void put_pixel32(std::int32_t x, std::int32_t y, std::uint32_t value) {
        if (m_write_context != nullptr && contains(x, y)) {
            m_write_context->put32(x, y, value);
        }
    }

    // n pixels at columns x to x + n - 1 of row y, stored unchanged (the
    // caller has applied the storage convention). The pixels outside the image
    // are dropped; n <= 0 writes nothing.
    void put_row8(std::int32_t x, std::int32_t y, std::int32_t n, const std::uint8_t* pixels);
    void put_row32(std::int32_t x, std::int32_t y, std::int32_t n, const std::uint32_t* pixels);
    // The same for a 1-bit row packed most significant bit first (pixel x is
    // bit 7 of bits[0]).
    void put_row1(std::int32_t x, std::int32_t y, std::int32_t n, const std::uint8_t* bits);

    // A row source over the whole image from (0, 0), owned by the caller;
    // null when there is no image or the library gives none.
    std::unique_ptr<Atil::RowProviderInterface> row_source() const;

    std::int32_t m_width = 0;                       // pixels
    std::int32_t m_height = 0;                      // pixels
    Atil::DataModel* m_data_model = nullptr;        // only while the image is being created
    Atil::Image* m_image = nullptr;                 // owned
    Atil::ImageContext* m_write_context = nullptr;  // owned

private:
    // Creates the image of `model`'s format and its context.
    void create(std::int32_t width, std::int32_t height, std::unique_ptr<Atil::DataModel> model);
    // The columns of a run of n pixels from x that lie inside the image, as
    // run indexes [first, last); empty when the row is outside or there is no
    // write context.
    bool clip_run(std::int32_t x, std::int32_t y, std::int32_t n, std::int64_t& first, std::int64_t& last) const;
};

// Undoes the page image's exchange of pure black and pure white on the red,
// green and blue of one pixel: all three 255 become 0, all three 0 become 255,
// any other pixel stays.
void swap_black_white(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) noexcept;
