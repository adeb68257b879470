// The tile store behind an image: the tile of each pixel size, tiles made on
// their first write only, creating and clearing pages without touching a
// pixel, reading tiles that are absent, resident or packed, and the sizes the
// store can hold.
#include <limits>
#include <vector>

#include "tile_test_support.h"

namespace {

using atiltest::make_image;
using atiltest::Modelled_Page;
using atiltest::Tile_Shape;
using Tile_Store = atiltest::Atil_Test;

struct Position {
    std::int32_t x;
    std::int32_t y;
};

TEST_F(Tile_Store, ATileIsTwoHundredFiftySixRowsOfOneKibibyte) {
    for (const Tile_Shape& shape : atiltest::every_tile_shape) {
        SCOPED_TRACE(shape.bits);
        // One pixel more than two tiles across and three down.
        const auto image = make_image(2 * shape.width + 1, 3 * shape.height + 1, shape.bits);
        const atilctl::Store_Facts facts = atilctl::store_facts(*image);
        EXPECT_EQ(facts.tile_width, shape.width);
        EXPECT_EQ(facts.tile_height, shape.height);
        EXPECT_EQ(facts.tile_bytes, atiltest::tile_bytes);
        EXPECT_EQ(facts.tiles_across, 3);
        EXPECT_EQ(facts.tiles_down, 4);
        EXPECT_EQ(facts.budget, 256u << 20);
    }
}

struct First_Write_Case {
    const char* name;
    std::int32_t bits;
    std::vector<Position> writes;
    std::int64_t tiles;
};

TEST_F(Tile_Store, TilesAreMadeOnTheirFirstWriteOnly) {
    const First_Write_Case cases[] = {
        {"32 bits: one tile's corners", 32, {{0, 0}, {255, 0}, {0, 255}, {255, 255}}, 1},
        {"32 bits: either side of a tile edge", 32, {{255, 10}, {256, 10}}, 2},
        {"32 bits: four tiles around a corner", 32, {{255, 255}, {256, 255}, {255, 256}, {256, 256}}, 4},
        {"32 bits: the last pixel", 32, {{2999, 2999}}, 1},
        {"32 bits: the same pixel again", 32, {{600, 700}, {600, 700}, {601, 700}}, 1},
        {"8 bits: one tile row", 8, {{0, 0}, {1023, 0}}, 1},
        {"8 bits: either side of a tile edge", 8, {{1023, 0}, {1024, 0}}, 2},
        {"8 bits: a column of tiles", 8, {{5, 0}, {5, 256}, {5, 512}, {5, 2999}}, 4},
        {"1 bit: one tile row", 1, {{0, 0}, {999, 255}}, 1},
        {"1 bit: either side of a row edge", 1, {{0, 255}, {0, 256}}, 2},
    };
    for (const First_Write_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Modelled_Page page(3000, 3000, c.bits, 0);
        EXPECT_EQ(atilctl::store_facts(page.image()).resident_tiles, 0);
        const std::int64_t accepted_before = atilctl::accepted_writes();
        for (const Position& at : c.writes) {
            page.put(at.x, at.y, 1);
        }
        // Every write counted, those into a tile already written as well.
        EXPECT_EQ(atilctl::accepted_writes() - accepted_before, static_cast<std::int64_t>(c.writes.size()));
        const atilctl::Store_Facts facts = atilctl::store_facts(page.image());
        EXPECT_EQ(facts.resident_tiles, c.tiles);
        EXPECT_EQ(facts.tiles_made, c.tiles);
        EXPECT_EQ(facts.resident_bytes, static_cast<std::uint64_t>(c.tiles) * atiltest::tile_bytes);
        EXPECT_EQ(atiltest::read_back_differences(page), 0);
    }
}

TEST_F(Tile_Store, CreatingFillingAndClearingAnA0PageTouchNoPixel) {
    // A0 at 600 dpi.
    for (const std::int32_t bits : {1, 8, 32}) {
        SCOPED_TRACE(bits);
        const auto page = make_image(19876, 28088, bits, 0);
        ASSERT_TRUE(page->isValid());
        Atil::ImagePixel fill(static_cast<Atil::PixelType>(bits));
        fill.set(1);
        page->setFillValue(fill);
        page->clear();
        EXPECT_EQ(atilctl::pixel(*page, 19875, 28087), 1u);
        EXPECT_EQ(atilctl::pixel(*page, 0, 0), 1u);
        const atilctl::Store_Facts facts = atilctl::store_facts(*page);
        EXPECT_EQ(facts.resident_tiles, 0);
        EXPECT_EQ(facts.tiles_made, 0);
        EXPECT_EQ(facts.packed_tiles, 0);
        EXPECT_EQ(facts.resident_bytes, 0u);
    }
}

TEST_F(Tile_Store, AClearDropsEveryTileAndTheirPixelsReadAsTheNewFill) {
    atilctl::set_tile_budget(3 * atiltest::tile_bytes);
    Modelled_Page page(512, 1024, 32, 0x11111111u);
    for (std::int32_t y = 0; y < 1024; y += 16) {
        page.put(y % 512, y, 0xABCDEF01u);
    }
    ASSERT_GT(atilctl::store_facts(page.image()).packed_tiles, 0);
    Atil::ImagePixel fill(Atil::kPixel32);
    fill.set(0x22222222u);
    page.image().setFillValue(fill);
    // Until the clear no pixel changes: a tile first written now, the one
    // right of the first, is made of the old fill.
    page.put(300, 100, 9);
    page.put(302, 100, 9);
    EXPECT_EQ(atilctl::pixel(page.image(), 301, 100), 0x11111111u);
    EXPECT_EQ(atilctl::pixel(page.image(), 256, 0), 0x11111111u);
    EXPECT_EQ(atiltest::read_back_differences(page), 0);
    page.image().clear();
    const atilctl::Store_Facts facts = atilctl::store_facts(page.image());
    EXPECT_EQ(facts.resident_tiles, 0);
    EXPECT_EQ(facts.packed_tiles, 0);
    EXPECT_EQ(facts.resident_bytes, 0u);
    EXPECT_EQ(facts.packed_bytes, 0u);
    EXPECT_EQ(atilctl::pixel(page.image(), 0, 0), 0x22222222u);
    EXPECT_EQ(atilctl::pixel(page.image(), 16 % 512, 16), 0x22222222u);
    // A write after the clear makes its tile of the new fill, in the tile
    // the last write before the clear went to as in any other.
    page.context().put32(310, 110, 6);
    EXPECT_EQ(atilctl::pixel(page.image(), 310, 110), 6u);
    EXPECT_EQ(atilctl::pixel(page.image(), 300, 100), 0x22222222u);
    page.context().put32(300, 600, 5);
    EXPECT_EQ(atilctl::pixel(page.image(), 301, 600), 0x22222222u);
    EXPECT_EQ(atilctl::pixel(page.image(), 300, 600), 5u);
}

struct Clear_Case {
    Tile_Shape tile;
    std::uint32_t old_fill;
    std::uint32_t new_fill;
    std::uint32_t ink;
};

// Two writes into one tile, the second straight into it as the context's
// last tile, then a clear and one write into the same tile with no read
// between: the clear drops the tile the context wrote into last, and the
// write makes that tile again of the new fill.
TEST_F(Tile_Store, AWriteIntoTheLastTileAfterAClearMakesTheTileAgainInEveryPixelSize) {
    const Clear_Case cases[] = {
        {atiltest::tile_of_32_bits, 0x11111111u, 0x22222222u, 0xABCDEF01u},
        {atiltest::tile_of_8_bits, 0x11, 0x22, 0xAB},
        {atiltest::tile_of_1_bit, 0, 1, 0},
    };
    for (const Clear_Case& c : cases) {
        SCOPED_TRACE(c.tile.bits);
        atilctl::reset();
        Modelled_Page page(2 * c.tile.width, 2 * c.tile.height, c.tile.bits, c.old_fill);
        page.put(10, 20, c.ink);
        page.put(11, 20, c.ink);
        Atil::ImagePixel fill(static_cast<Atil::PixelType>(c.tile.bits));
        fill.set(c.new_fill);
        page.image().setFillValue(fill);
        page.image().clear();
        page.put(12, 21, c.ink);
        const atilctl::Store_Facts facts = atilctl::store_facts(page.image());
        EXPECT_EQ(facts.resident_tiles, 1);
        EXPECT_EQ(facts.tiles_made, 2);
        EXPECT_EQ(atilctl::accepted_writes(), 3);
        EXPECT_EQ(atilctl::pixel(page.image(), 12, 21), c.ink);
        EXPECT_EQ(atilctl::pixel(page.image(), 10, 20), c.new_fill);
        EXPECT_EQ(atilctl::pixel(page.image(), 11, 20), c.new_fill);
        EXPECT_EQ(atilctl::pixel(page.image(), 13, 21), c.new_fill);
    }
}

struct State_Case {
    Tile_Shape tile;
    std::uint32_t fill;
    std::uint32_t ink;
    // The first tile's pixels random before the lines are drawn: a tile that
    // does not compress.
    bool noise = false;
};

// Random pixels (xorshift) over the whole first tile of the page.
void put_noise(Modelled_Page& page, const Tile_Shape& tile) {
    std::uint32_t state = 0x9E3779B9u;
    for (std::int32_t y = 0; y < tile.height; ++y) {
        for (std::int32_t x = 0; x < tile.width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            page.put(x, y, tile.bits == 1 ? state >> 31 : state);
        }
    }
}

// Two tiles across and three down, a budget of three tiles: four tiles are
// written, the first of them is packed when the fourth is made, and the last
// band stays absent. Every pixel then reads back.
TEST_F(Tile_Store, AbsentResidentAndPackedTilesReadBackInEveryPixelSize) {
    const State_Case cases[] = {
        {atiltest::tile_of_32_bits, 0, 0xFF123456u},
        {atiltest::tile_of_32_bits, 0x01020304u, 0},
        {atiltest::tile_of_32_bits, 0, 0xFF123456u, true},
        // Fills whose first bytes are the same but not all of them.
        {atiltest::tile_of_32_bits, 0x00FFFFFFu, 0xFF123456u},
        {atiltest::tile_of_32_bits, 0xFF000000u, 0x00FFFFFFu},
        {atiltest::tile_of_32_bits, 0x12343434u, 0x34343434u},
        {atiltest::tile_of_8_bits, 0, 0x7E},
        {atiltest::tile_of_8_bits, 0xFF, 0x01},
        {atiltest::tile_of_8_bits, 0, 0x7E, true},
        {atiltest::tile_of_1_bit, 0, 1},
        {atiltest::tile_of_1_bit, 1, 0},
        {atiltest::tile_of_1_bit, 0, 1, true},
    };
    for (const State_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile.bits << " bits, fill " << c.fill << (c.noise ? ", noise" : ""));
        atilctl::reset();
        atilctl::set_tile_budget(3 * atiltest::tile_bytes);
        const std::int32_t width = 2 * c.tile.width - 3;  // the last tile column not full
        Modelled_Page page(width, 3 * c.tile.height, c.tile.bits, c.fill);
        if (c.noise) {
            put_noise(page, c.tile);
        }
        // Tiles in the order (0,0), (1,0), (0,1), (1,1): a diagonal and the
        // tiles' edges.
        for (const Position tile : {Position{0, 0}, Position{1, 0}, Position{0, 1}, Position{1, 1}}) {
            const std::int32_t left = tile.x * c.tile.width;
            const std::int32_t top = tile.y * c.tile.height;
            const std::int32_t right = std::min(left + c.tile.width, width) - 1;
            for (std::int32_t i = 0; i < c.tile.height; ++i) {
                page.put(left + i * (right - left) / (c.tile.height - 1), top + i, c.ink);
                page.put(left, top + i, c.ink ^ (c.tile.bits == 1 ? 0u : 0x5Au));
                page.put(right, top + i, c.ink);
            }
            page.put(left + 1, top, c.ink);
            page.put(right - 1, top + c.tile.height - 1, c.ink);
        }
        atilctl::Store_Facts facts = atilctl::store_facts(page.image());
        EXPECT_EQ(facts.tiles_made, 4);
        EXPECT_EQ(facts.resident_tiles, 3);
        EXPECT_EQ(facts.packed_tiles, 1);
        EXPECT_EQ(facts.packings, 1);
        if (c.noise) {
            // Random pixels take more room packed than as they are.
            EXPECT_GT(facts.packed_bytes, atiltest::tile_bytes);
        } else {
            EXPECT_GT(facts.packed_bytes, 0u);
            EXPECT_LT(facts.packed_bytes, atiltest::tile_bytes / 16);
        }

        EXPECT_EQ(atiltest::read_back_differences(page), 0);
        facts = atilctl::store_facts(page.image());
        EXPECT_GE(facts.unpackings, 1);
        EXPECT_EQ(facts.tiles_made, 4);  // reading makes no tile
        EXPECT_LE(facts.peak_resident_bytes, 3 * atiltest::tile_bytes);
    }
}

