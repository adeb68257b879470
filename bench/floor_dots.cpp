#include "floor_dots.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace bench {

namespace {

constexpr std::int32_t block_side = 4;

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

void put(Page& page, Format format, std::int64_t x, std::int64_t y, std::uint32_t value) {
    unsigned char* row = page.row(static_cast<std::int32_t>(y));
    switch (format) {
    case Format::rgb:
        std::memcpy(row + std::size_t{4} * static_cast<std::size_t>(x), &value, 4);
        break;
    case Format::index:
        row[x] = static_cast<unsigned char>(value);
        break;
    case Format::bitonal: {
        const auto mask = static_cast<unsigned char>(0x80u >> (x % 8));
        row[x / 8] = static_cast<unsigned char>(value != 0 ? row[x / 8] | mask : row[x / 8] & ~mask);
        break;
    }
    }
}

template <Format format>
void block_dot(Dot_Target* target, const HT_DCI_Point* point) {
    const Block block = block_of(*target, *point);
    for (std::int64_t j = 0; j < block_side; ++j) {
        for (std::int64_t i = 0; i < block_side; ++i) {
            put(*target->page, format, block.x0 + i, block.y0 + j, target->value);
        }
    }
}

template <Format format>
void single_dot(Dot_Target* target, const HT_DCI_Point* point) {
    if (point->y < 0 || point->y > target->last_row || point->x < 0 || point->x > target->last_column) {
        return;
    }
    put(*target->page, format, point->x, target->last_row - point->y, target->value);
}

}  // namespace

Dot_Target dot_target(Page& page, std::uint32_t value) {
    return Dot_Target{&page, page.width - 1, page.height - 1, value};
}

Dot_Routine dot_routine(Format format, bool blocks) {
    switch (format) {
    case Format::rgb:
        return blocks ? block_dot<Format::rgb> : single_dot<Format::rgb>;
    case Format::index:
        return blocks ? block_dot<Format::index> : single_dot<Format::index>;
    case Format::bitonal:
        return blocks ? block_dot<Format::bitonal> : single_dot<Format::bitonal>;
    }
    return nullptr;
}

}  // namespace bench
