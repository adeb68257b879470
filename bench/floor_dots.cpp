#include "floor_dots.h"

#include <algorithm>

namespace bench {

namespace {

constexpr std::int64_t block_side = 4;

// The 4 x 4 block of a dot, placed as the driver places it: one column left
// to two right of the dot's pixel and two rows above to one below it, pushed
// inside the page at its edges.
struct Block {
    std::int64_t x0;
    std::int64_t y0;
};

Block block_of(const Dot_Target& target, const HT_DCI_Point& point) {
    const std::int64_t width = target.last_column;
    const std::int64_t height = target.last_row;
    const std::int64_t column = point.x;
    std::int64_t x0 = 0;
    if (column > width - 3) {
        x0 = width - 3;
    } else if (column > 0) {
        x0 = column - 1;
    }
    const std::int64_t t = height - point.y - 2;
    const std::int64_t y0 = t < 0 ? 0 : std::min(t, height - 3);
    return Block{x0, y0};
}

// Each dot reads what it needs of the target before its first store: a
// store through a byte pointer may change anything, and the compiler would
// read the target again after each one.

// The block's rows in the page's own pixel type, one row pointer a block.
void rgb_block_dot(Dot_Target* target, const HT_DCI_Point* point) {
    const Block block = block_of(*target, *point);
    const std::uint32_t value = target->value;
    const std::size_t row_words = target->row_words;
    std::uint32_t* row = target->words + static_cast<std::size_t>(block.y0) * row_words + block.x0;
    for (std::int64_t j = 0; j < block_side; ++j, row += row_words) {
        for (std::int64_t i = 0; i < block_side; ++i) row[i] = value;
    }
}

void index_block_dot(Dot_Target* target, const HT_DCI_Point* point) {
    const Block block = block_of(*target, *point);
    const auto value = static_cast<std::uint8_t>(target->value);
    const std::size_t row_bytes = target->row_words * 4;
    std::uint8_t* row =
        reinterpret_cast<std::uint8_t*>(target->words) + static_cast<std::size_t>(block.y0) * row_bytes + block.x0;
    for (std::int64_t j = 0; j < block_side; ++j, row += row_bytes) {
        for (std::int64_t i = 0; i < block_side; ++i) row[i] = value;
    }
}

// One bit a pixel, most significant bit first: the block's four bits of a
// row lie in one byte or across two.
void bitonal_block_dot(Dot_Target* target, const HT_DCI_Point* point) {
    const Block block = block_of(*target, *point);
    const bool set = target->value != 0;
    const std::size_t row_bytes = target->row_words * 4;
    std::uint8_t* row =
        reinterpret_cast<std::uint8_t*>(target->words) + static_cast<std::size_t>(block.y0) * row_bytes + block.x0 / 8;
    const std::uint32_t bits = 0xF000u >> (block.x0 % 8);
    const auto first = static_cast<std::uint8_t>(bits >> 8);
    const auto second = static_cast<std::uint8_t>(bits);
    for (std::int64_t j = 0; j < block_side; ++j, row += row_bytes) {
        row[0] = static_cast<std::uint8_t>(set ? row[0] | first : row[0] & ~first);
        if (second != 0) row[1] = static_cast<std::uint8_t>(set ? row[1] | second : row[1] & ~second);
    }
}

// At 400 dpi and below a dot is its own pixel, if it lies on the page.
bool on_page(const Dot_Target& target, const HT_DCI_Point& point) {
    return point.y >= 0 && point.y <= target.last_row && point.x >= 0 && point.x <= target.last_column;
}

void rgb_single_dot(Dot_Target* target, const HT_DCI_Point* point) {
    if (!on_page(*target, *point)) return;
    const auto y = static_cast<std::size_t>(target->last_row - point->y);
    target->words[y * target->row_words + static_cast<std::size_t>(point->x)] = target->value;
}

void index_single_dot(Dot_Target* target, const HT_DCI_Point* point) {
    if (!on_page(*target, *point)) return;
    const auto y = static_cast<std::size_t>(target->last_row - point->y);
    const auto value = static_cast<std::uint8_t>(target->value);
    std::uint8_t* row = reinterpret_cast<std::uint8_t*>(target->words) + y * target->row_words * 4;
    row[point->x] = value;
}

void bitonal_single_dot(Dot_Target* target, const HT_DCI_Point* point) {
    if (!on_page(*target, *point)) return;
    const auto y = static_cast<std::size_t>(target->last_row - point->y);
    const bool set = target->value != 0;
    std::uint8_t* row = reinterpret_cast<std::uint8_t*>(target->words) + y * target->row_words * 4;
    const std::int32_t x = point->x;
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    row[x / 8] = static_cast<std::uint8_t>(set ? row[x / 8] | mask : row[x / 8] & ~mask);
}

}  // namespace

Dot_Target dot_target(Page& page, std::uint32_t value) {
    return Dot_Target{page.words.get(), page.stride / 4, page.width - 1, page.height - 1, value};
}

Dot_Routine dot_routine(Format format, bool blocks) {
    switch (format) {
    case Format::rgb:
        return blocks ? rgb_block_dot : rgb_single_dot;
    case Format::index:
        return blocks ? index_block_dot : index_single_dot;
    case Format::bitonal:
        return blocks ? bitonal_block_dot : bitonal_single_dot;
    }
    return nullptr;
}

}  // namespace bench