TEST_F(Tile_Store, ATileWrittenBackToTheFillIsDroppedRatherThanPacked) {
    atilctl::set_tile_budget(2 * atiltest::tile_bytes);
    Modelled_Page page(256, 768, 32, 0);
    page.put(10, 10, 7);
    page.put(10, 10, 0);   // tile 0 holds only the fill again
    page.put(10, 300, 7);  // tile 1
    page.put(10, 600, 7);  // tile 2: tile 0 leaves
    const atilctl::Store_Facts facts = atilctl::store_facts(page.image());
    EXPECT_EQ(facts.packings, 0);
    EXPECT_EQ(facts.packed_tiles, 0);
    EXPECT_EQ(facts.resident_tiles, 2);
    EXPECT_EQ(atiltest::read_back_differences(page), 0);
}

// A packed tile unpacked for reading keeps its compressed copy, so that it
// can leave again without packing; a write must end that copy, or the tile
// would leave with the pixels it had before.
TEST_F(Tile_Store, AWriteToATileUnpackedForReadingIsKeptWhenTheTileLeaves) {
    atilctl::set_tile_budget(2 * atiltest::tile_bytes);
    Modelled_Page page(256, 768, 8, 0);
    page.put(1, 1, 1);    // tile 0
    page.put(1, 300, 2);  // tile 1
    page.put(1, 600, 3);  // tile 2: tile 0 is packed
    ASSERT_EQ(atilctl::store_facts(page.image()).packed_tiles, 1);
    EXPECT_EQ(atilctl::pixel(page.image(), 1, 1), 1u);  // unpacked for reading
    page.put(2, 2, 4);                                  // and written
    page.put(2, 300, 5);
    page.put(2, 600, 6);  // tiles 1 and 2 again: tile 0 leaves
    page.put(3, 300, 7);
    page.put(3, 600, 8);
    EXPECT_EQ(atiltest::read_back_differences(page), 0);
    EXPECT_EQ(atilctl::pixel(page.image(), 2, 2), 4u);
}

