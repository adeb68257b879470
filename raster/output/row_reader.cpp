// Reading the page image back for the engine: the storage convention of each
// pixel format undone, grey output, and the output colour table of index-8
// pages. Each format is converted in one pass over the row with no test per
// pixel that the format does not need.
#include "output/row_reader.h"

#include <heidi/color_system.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "common/pixel_vectors.h"
#include "configuration/palette.h"

namespace {

// Pixels are read and written as 32-bit words, red in the low byte.
static_assert(std::endian::native == std::endian::little);

constexpr std::int32_t engine_pixel_bytes = 4;
constexpr std::int32_t rgb_source_pixel_bytes = 4;
constexpr std::uint8_t white = 255;
constexpr std::uint8_t black = 0;
constexpr std::int32_t pixels_per_byte = 8;
// Red, green and blue of a pixel read as red | green << 8 | blue << 16.
constexpr std::uint32_t rgb_mask = 0x00FFFFFFu;

using Engine_Pixel = std::array<std::uint8_t, engine_pixel_bytes>;

constexpr Engine_Pixel white_pixel{white, white, white, 0};

std::uint8_t channel(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Grey level of a colour: the luminance weights 30, 59 and 11 percent.
std::uint8_t grey_of(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>((30 * red + 59 * green + 11 * blue) / 100, 255));
}

// Red, green and blue of a stored RGB-32 pixel as red | green << 8 | blue
// << 16, with the page image's exchange of pure black and pure white undone
// (swap_black_white): both become the other by flipping all 24 bits.
std::uint32_t rgb_of_stored(const std::uint8_t* pixel) {
    const std::uint32_t rgb =
        pixel[0] | static_cast<std::uint32_t>(pixel[1]) << 8 | static_cast<std::uint32_t>(pixel[2]) << 16;
    const std::uint32_t flip = rgb == 0 || rgb == rgb_mask ? rgb_mask : 0;
    return rgb ^ flip;
}

void put_rgb(std::uint8_t* to, std::uint32_t rgb) {
    to[0] = static_cast<std::uint8_t>(rgb);
    to[1] = static_cast<std::uint8_t>(rgb >> 8);
    to[2] = static_cast<std::uint8_t>(rgb >> 16);
    to[3] = 0;
}

// Four pixels of white paper, as the page image stores them (red, green and
// blue 0) and as the engine takes them; and the bytes that tell them apart
// from other pixels (all but the fourth byte of each pixel).
constexpr std::size_t paper_run = 4;
constexpr std::array<std::uint8_t, paper_run * engine_pixel_bytes> white_pixels{
    white, white, white, 0, white, white, white, 0, white, white, white, 0, white, white, white, 0};
constexpr std::array<std::uint8_t, 8> color_bytes{255, 255, 255, 0, 255, 255, 255, 0};

// True when the four stored pixels at `from` are all white paper.
bool paper_at(const std::uint8_t* from, std::uint64_t color_mask) {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&second, from + sizeof first, sizeof second);
    return ((first | second) & color_mask) == 0;
}

// Converts a row of stored RGB-32 pixels, `convert` taking the pixels that
// are not part of four pixels of paper in a row (the bulk of a drawing).
template <class Convert>
void convert_rgb_row(const std::uint8_t* row, std::int32_t count, std::uint8_t* to, Convert convert) {
    std::uint64_t color_mask = 0;
    std::memcpy(&color_mask, color_bytes.data(), sizeof color_mask);
    const auto pixels = static_cast<std::size_t>(count);
    std::size_t i = 0;
    while (i < pixels) {
        if (pixels - i >= paper_run && paper_at(row + i * rgb_source_pixel_bytes, color_mask)) {
            std::memcpy(to + i * engine_pixel_bytes, white_pixels.data(), white_pixels.size());
            i += paper_run;
            continue;
        }
        put_rgb(to + i * engine_pixel_bytes, convert(rgb_of_stored(row + i * rgb_source_pixel_bytes)));
        ++i;
    }
}

