// The tile store when memory runs out: a run over several tiles whose last
// tile cannot be made leaves the tiles before it written and counted, and
// nothing else written.
#include <new>
#include <vector>

#include "tile_test_support.h"

namespace {

using atiltest::Modelled_Page;
using atiltest::Tile_Shape;
using Tile_Memory = atiltest::Atil_Test;

struct Run_Case {
    const char* name;
    Tile_Shape tile;
    std::int32_t width;
    std::int32_t first_column;
    std::int32_t count;
    // The pixel every byte 0xFF of the run gives.
    std::uint32_t ink;
    // The pixels of the first two tiles, and those outside the image.
    std::int64_t written;
    std::int64_t refused;
    // The first column of the third tile, which cannot be made.
    std::int32_t third_tile;
};

// A run over three tiles of the row 5 of a page of three tiles across, whose
// third tile cannot be made: the run throws, the first two tiles hold their
// pixels and count them, the third is neither made nor written, and the rows
// around are untouched. The same run written again afterwards lands whole.
TEST_F(Tile_Memory, ARunWhoseThirdTileCannotBeMadeKeepsAndCountsTheFirstTwo) {
    const Run_Case cases[] = {
        {"32 bits, inside the image", atiltest::tile_of_32_bits, 600, 252, 270, 0xFFFFFFFFu, 260, 0, 512},
        {"8 bits, inside the image", atiltest::tile_of_8_bits, 2100, 1020, 1034, 0xFFu, 1028, 0, 2048},
        {"1 bit, inside the image", atiltest::tile_of_1_bit, 16400, 8188, 8202, 1u, 8196, 0, 16384},
        {"32 bits, past both sides", atiltest::tile_of_32_bits, 522, -3, 535, 0xFFFFFFFFu, 512, 13, 512},
        {"8 bits, past both sides", atiltest::tile_of_8_bits, 2058, -3, 2071, 0xFFu, 2048, 13, 2048},
        {"1 bit, past both sides", atiltest::tile_of_1_bit, 16394, -3, 16407, 1u, 16384, 13, 16384},
    };
    for (const Run_Case& c : cases) {
        SCOPED_TRACE(c.name);
        atilctl::reset();
        Modelled_Page page(c.width, 8, c.tile.bits, 0);
        const std::vector<std::uint8_t> ones(static_cast<std::size_t>(c.count) * 4, 0xFF);
        atilctl::fail(atilctl::Fault::tile_memory, 3);
        EXPECT_THROW(page.context().putRow(5, c.first_column, c.count, ones.data()), std::bad_alloc);

        EXPECT_EQ(atilctl::accepted_writes(), c.written);
        EXPECT_EQ(atilctl::refused_writes(), c.refused);
        const atilctl::Store_Facts facts = atilctl::store_facts(page.image());
        EXPECT_EQ(facts.tiles_made, 2);
        EXPECT_EQ(facts.resident_tiles, 2);
        std::int64_t wrong = 0;
        for (std::int32_t x = 0; x < c.width; ++x) {
            const std::uint32_t expected = x < c.third_tile && x >= c.first_column ? c.ink : 0u;
            if (atilctl::pixel(page.image(), x, 5) != expected && ++wrong <= 3) {
                ADD_FAILURE() << "column " << x;
            }
            if (atilctl::pixel(page.image(), x, 4) != 0u || atilctl::pixel(page.image(), x, 6) != 0u) {
                ADD_FAILURE() << "a neighbouring row changed at column " << x;
            }
        }

        page.context().putRow(5, c.first_column, c.count, ones.data());
        EXPECT_EQ(atilctl::store_facts(page.image()).tiles_made, 3);
        EXPECT_EQ(atilctl::refused_writes(), 2 * c.refused);
        for (std::int32_t x = 0; x < c.width; ++x) {
            const bool in_run = x >= c.first_column && x < c.first_column + c.count;
            if (atilctl::pixel(page.image(), x, 5) != (in_run ? c.ink : 0u) && ++wrong <= 3) {
                ADD_FAILURE() << "column " << x << " written again";
            }
        }
    }
}

}  // namespace