struct Storable_Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bits;
    std::uint64_t budget;
    bool valid;
};

TEST_F(Tile_Store, AnImageIsValidWhenABandOfItsTilesFitsTheBudgetAndItsPixelsCanBeCounted) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    std::vector<Storable_Case> cases = {
        {"A0 at 600 dpi, 32 bits", 19876, 28088, 32, 256u << 20, true},
        {"a 3 m roll 914 mm wide at 600 dpi, 32 bits", 21590, 70866, 32, 256u << 20, true},
        {"three tiles across in a budget of four", 768, 5000, 32, 1u << 20, true},
        // 2^32 tiles: more than a 32-bit size_t counts.
        {"three tiles across in a budget of 2^50 bytes", 768, 5000, 32, std::uint64_t{1} << 50, true},
        {"five tiles across in a budget of four", 1280, 10, 32, 1u << 20, false},
        {"a row of 8-bit tiles wider than the budget", 5 * 1024, 10, 8, 1u << 20, false},
        {"a row of 1-bit tiles wider than the budget", 5 * 8192, 10, 1, 1u << 20, false},
        {"the widest image", max, 1, 32, 256u << 20, false},
    };
    if constexpr (sizeof(void*) == 4) {
        // 2^32 pixels cannot be counted in 32 bits.
        cases.push_back({"65536 x 65536, 1 bit", 65536, 65536, 1, 256u << 20, false});
    } else {
        cases.push_back({"65536 x 65536, 1 bit", 65536, 65536, 1, 256u << 20, true});
    }
    for (const Storable_Case& c : cases) {
        SCOPED_TRACE(c.name);
        atilctl::set_tile_budget(c.budget);
        const auto image = make_image(c.width, c.height, c.bits);
        EXPECT_EQ(image->isValid(), c.valid);
        EXPECT_EQ(atilctl::store_facts(*image).tiles_made, 0);
        if (!c.valid) {
            continue;
        }
        // A band of tiles fits: a pixel written into each tile of the first
        // band leaves every one of them resident.
        const std::int32_t tile_width = c.bits == 32 ? 256 : c.bits == 8 ? 1024 : 8192;
        const auto context = atiltest::write_context(*image);
        std::int64_t tiles = 0;
        for (std::int32_t x = 0; x < c.width; x += tile_width, ++tiles) {
            context->put1(x, 0, 1);
            context->put8(x, 0, 1);
            context->put32(x, 0, 1);
        }
        const atilctl::Store_Facts facts = atilctl::store_facts(*image);
        EXPECT_EQ(facts.resident_tiles, tiles);
        EXPECT_EQ(facts.packings, 0);
        EXPECT_EQ(facts.budget, c.budget);
    }
}

}  // namespace
