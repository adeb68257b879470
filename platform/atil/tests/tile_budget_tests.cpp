// The tile store's budget: a page several times larger than the budget is
// written and read back whole while the memory of its decompressed tiles
// never passes the budget, in every pixel size; a tile written between
// evictions stays resident; reading it down drops what it unpacked only for
// reading.
#include "tile_test_support.h"

namespace {

using atiltest::Modelled_Page;
using atiltest::Tile_Shape;
using Tile_Budget = atiltest::Atil_Test;

constexpr std::uint64_t budget_tiles = 4;

// The library as it starts, with a budget of three tiles for the next image.
void start_within_three_tiles() {
    atilctl::reset();
    atilctl::set_tile_budget(3 * atiltest::tile_bytes);
}

// A page of lines like a drawing's: two rows every 150 and two columns every
// 100, the columns drawn after the rows; values that differ from line to line
// (1 for 1-bit pages).
void draw_lines(Modelled_Page& page, std::int32_t width, std::int32_t height, std::int32_t bits,
                std::uint64_t& most_resident) {
    const auto note = [&] {
        most_resident = std::max(most_resident, atilctl::store_facts(page.image()).resident_bytes);
    };
    for (std::int32_t y = 7; y < height; y += 150) {
        for (std::int32_t x = 0; x < width; ++x) {
            const auto value = bits == 1 ? 1u : 0x01000000u * static_cast<std::uint32_t>(y % 251) + 0x11u;
            page.put(x, y, value);
            page.put(x, y + 1 < height ? y + 1 : y, value);
        }
        note();
    }
    for (std::int32_t x = 3; x < width; x += 100) {
        for (std::int32_t y = 0; y < height; ++y) {
            const auto value = bits == 1 ? 1u : 0x00010000u * static_cast<std::uint32_t>(x % 249) + 0x22u;
            page.put(x, y, value);
            page.put(x + 1 < width ? x + 1 : x, y, value);
            if (y % 64 == 0) {
                note();
            }
        }
    }
}

struct Budget_Case {
    Tile_Shape tile;
    std::uint32_t fill;
};

TEST_F(Tile_Budget, APageSeveralTimesTheBudgetIsWrittenAndReadWithinIt) {
    const Budget_Case cases[] = {
        {atiltest::tile_of_32_bits, 0}, {atiltest::tile_of_8_bits, 0x80}, {atiltest::tile_of_1_bit, 0}};
    for (const Budget_Case& c : cases) {
        SCOPED_TRACE(c.tile.bits);
        atilctl::reset();
        const std::uint64_t budget = budget_tiles * atiltest::tile_bytes;
        atilctl::set_tile_budget(budget);
        // Three tiles across, eight down: 24 tiles, six times the budget.
        const std::int32_t width = 3 * c.tile.width - 5;
        const std::int32_t height = 8 * c.tile.height - 9;
        Modelled_Page page(width, height, c.tile.bits, c.fill);
        ASSERT_TRUE(page.image().isValid());
        std::uint64_t most_resident = 0;
        draw_lines(page, width, height, c.tile.bits, most_resident);

        atilctl::Store_Facts facts = atilctl::store_facts(page.image());
        EXPECT_EQ(facts.tiles_made, 24);
        EXPECT_GE(facts.packed_tiles, 20);
        EXPECT_LE(facts.peak_resident_bytes, budget);
        EXPECT_LE(most_resident, budget);

        EXPECT_EQ(
            atiltest::read_back_differences(
                page,
                [&] { most_resident = std::max(most_resident, atilctl::store_facts(page.image()).resident_bytes); }),
            0);
        facts = atilctl::store_facts(page.image());
        EXPECT_LE(facts.peak_resident_bytes, budget);
        EXPECT_LE(most_resident, budget);
        EXPECT_EQ(facts.budget, budget);
    }
}

struct Reading_Case {
    const char* name;
    std::int32_t height;
    // Drawn from the bottom row up, so that the last band is packed and the
    // reader unpacks it.
    bool bottom_up;
    // The four packed tiles, and the tile packed to make room when the
    // reader has yet to pass it.
    std::int64_t unpackings;
};

// Reading a page down unpacks each packed tile once. A band of tiles the
// reader has passed gives its memory to the next band, so that tiles still
// resident with drawing on them are packed only to make room for the first
// band the reader unpacks. Afterwards the tiles unpacked only for reading,
// those of a last band shorter than a tile as well, are packed again and one
// tile's memory is kept for the next reader.
TEST_F(Tile_Budget, ReadingDownUnpacksEachTileOnceAndMakesRoomOnlyOnce) {
    const Reading_Case cases[] = {
        {"eight full bands, drawn top down", 8 * 256, false, 5},
        {"a last band of 200 rows, drawn bottom up", 7 * 256 + 200, true, 4},
    };
    for (const Reading_Case& c : cases) {
        SCOPED_TRACE(c.name);
        atilctl::reset();
        atilctl::set_tile_budget(budget_tiles * atiltest::tile_bytes);
        // One tile across, eight down: the last four drawn stay resident.
        const std::int32_t width = 256;
        Modelled_Page page(width, c.height, 32, 0);
        for (std::int32_t i = 0; i < c.height; ++i) {
            const std::int32_t y = c.bottom_up ? c.height - 1 - i : i;
            page.put(y % width, y, 0xC0FFEEu);
        }
        const atilctl::Store_Facts before = atilctl::store_facts(page.image());
        ASSERT_EQ(before.packed_tiles, 4);
        ASSERT_EQ(before.resident_tiles, 4);

        EXPECT_EQ(atiltest::read_back_differences(page), 0);
        const atilctl::Store_Facts after = atilctl::store_facts(page.image());
        EXPECT_EQ(after.packings - before.packings, 1);  // room for the first tile unpacked
        EXPECT_EQ(after.unpackings - before.unpackings, c.unpackings);
        EXPECT_LE(after.peak_resident_bytes, budget_tiles * atiltest::tile_bytes);
        // Three of the four tiles drawn last are still resident, the one that
        // made room and the four unpacked are packed.
        EXPECT_EQ(after.resident_tiles, 3);
        EXPECT_EQ(after.packed_tiles, 5);
        EXPECT_EQ(after.resident_bytes, 4 * atiltest::tile_bytes);
    }
}

// A page drawn within a budget of three tiles: a line down a column of tiles,
// and after each of its pixels a mark in the top tile, as a label drawn
// between the strokes of a line. The top tile is written between any two
// passes of the clock, so that it never leaves: only the tiles of the line
// are packed, each once, as the line goes down, and nothing is unpacked.
TEST_F(Tile_Budget, ATileWrittenBetweenEvictionsStaysResident) {
    for (const Tile_Shape& tile : atiltest::every_tile_shape) {
        SCOPED_TRACE(tile.bits);
        start_within_three_tiles();
        // One tile across, 24 down.
        const std::int32_t width = 256;
        const std::int32_t height = 24 * tile.height;
        Modelled_Page page(width, height, tile.bits, 0);
        for (std::int32_t y = tile.height; y < height; ++y) {
            page.put(width / 2, y, 1);
            page.put(y % width, y % tile.height, 1);
        }
        const atilctl::Store_Facts facts = atilctl::store_facts(page.image());
        EXPECT_EQ(facts.tiles_made, 24);
        EXPECT_EQ(facts.unpackings, 0);
        EXPECT_EQ(facts.packings, 21);
        EXPECT_LE(facts.peak_resident_bytes, 3 * atiltest::tile_bytes);
        EXPECT_EQ(atiltest::read_back_differences(page), 0);
    }
}

// Two write contexts on one page of two by two tiles, within a budget of
// three tiles: the first writes into the top left tile, the second into the
// three others, so that the first tile is packed and its memory holds
// another tile; then the first context writes into the first tile again.
// That write unpacks the tile; it does not land in the memory the tile had.
TEST_F(Tile_Budget, AWriteIntoATileThatLeftThroughAnotherContextUnpacksIt) {
    for (const Tile_Shape& tile : atiltest::every_tile_shape) {
        SCOPED_TRACE(tile.bits);
        start_within_three_tiles();
        Modelled_Page page(2 * tile.width, 2 * tile.height, tile.bits, 0);
        const std::unique_ptr<Atil::ImageContext> other = atiltest::write_context(page.image());
        ASSERT_NE(other, nullptr);
        page.put(1, 1, 0x11223344u);
        page.put(2, 1, 0x11223344u);
        for (std::int32_t k = 1; k < 4; ++k) {
            page.put_through(*other, (k % 2) * tile.width + 1, (k / 2) * tile.height + 1, 0x55667788u);
        }
        page.put(3, 1, 0x99AABBCCu);
        const atilctl::Store_Facts facts = atilctl::store_facts(page.image());
        EXPECT_EQ(facts.tiles_made, 4);
        EXPECT_EQ(facts.unpackings, 1);
        EXPECT_EQ(atiltest::read_back_differences(page), 0);
    }
}

}  // namespace