// Without grey output every pixel takes the same steps, paper or not: its
// red, green and blue with pure black and white exchanged back, and a fourth
// byte of 0. Where the processor has 128-bit integer vectors, four pixels are
// converted at a time as one vector; elsewhere, and for the last pixels of a
// row, four pixels of paper are taken at once and the others one by one.
void convert_rgb(const std::uint8_t* row, std::int32_t count, std::uint8_t* to) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    i = raster_pixels::convert_by_fours(row, count, to, [](raster_pixels::Pixel_Vector stored) {
        return raster_pixels::exchange_black_white(stored & rgb_mask);
    });
#endif
    convert_rgb_row(row + static_cast<std::size_t>(i) * rgb_source_pixel_bytes, count - i,
                    to + static_cast<std::size_t>(i) * engine_pixel_bytes, [](std::uint32_t rgb) { return rgb; });
}

// The same with the colours turned grey: a pixel whose red, green and blue
// are not all equal takes its grey level in all three.
void convert_rgb_grey(const std::uint8_t* row, std::int32_t count, std::uint8_t* to) {
    convert_rgb_row(row, count, to, [](std::uint32_t rgb) {
        const std::uint32_t red = rgb & 0xFFu;
        const std::uint32_t green = (rgb >> 8) & 0xFFu;
        const std::uint32_t blue = rgb >> 16;
        if (red == green && green == blue) {
            return rgb;
        }
        return grey_of(red, green, blue) * 0x010101u;
    });
}

// The eight engine pixels of each byte of a 1-bit row, most significant bit
// first: a set bit black, a clear bit white.
using Eight_Pixels = std::array<std::uint8_t, pixels_per_byte * engine_pixel_bytes>;
constexpr std::array<Eight_Pixels, 256> make_bit_pixels() {
    std::array<Eight_Pixels, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        for (std::size_t bit = 0; bit < pixels_per_byte; ++bit) {
            const std::uint8_t level = ((byte >> (7 - bit)) & 1u) != 0 ? black : white;
            table[byte][bit * engine_pixel_bytes] = level;
            table[byte][bit * engine_pixel_bytes + 1] = level;
            table[byte][bit * engine_pixel_bytes + 2] = level;
            table[byte][bit * engine_pixel_bytes + 3] = 0;
        }
    }
    return table;
}
constexpr std::array<Eight_Pixels, 256> bit_pixels = make_bit_pixels();

void convert_bits(const std::uint8_t* row, std::int32_t count, std::uint8_t* to) {
    const std::int32_t whole_bytes = count / pixels_per_byte;
    for (std::int32_t i = 0; i < whole_bytes; ++i) {
        std::memcpy(to + static_cast<std::size_t>(i) * sizeof(Eight_Pixels), bit_pixels[row[i]].data(),
                    sizeof(Eight_Pixels));
    }
    // The last pixels, fewer than eight, from the first bits of the next byte.
    const std::int32_t rest = count - whole_bytes * pixels_per_byte;
    if (rest > 0) {
        std::memcpy(to + static_cast<std::size_t>(whole_bytes) * sizeof(Eight_Pixels),
                    bit_pixels[row[whole_bytes]].data(), static_cast<std::size_t>(rest) * engine_pixel_bytes);
    }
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

void Raster_Row_Reader::take_index_pixels() {
    for (std::size_t index = 0; index < m_index_pixels.size(); ++index) {
        const Output_Color& color = g_palette_rgb[index];
        m_index_pixels[index] = {channel(color.red), channel(color.green), channel(color.blue), 0};
    }
    m_index_pixels_taken = true;
}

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
    const std::int32_t from_image = std::clamp(m_source->columns(), 0, pixel_count);
    switch (bits_per_pixel) {
    case 24:
        if (grey != 0) {
            convert_rgb_grey(row, from_image, destination);
        } else {
            convert_rgb(row, from_image, destination);
        }
        break;
    case 8:
        if (!m_index_pixels_taken) {
            take_index_pixels();
        }
        for (std::int32_t i = 0; i < from_image; ++i) {
            std::memcpy(destination + static_cast<std::size_t>(i) * engine_pixel_bytes, m_index_pixels[row[i]].data(),
                        engine_pixel_bytes);
        }
        break;
    case 1:
        convert_bits(row, from_image, destination);
        break;
    default:
        return true;
    }
    for (std::int32_t i = from_image; i < pixel_count; ++i) {
        std::memcpy(destination + static_cast<std::size_t>(i) * engine_pixel_bytes, white_pixel.data(),
                    engine_pixel_bytes);
    }
    return true;
}
