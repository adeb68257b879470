// A whole-page image held dense in memory, in each pixel format of the page
// image, and its conversion into 64-row bands of engine pixels (four bytes
// red, green, blue, 0) with plain tight loops: what the benchmark programs
// measure the driver's page against.
//   rgb      four bytes a pixel, pure black and pure white stored exchanged
//            (the zero fill reads back as white) and exchanged back on the way
//   index    one byte a pixel, looked up in a 256-entry colour table
//   bitonal  one bit a pixel, most significant bit first, set bits black
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace bench {

inline constexpr std::int32_t band_rows = 64;
inline constexpr std::uint32_t white = 0x00FFFFFFu;

enum class Format { rgb, index, bitonal };

const char* name_of(Format format);
// The format named `name` ("rgb", "index", "bitonal"); none for another name.
std::optional<Format> format_named(std::string_view name);

// The whole number that `text` is, when it lies in low..high; none otherwise.
std::optional<std::int32_t> number_in_range(std::string_view text, std::int32_t low, std::int32_t high);

// Bytes of one row of `width` pixels.
std::uint64_t row_bytes(Format format, std::int32_t width);

// A whole-page image in words, so that RGB pixels are read as words and the
// other formats through bytes; rows of whole words.
struct Page {
    Format format = Format::rgb;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;  // bytes a row
    std::unique_ptr<std::uint32_t[]> words;

    unsigned char* row(std::int32_t y) {
        return reinterpret_cast<unsigned char*>(words.get()) + stride * static_cast<std::size_t>(y);
    }
    const unsigned char* row(std::int32_t y) const {
        return reinterpret_cast<const unsigned char*>(words.get()) + stride * static_cast<std::size_t>(y);
    }
};

// Allocates and zeroes a page; none when it cannot be had.
std::optional<Page> create_page(Format format, std::int32_t width, std::int32_t height);

// The colour table of index pages: a 6 x 6 x 6 cube after a white entry 0,
// then greys; as engine pixels.
std::vector<std::uint32_t> colour_table();

// Converts the page top row first into bands of band_rows rows of engine
// pixels in `band` (width x band_rows pixels) and hands each band on
// (take_band); `table` is the colour table of index pages.
void convert_page(const Page& page, std::vector<std::uint32_t>& band, const std::uint32_t* table);

}  // namespace bench
