// Write contexts: single-pixel and row writes in each pixel format, and the
// writes the library refuses (outside the image, wrong pixel size, a context
// not made for writing) without writing anything.
#include <array>
#include <limits>
#include <vector>

#include "tile_test_support.h"

namespace {

using atiltest::make_image;
using atiltest::Modelled_Page;
using atiltest::write_context;
using Context = atiltest::Atil_Test;

constexpr std::int32_t width = 12;
constexpr std::int32_t height = 4;

std::vector<std::uint32_t> row_of(const Atil::Image& image, std::int32_t y) {
    std::vector<std::uint32_t> pixels;
    for (std::int32_t x = 0; x < image.size().width; ++x) {
        pixels.push_back(atilctl::pixel(image, x, y).value_or(0xDEADu));
    }
    return pixels;
}

TEST_F(Context, SinglePixelWritesLandWhereTheySay) {
    const auto bitonal = make_image(width, height, 1);
    const auto indexed = make_image(width, height, 8);
    const auto rgb = make_image(width, height, 32);
    write_context(*bitonal)->put1(width - 1, height - 1, 7);
    write_context(*indexed)->put8(0, height - 1, 0xAB);
    write_context(*rgb)->put32(width - 1, 0, 0x11223344u);

    EXPECT_EQ(atilctl::pixel(*bitonal, width - 1, height - 1), 1u);
    EXPECT_EQ(atilctl::pixel(*bitonal, width - 2, height - 1), 0u);
    EXPECT_EQ(atilctl::pixel(*indexed, 0, height - 1), 0xABu);
    EXPECT_EQ(atilctl::pixel(*rgb, width - 1, 0), 0x11223344u);
    EXPECT_EQ(atilctl::accepted_writes(), 3);
    EXPECT_EQ(atilctl::refused_writes(), 0);
    EXPECT_EQ(atilctl::last_context_request().access, Atil::ImageContext::kWrite);
    EXPECT_EQ(atilctl::last_context_request().options, 4);
}

struct Position {
    std::int32_t x;
    std::int32_t y;
};

TEST_F(Context, WritesOutsideTheImageAreRefusedAndCounted) {
    const Position outside[] = {{-1, 0}, {0, -1}, {width, 0}, {0, height}, {-5, -5}, {width, height}};
    for (const std::int32_t bits : {1, 8, 32}) {
        SCOPED_TRACE(bits);
        atilctl::reset();
        const auto image = make_image(width, height, bits);
        const auto context = write_context(*image);
        for (const Position& at : outside) {
            context->put1(at.x, at.y, 1);
            context->put8(at.x, at.y, 0xFF);
            context->put32(at.x, at.y, 0xFFFFFFFFu);
        }
        EXPECT_EQ(atilctl::refused_writes(), 3 * 6);
        EXPECT_EQ(atilctl::accepted_writes(), 0);
        for (std::int32_t y = 0; y < height; ++y) {
            EXPECT_EQ(row_of(*image, y), std::vector<std::uint32_t>(width, 0u));
        }
    }
}

// Blocks of 4 x 4 writes, as a dot above 400 dpi makes them, at tile corners
// and inside tiles, each written several times: every write is counted once,
// whichever of the context's counts it lands in, while the context lives,
// after it is deleted, and from 0 again after the counts are reset.
TEST_F(Context, EveryWriteOfABlockIsCountedOnce) {
    const Position corners[] = {{0, 0}, {254, 254}, {1022, 253}, {8190, 255}, {7, 3}, {296, 296}};
    constexpr std::int64_t repeats = 5;
    const auto write_blocks = [&](Atil::ImageContext& context, std::int32_t bits) {
        for (std::int64_t n = 0; n < repeats; ++n) {
            for (const Position& corner : corners) {
                for (std::int32_t j = 0; j < 4; ++j) {
                    for (std::int32_t i = 0; i < 4; ++i) {
                        if (bits == 1) context.put1(corner.x + i, corner.y + j, 1);
                        if (bits == 8) context.put8(corner.x + i, corner.y + j, 9);
                        if (bits == 32) context.put32(corner.x + i, corner.y + j, 0x09090909u);
                    }
                }
            }
        }
    };
    for (const std::int32_t bits : {1, 8, 32}) {
        SCOPED_TRACE(bits);
        atilctl::reset();
        const auto image = make_image(8200, 300, bits);
        auto context = write_context(*image);
        write_blocks(*context, bits);
        EXPECT_EQ(atilctl::accepted_writes(), 6 * 16 * 5);
        EXPECT_EQ(atilctl::refused_writes(), 0);

        atilctl::reset();
        EXPECT_EQ(atilctl::accepted_writes(), 0);
        write_blocks(*context, bits);
        context->put32(0, 300, 0);  // refused: below the image
        context.reset();
        EXPECT_EQ(atilctl::accepted_writes(), 6 * 16 * 5);
        EXPECT_EQ(atilctl::refused_writes(), 1);
    }
}

TEST_F(Context, ValuesOfAnotherPixelSizeAreRefused) {
    const auto image = make_image(width, height, 8);
    const auto context = write_context(*image);
    context->put1(1, 1, 1);
    context->put32(1, 1, 0x01010101u);
    const std::uint8_t bits[] = {0xFF, 0xFF};
    context->putRow(1, 0, 2, bits);  // in the image's own format: accepted
    EXPECT_EQ(atilctl::refused_writes(), 2);
    EXPECT_EQ(atilctl::accepted_writes(), 2);
    EXPECT_EQ(atilctl::pixel(*image, 1, 1), 0xFFu);
}

// Writes of the image's own size go straight into its tile once it is
// written; a write of another size there is still refused.
TEST_F(Context, ValuesOfAnotherPixelSizeAreRefusedInATileWrittenBefore) {
    const auto image = make_image(width, height, 32);
    const auto context = write_context(*image);
    context->put32(1, 1, 0x01010101u);
    context->put32(2, 1, 0x02020202u);
    context->put32(3, 1, 0x03030303u);
    context->put8(1, 1, 0xAA);
    context->put1(2, 1, 0);
    EXPECT_EQ(atilctl::accepted_writes(), 3);
    EXPECT_EQ(atilctl::refused_writes(), 2);
    EXPECT_EQ(atilctl::pixel(*image, 1, 1), 0x01010101u);
    EXPECT_EQ(atilctl::pixel(*image, 2, 1), 0x02020202u);
}

TEST_F(Context, AContextMadeForReadingRefusesWrites) {
    const auto image = make_image(width, height, 8);
    const std::unique_ptr<Atil::ImageContext> context(image->createContext(Atil::ImageContext::kRead, 4));
    ASSERT_NE(context, nullptr);
    context->put8(0, 0, 1);
    EXPECT_EQ(atilctl::refused_writes(), 1);
    EXPECT_EQ(atilctl::pixel(*image, 0, 0), 0u);
}

struct Row_Case {
    const char* name;
    std::int32_t first_column;
    std::int32_t count;
    std::vector<std::uint32_t> expected;  // the row afterwards
    std::int64_t refused;
};

TEST_F(Context, OneBitRowsArePackedMostSignificantBitFirstAndCutAtTheEdges) {
    // Pixels 1 0 1 0 0 1 0 1 1 1 1 1.
    const std::uint8_t data[] = {0xA5, 0xF0};
    const Row_Case cases[] = {
        {"whole row", 0, 12, {1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1}, 0},
        {"from column 2", 2, 8, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0}, 0},
        {"starting left of the image", -3, 8, {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 3},
        {"running past the end", 8, 8, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, 4},
        {"nothing", 0, 0, std::vector<std::uint32_t>(width, 0u), 0},
    };
    for (const Row_Case& c : cases) {
        SCOPED_TRACE(c.name);
        atilctl::reset();
        const auto image = make_image(width, height, 1);
        write_context(*image)->putRow(2, c.first_column, c.count, data);
        EXPECT_EQ(row_of(*image, 2), c.expected);
        EXPECT_EQ(atilctl::refused_writes(), c.refused);
        EXPECT_EQ(row_of(*image, 1), std::vector<std::uint32_t>(width, 0u));
    }
}

TEST_F(Context, EightAndThirtyTwoBitRowsAreCutAtTheEdges) {
    const auto indexed = make_image(4, 2, 8);
    const auto rgb = make_image(4, 2, 32);
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    write_context(*indexed)->putRow(0, -2, 8, bytes);
    write_context(*rgb)->putRow(1, 3, 2, bytes);
    EXPECT_EQ(row_of(*indexed, 0), (std::vector<std::uint32_t>{3, 4, 5, 6}));
    EXPECT_EQ(row_of(*rgb, 1), (std::vector<std::uint32_t>{0, 0, 0, 0x04030201u}));
    EXPECT_EQ(atilctl::refused_writes(), 4 + 1);
    EXPECT_EQ(atilctl::accepted_writes(), 4 + 1);
}

TEST_F(Context, RowsOutsideTheImageOrWithoutDataAreRefusedWhole) {
    const auto image = make_image(width, height, 8);
    const auto context = write_context(*image);
    const std::uint8_t bytes[width] = {};
    context->putRow(-1, 0, 3, bytes);
    context->putRow(height, 0, 3, bytes);
    context->putRow(0, 0, 3, nullptr);
    EXPECT_EQ(atilctl::refused_writes(), 9);
    EXPECT_EQ(atilctl::accepted_writes(), 0);
}

struct Padding_Case {
    const char* name;
    atiltest::Tile_Shape tile;
    std::int32_t width;  // inside the first two tile columns
    std::int32_t height;
    // A pixel written into every tile before the writes outside, so that
    // those go first through the table of resident written tiles.
    bool tiles_written;
};

// Past the right and bottom edges the last tiles go on: writes there, and far
// outside on every side, are refused and counted, and write nothing. Where
// the image is a whole number of tiles wide, column `width` of a band is
// where the next band's first tile starts in the table of tiles.
TEST_F(Context, WritesOutsideTheImageAreRefusedEvenWhereItsTilesGoOn) {
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const Padding_Case cases[] = {
        {"32 bits, tiles not full", atiltest::tile_of_32_bits, 300, 300, false},
        {"8 bits, tiles not full", atiltest::tile_of_8_bits, 1100, 300, false},
        {"1 bit, tiles not full", atiltest::tile_of_1_bit, 8200, 300, false},
        {"32 bits, tiles not full, written", atiltest::tile_of_32_bits, 300, 300, true},
        {"32 bits, two tiles wide, written", atiltest::tile_of_32_bits, 512, 700, true},
        {"32 bits, two tiles wide", atiltest::tile_of_32_bits, 512, 700, false},
        {"8 bits, two tiles wide, written", atiltest::tile_of_8_bits, 2048, 700, true},
        {"8 bits, two tiles wide", atiltest::tile_of_8_bits, 2048, 700, false},
        {"1 bit, two tiles wide, written", atiltest::tile_of_1_bit, 16384, 700, true},
        {"1 bit, two tiles wide", atiltest::tile_of_1_bit, 16384, 700, false},
    };
    for (const Padding_Case& c : cases) {
        SCOPED_TRACE(c.name);
        atilctl::reset();
        Modelled_Page page(c.width, c.height, c.tile.bits, 0);
        std::int64_t tiles = 0;
        if (c.tiles_written) {
            for (std::int32_t top = 0; top < c.height; top += c.tile.height) {
                for (std::int32_t left = 0; left < c.width; left += c.tile.width, ++tiles) {
                    page.put(left + 3, top + 2, 1);
                }
            }
        }
        // The last pixel of the last tile.
        const Position last{(c.width + c.tile.width - 1) / c.tile.width * c.tile.width - 1,
                            (c.height + c.tile.height - 1) / c.tile.height * c.tile.height - 1};
        const Position outside[] = {
            {c.width, 0},                  // right of the first row
            {c.width, c.tile.height + 5},  // right of a row of the second band
            {0, c.height},                 // below the first column
            last,
            {-1, c.height - 1},
            {c.width - 1, -1},
            {min, 0},
            {0, min},
            {max, 0},
            {0, max},
            {min, max},
            {c.width, c.height - 1},  // right of the last row, past the last band
        };
        for (const Position& at : outside) {
            const std::int64_t refused = atilctl::refused_writes();
            switch (c.tile.bits) {
            case 1:
                page.context().put1(at.x, at.y, 1);
                break;
            case 8:
                page.context().put8(at.x, at.y, 0xFF);
                break;
            default:
                page.context().put32(at.x, at.y, 0xFFFFFFFFu);
                break;
            }
            EXPECT_EQ(atilctl::refused_writes(), refused + 1) << at.x << "," << at.y;
        }
        EXPECT_EQ(atilctl::refused_writes(), 12);
        EXPECT_EQ(atilctl::accepted_writes(), tiles);
        EXPECT_EQ(atilctl::store_facts(page.image()).tiles_made, tiles);
        EXPECT_EQ(atiltest::read_back_differences(page), 0);
    }
}

// Once the last tile is resident and written, a write just outside the image
// finds its tile in the table the inline write goes through: it must still be
// refused by the bounds check and counted, at the right edge, at the bottom
// edge, at the corner and at the last pixel of that tile, in every pixel size.
TEST_F(Context, WritesPastTheEdgesIntoAResidentTileAreRefusedAndCounted) {
    const Padding_Case cases[] = {
        {"32 bits", atiltest::tile_of_32_bits, 300, 300, true},
        {"8 bits", atiltest::tile_of_8_bits, 1100, 300, true},
        {"1 bit", atiltest::tile_of_1_bit, 8200, 300, true},
    };
    for (const Padding_Case& c : cases) {
        SCOPED_TRACE(c.name);
        atilctl::reset();
        const auto image = make_image(c.width, c.height, c.tile.bits);
        const auto context = write_context(*image);
        const auto put = [&](std::int32_t x, std::int32_t y) {
            switch (c.tile.bits) {
            case 1:
                context->put1(x, y, 1);
                break;
            case 8:
                context->put8(x, y, 0xFF);
                break;
            default:
                context->put32(x, y, 0xFFFFFFFFu);
                break;
            }
        };
        // The last pixel of the image, twice: the first write makes its tile,
        // the second goes through the table.
        put(c.width - 1, c.height - 1);
        put(c.width - 1, c.height - 1);
        ASSERT_EQ(atilctl::accepted_writes(), 2);
        const Position outside[] = {
            {c.width, c.height - 1},                        // right edge
            {c.width - 1, c.height},                        // bottom edge
            {c.width, c.height},                            // the corner
            {2 * c.tile.width - 1, 2 * c.tile.height - 1},  // the last pixel of the last tile
        };
        for (const Position& at : outside) {
            put(at.x, at.y);
        }
        EXPECT_EQ(atilctl::refused_writes(), 4);
        EXPECT_EQ(atilctl::accepted_writes(), 2);
        EXPECT_EQ(atilctl::store_facts(*image).tiles_made, 1);
        EXPECT_EQ(atilctl::pixel(*image, c.width - 1, c.height - 1), c.tile.bits == 32  ? 0xFFFFFFFFu
                                                                     : c.tile.bits == 8 ? 0xFFu
                                                                                        : 1u);
        EXPECT_EQ(atilctl::pixel(*image, c.width - 2, c.height - 1), 0u);
    }
}

struct Run_Case {
    const char* name;
    std::int32_t bits;
    std::int32_t width;
    std::int32_t first_column;
    std::int32_t count;
    std::int64_t refused;
};

// Runs across tile edges and past the image's sides, in every pixel size and,
// for 1-bit runs, at every bit position: the pixels inside land where they
// say, the others are refused one by one.
TEST_F(Context, RowsAcrossTilesAndPastTheSidesLandInsideOnly) {
    const Run_Case cases[] = {
        {"32 bits across a tile edge", 32, 600, 250, 20, 0},
        {"32 bits from left of the image past its end", 32, 600, -10, 700, 100},
        {"8 bits across a tile edge", 8, 1100, 1020, 9, 0},
        {"8 bits from left of the image past its end", 8, 1100, -3, 1200, 100},
        {"1 bit across a tile edge, unaligned", 1, 8200, 8189, 9, 0},
        {"1 bit across a tile edge, aligned", 1, 8200, 8184, 16, 0},
        {"1 bit from left of the image", 1, 8200, -5, 21, 5},
        {"1 bit past the end", 1, 8200, 8195, 13, 8},
        {"1 bit within a byte", 1, 8200, 3, 3, 0},
        {"1 bit from left of the image past its end", 1, 8200, -13, 8230, 30},
    };
    for (const Run_Case& c : cases) {
        // Bytes that differ from one another and have no pattern of 8 bits,
        // and their complement, so that every pixel is once 0 and once not.
        for (const std::uint8_t complement : {0x00, 0xFF}) {
            SCOPED_TRACE(testing::Message() << c.name << (complement != 0 ? ", complemented" : ""));
            atilctl::reset();
            Modelled_Page page(c.width, 3, c.bits, 0);
            std::vector<std::uint8_t> data(static_cast<std::size_t>(c.count) * 4 + 8);
            std::uint32_t seed = 12345;
            for (std::uint8_t& byte : data) {
                seed = seed * 1103515245u + 12345u;
                byte = static_cast<std::uint8_t>((seed >> 16) ^ complement);
            }
            page.context().putRow(1, c.first_column, c.count, data.data());
            EXPECT_EQ(atilctl::refused_writes(), c.refused);
            EXPECT_EQ(atilctl::accepted_writes(), c.count - c.refused);
            std::int64_t wrong = 0;
            for (std::int32_t x = 0; x < c.width; ++x) {
                const std::int64_t i = std::int64_t{x} - c.first_column;
                const std::uint32_t expected =
                    i >= 0 && i < c.count ? atiltest::pixel_of_row(data.data(), c.bits, static_cast<std::int32_t>(i))
                                          : 0;
                if (atilctl::pixel(page.image(), x, 1) != expected && ++wrong <= 3) {
                    ADD_FAILURE() << "column " << x;
                }
                if (atilctl::pixel(page.image(), x, 0) != 0u || atilctl::pixel(page.image(), x, 2) != 0u) {
                    ADD_FAILURE() << "a neighbouring row changed at column " << x;
                }
            }
        }
    }
}

TEST_F(Context, AContextKeepsThePixelsOfADeletedImage) {
    auto image = make_image(2, 2, 32);
    const auto context = write_context(*image);
    image.reset();
    context->put32(1, 1, 5);
    EXPECT_EQ(atilctl::accepted_writes(), 1);
    EXPECT_EQ(atilctl::live_contexts(), 1);
}

TEST_F(Context, TheNullContextFaultMakesNoContext) {
    const auto image = make_image(2, 2, 8);
    atilctl::fail(atilctl::Fault::null_context);
    EXPECT_EQ(image->createContext(Atil::ImageContext::kWrite, 4), nullptr);
    EXPECT_TRUE(atilctl::last_context_request().made);
}

}  // namespace
