/*
 * Parses bench numbers, names the pixel formats, allocates zeroed pages whose rows are padded to
 * whole words, builds the index colour table, and converts a page band by band into engine pixels.
 * The caller gives convert_page a page from create_page and a band of at least width x band_rows
 * pixels. For index pages it also gives a 256-entry table.
 */
#include "dense_page.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>

#include "band_sink.h"

// RGB rows are read as words masked to their low three bytes, and those bytes hold red, green and
// blue only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "engine pixels are read as little-endian words");

namespace bench {

std::optional<std::int32_t> number_in_range(std::string_view text, std::int32_t low, std::int32_t high) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, trailing characters such as "12x", overflow and values outside low..high all
    // give none.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

namespace {

constexpr std::uint32_t rgb_mask = 0x00FFFFFFu;

void convert_rgb_row(const unsigned char* source, std::uint32_t* to, std::int32_t count) {
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(source);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t rgb = pixels[i] & rgb_mask;
        // Swaps pure black and pure white back and drops the fourth byte: a stored 0xFF000000
        // masks to 0 and becomes white.
        to[i] = rgb == 0 ? white : rgb == white ? 0 : rgb;
    }
}

void convert_index_row(const unsigned char* source, std::uint32_t* to, std::int32_t count, const std::uint32_t* table) {
    // Each source byte indexes the table, so it needs 256 entries.
    for (std::int32_t i = 0; i < count; ++i) to[i] = table[source[i]];
}

void convert_bitonal_row(const unsigned char* source, std::uint32_t* to, std::int32_t count) {
    // Whole bytes come first, then the leftover pixels of the last byte. A width of 10 gives one
    // whole byte, plus pixels 8 and 9 from bits 0x80 and 0x40 of byte 1.
    const std::int32_t whole_bytes = count / 8;
    for (std::int32_t j = 0; j < whole_bytes; ++j) {
        const std::uint32_t bits = source[j];
        std::uint32_t* eight = to + std::size_t{8} * static_cast<std::size_t>(j);
        for (std::int32_t k = 0; k < 8; ++k) eight[k] = (bits & (0x80u >> k)) != 0 ? 0 : white;
    }
    for (std::int32_t i = whole_bytes * 8; i < count; ++i) {
        to[i] = (source[i / 8] & (0x80u >> (i % 8))) != 0 ? 0 : white;
    }
}

}  // namespace

const char* name_of(Format format) {
    switch (format) {
    case Format::rgb:
        return "rgb";
    case Format::index:
        return "index";
    case Format::bitonal:
        return "bitonal";
    }
    return "";
}

std::optional<Format> format_named(std::string_view name) {
    for (const Format format : {Format::rgb, Format::index, Format::bitonal}) {
        if (name == name_of(format)) return format;
    }
    return std::nullopt;
}

std::uint64_t row_bytes(Format format, std::int32_t width) {
    switch (format) {
    case Format::rgb:
        return std::uint64_t{4} * static_cast<std::uint64_t>(width);
    case Format::index:
        return static_cast<std::uint64_t>(width);
    case Format::bitonal:
        return (static_cast<std::uint64_t>(width) + 7) / 8;
    }
    return 0;
}

std::optional<Page> create_page(Format format, std::int32_t width, std::int32_t height) {
    // Rows are rounded up to whole words: a 10-pixel bitonal row needs 2 bytes and gets 4.
    const std::uint64_t stride = (row_bytes(format, width) + 3) / 4 * 4;
    const std::uint64_t bytes = stride * static_cast<std::uint64_t>(height);
    // The size is computed in 64 bits and kept within half the size_t range, so the casts below
    // cannot truncate.
    if (bytes > std::numeric_limits<std::size_t>::max() / 2) {
        return std::nullopt;
    }
    Page page{format, width, height, static_cast<std::size_t>(stride), nullptr};
    page.words.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(bytes / 4)]);
    if (!page.words) {
        return std::nullopt;
    }
    // A zeroed page converts to white in every format: rgb 0 swaps to white, index 0 is the
    // table's white entry, and clear bits are white.
    std::memset(page.words.get(), 0, static_cast<std::size_t>(bytes));
    return page;
}

std::vector<std::uint32_t> colour_table() {
    std::vector<std::uint32_t> table(256, white);
    for (std::uint32_t i = 0; i < 216; ++i) {
        const std::uint32_t r = i / 36 * 51;
        const std::uint32_t g = i / 6 % 6 * 51;
        const std::uint32_t b = i % 6 * 51;
        // Entry 1 + i holds red i / 36, green i / 6 % 6 and blue i % 6, each times 51, with red in
        // the low byte. So i = 215 gives 255, 255, 255.
        table[1 + i] = r | g << 8 | b << 16;
    }
    for (std::uint32_t step = 0; step < 39; ++step) {
        // Greys fill entries 217 to 255 in steps of 7, clamped at 255: step 37 would be 259.
        const std::uint32_t level = std::min<std::uint32_t>(step * 7, 255);
        table[217 + step] = level | level << 8 | level << 16;
    }
    return table;
}

void convert_page(const Page& page, std::vector<std::uint32_t>& band, const std::uint32_t* table) {
    const auto width = static_cast<std::size_t>(page.width);
    for (std::int32_t top = 0; top < page.height; top += band_rows) {
        // The last band may be shorter: a height of 100 gives bands of 64 and 36 rows.
        const std::int32_t rows = std::min(band_rows, page.height - top);
        for (std::int32_t n = 0; n < rows; ++n) {
            const unsigned char* source = page.row(top + n);
            // Band rows lie tight at width pixels each, without the page's padding.
            std::uint32_t* to = band.data() + width * static_cast<std::size_t>(n);
            switch (page.format) {
            case Format::rgb:
                convert_rgb_row(source, to, page.width);
                break;
            case Format::index:
                convert_index_row(source, to, page.width, table);
                break;
            case Format::bitonal:
                convert_bitonal_row(source, to, page.width);
                break;
            }
        }
        // Only the pixels of the filled rows are handed on.
        take_band(band.data(), width * static_cast<std::size_t>(rows));
    }
}

}  // namespace bench
