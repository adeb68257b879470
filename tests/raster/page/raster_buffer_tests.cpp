// The page image: its format in each colour system, the storage convention,
// the run and pixel writers cut at the page edges, the sizes it refuses, its
// release, and the imaging library's failures.
#include <atil_control.h>

#include <array>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "driver_test_environment.h"
#include "page/raster_buffer.h"
#include "raster.h"

namespace {

// Passed to every allocate and expected back unchanged as the image's data type in
// facts.data_type; the tests do not depend on what the value selects.
constexpr std::int32_t data_type = 3;

// After each test: nothing of the imaging library left alive.
class Page_Image : public ::testing::Test {
protected:
    // The control layer's counters are zeroed first, so the counts each test checks come only from
    // that test.
    void SetUp() override { atilctl::reset(); }
    // Five kinds of library object must all be gone after every test, so a test that leaks an
    // image, a context, a row source, a data model or a data buffer fails here, not in a later
    // test.
    void TearDown() override {
        EXPECT_EQ(atilctl::live_images(), 0);
        EXPECT_EQ(atilctl::live_contexts(), 0);
        EXPECT_EQ(atilctl::live_row_sources(), 0);
        EXPECT_EQ(atilctl::live_data_models(), 0);
        EXPECT_EQ(atilctl::live_data_buffers(), 0);
        // Counters are zeroed again so nothing this test left behind reaches the next fixture.
        atilctl::reset();
    }
};

// Entry i is red i, green 255 - i, blue i / 2 and a fourth component of 255; entry 10, for
// example, is (10, 245, 5, 255), so a palette kept out of order compares unequal.
std::array<Atil::RgbColor, Raster_Buffer::palette_entries> test_palette() {
    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> colors;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i] = Atil::RgbColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i / 2), 255);
    }
    return colors;
}

std::uint32_t pixel(const Raster_Buffer& page, std::int32_t x, std::int32_t y) {
    // Dereferences m_image, so it may be called only while the page has an image; when the control
    // layer yields no value the nonzero fallback makes any check for 0 fail.
    return atilctl::pixel(*page.m_image, x, y).value_or(0xDEADBEEFu);
}

// Every row of the page as the page output reads it: through a row source
// into a buffer of four bytes a pixel.
std::vector<std::vector<std::uint8_t>> read_rows(const Raster_Buffer& page) {
    // An empty result means either no row source or a source with no rows; callers that loop over
    // it should also check its size.
    std::vector<std::vector<std::uint8_t>> rows;
    const auto source = page.row_source();
    if (!source) {
        return rows;
    }
    // The column count is widened to size_t before the multiply by four bytes a pixel.
    Atil::DataBuffer buffer(static_cast<std::size_t>(source->columns()) * 4);
    // Each getNextRow overwrites the same buffer, so every row is copied out whole before the next
    // fetch.
    while (source->rowsRemaining() > 0) {
        source->getNextRow(buffer);
        rows.emplace_back(buffer.dataPtr(), buffer.dataPtr() + buffer.bufferSize());
    }
    return rows;
}

// ------------------------------------------------------------ formats

struct Format_Case {
    const char* name;
    std::int32_t code;  // -1: the index-8 form with a palette
    std::int32_t bits;
};

TEST_F(Page_Image, EachColourSystemGetsItsFormatClearedToZero) {
    const Format_Case cases[] = {
        {"bitonal", Raster_Buffer::code_1_bit, 1},
        {"index-8", -1, 8},
        {"8-bit without palette", Raster_Buffer::code_8_bit, 8},
        {"RGB-32", Raster_Buffer::code_32_bit, 32},
    };
    const auto colors = test_palette();
    for (const Format_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters are zeroed for each case, because the single live data model expected below
        // must be this case's and not one left by the previous page.
        atilctl::reset();
        Raster_Buffer page;
        if (c.code < 0) {
            page.allocate_indexed(13, 4, colors);
        } else {
            page.allocate(13, 4, c.code, data_type);
        }
        ASSERT_TRUE(page.image_valid());
        EXPECT_TRUE(page.has_write_context());
        EXPECT_EQ(page.m_width, 13);
        EXPECT_EQ(page.m_height, 4);
        // The buffer holds no data model once allocate returns, yet one is still alive in the
        // library.
        EXPECT_EQ(page.m_data_model, nullptr);
        EXPECT_EQ(atilctl::live_data_models(), 1);  // the image's own copy

        const atilctl::Image_Facts facts = atilctl::facts(*page.m_image);
        EXPECT_EQ(facts.width, 13);
        EXPECT_EQ(facts.height, 4);
        EXPECT_EQ(facts.pixel_bits, c.bits);
        EXPECT_EQ(facts.data_type, data_type);
        EXPECT_EQ(facts.tile_size, 5);
        EXPECT_EQ(facts.fill_value, 0u);
        // The write context must be requested with exactly this access value and these options;
        // any change to the request is caught here.
        EXPECT_EQ(atilctl::last_context_request().access, 1);
        EXPECT_EQ(atilctl::last_context_request().options, 4);
        // Every pixel is read back through the library, including the last column of a row that is
        // 13 pixels wide.
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 13; ++x) {
                EXPECT_EQ(pixel(page, x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(Page_Image, TheIndexedPageCarriesThePaletteColours) {
    const auto colors = test_palette();
    Raster_Buffer page;
    page.allocate_indexed(2, 2, colors);
    const std::vector<Atil::RgbColor> kept = atilctl::palette(*page.m_image);
    // The whole palette is compared, so a wrong length, order or colour fails.
    EXPECT_EQ(kept, std::vector<Atil::RgbColor>(colors.begin(), colors.end()));
}

// ------------------------------------------------------------ storage convention

struct Swap_Case {
    std::array<std::uint8_t, 3> in;
    std::array<std::uint8_t, 3> out;
};

TEST_F(Page_Image, SwapBlackWhiteExchangesOnlyPureBlackAndPureWhite) {
    // Only the two exact triples change; values one step from black or white, a pure green and a
    // mixed colour must come back as they went in.
    const Swap_Case cases[] = {
        {{255, 255, 255}, {0, 0, 0}},       {{0, 0, 0}, {255, 255, 255}}, {{0, 0, 1}, {0, 0, 1}},
        {{255, 255, 254}, {255, 255, 254}}, {{0, 255, 0}, {0, 255, 0}},   {{18, 52, 86}, {18, 52, 86}},
    };
    for (const Swap_Case& c : cases) {
        // The local array hides the helper pixel() inside this loop.
        std::array<std::uint8_t, 3> pixel = c.in;
        swap_black_white(pixel[0], pixel[1], pixel[2]);
        // Unary + makes the bytes print as numbers rather than as characters.
        EXPECT_EQ(pixel, c.out) << +c.in[0] << "," << +c.in[1] << "," << +c.in[2];
    }
}

TEST_F(Page_Image, AFreshRgbPageReadsBackAsWhiteAndStoredBlackAsBlack) {
    Raster_Buffer page;
    page.allocate(3, 2, Raster_Buffer::code_32_bit, data_type);
    // Stored values (bytes red, green, blue, fourth in memory order): pure
    // black is stored as white's value and pure white as black's.
    const std::uint32_t stored[] = {0xFFFFFFFFu, 0xFF000000u, 0x80563412u};
    // Only row 1 is written, so row 0 keeps the creation fill of 0, which is black's stored value
    // and so reads back as white.
    page.put_row32(0, 1, 3, stored);

    const auto rows = read_rows(page);
    ASSERT_EQ(rows.size(), 2u);
    const std::array<std::uint8_t, 3> white{255, 255, 255};
    // Stored 0xFFFFFFFF reads as black after the swap, and 0xFF000000, whose first three bytes are
    // 0, reads as white; 0x80563412 has red 0x12, green 0x34 and blue 0x56 and no swap applies to
    // it.
    const std::array<std::uint8_t, 3> expected_row1[] = {{0, 0, 0}, {255, 255, 255}, {0x12, 0x34, 0x56}};
    for (std::size_t x = 0; x < 3; ++x) {
        for (std::size_t y = 0; y < 2; ++y) {
            std::array<std::uint8_t, 3> rgb{rows[y][x * 4], rows[y][x * 4 + 1], rows[y][x * 4 + 2]};
            // The reader applies the same exchange again to undo the storage convention, so the
            // expected values are real colours.
            swap_black_white(rgb[0], rgb[1], rgb[2]);
            EXPECT_EQ(rgb, y == 0 ? white : expected_row1[x]) << x << "," << y;
        }
    }
    // Byte 11 is the fourth byte of pixel 2 (2 * 4 + 3), which must pass through as 0x80.
    EXPECT_EQ(rows[1][11], 0x80);  // the fourth byte as stored
}

TEST_F(Page_Image, FreshBitonalAndIndexedPagesReadBackAsPaperAndIndexZero) {
    Raster_Buffer bitonal;
    bitonal.allocate(10, 2, Raster_Buffer::code_1_bit, data_type);
    Raster_Buffer indexed;
    indexed.allocate_indexed(3, 2, test_palette());
    for (const auto& row : read_rows(bitonal)) {
        EXPECT_EQ(row[0], 0);
        EXPECT_EQ(row[1], 0);
    }
    for (const auto& row : read_rows(indexed)) {
        // The first pixel's three colour bytes are 0 on every row, which is palette index 0.
        EXPECT_EQ(row[0] | row[1] | row[2], 0);
    }
    // Without this count the loops above would pass on an empty result.
    EXPECT_EQ(read_rows(bitonal).size(), 2u);
}

TEST_F(Page_Image, ClearReturnsThePageToItsCreationFill) {
    Raster_Buffer page;
    page.allocate(4, 2, Raster_Buffer::code_32_bit, data_type);
    // The all-ones word is the stored form of pure black, so clear must overwrite a non-zero
    // value.
    page.put_pixel32(3, 1, 0xFFFFFFFFu);
    page.clear();
    EXPECT_EQ(pixel(page, 3, 1), 0u);
}

// ------------------------------------------------------------ writers

constexpr std::int32_t page_width = 6;
constexpr std::int32_t page_height = 3;
// -1 cannot be a run index, since indices start at 0.
constexpr std::int32_t untouched = -1;

struct Run_Case {
    const char* name;
    std::int32_t x;
    std::int32_t y;
    std::int32_t n;
    // Per column of row y: the run's pixel index that lands there, or untouched.
    std::array<std::int32_t, page_width> lands;
};

// Run pixel i lands on column x + i when that column is on the page: "negative start" covers -3 to
// 1, so pixels 3 and 4 reach columns 0 and 1; "over both edges" covers -1 to 7, so columns 0 to 5
// receive pixels 1 to 6.
const Run_Case run_cases[] = {
    {"first column", 0, 1, 1, {0, untouched, untouched, untouched, untouched, untouched}},
    {"last column", 5, 1, 1, {untouched, untouched, untouched, untouched, untouched, 0}},
    {"whole row", 0, 1, 6, {0, 1, 2, 3, 4, 5}},
    {"first row", 1, 0, 2, {untouched, 0, 1, untouched, untouched, untouched}},
    {"last row", 1, 2, 2, {untouched, 0, 1, untouched, untouched, untouched}},
    {"negative start", -3, 1, 5, {3, 4, untouched, untouched, untouched, untouched}},
    {"past the end", 3, 1, 8, {untouched, untouched, untouched, 0, 1, 2}},
    {"over both edges", -1, 1, 9, {1, 2, 3, 4, 5, 6}},
    {"wholly left", -9, 1, 4, {untouched, untouched, untouched, untouched, untouched, untouched}},
    {"wholly right", 6, 1, 4, {untouched, untouched, untouched, untouched, untouched, untouched}},
    {"row above", 0, -1, 6, {untouched, untouched, untouched, untouched, untouched, untouched}},
    {"row below", 0, 3, 6, {untouched, untouched, untouched, untouched, untouched, untouched}},
    {"no pixels", 0, 1, 0, {untouched, untouched, untouched, untouched, untouched, untouched}},
    {"negative count", 0, 1, -2, {untouched, untouched, untouched, untouched, untouched, untouched}},
};

// The value of run pixel i in each format: 1-bit runs alternate 1 1 0 1 ...
constexpr std::uint8_t bit_run[] = {0xDB, 0x60};  // 1 1 0 1 1 0 1 1 0 1 1 0 ...
// Bit i is read most significant first: i = 3 gives (0xDB >> 4) & 1 = 1 and i = 8 gives (0x60 >>
// 7) & 1 = 0. The 8-bit and 32-bit values are never 0, so each landed pixel differs from the fill.
std::uint32_t run_value(std::int32_t bits, std::int32_t i) {
    switch (bits) {
    case 1:
        return (bit_run[i / 8] >> (7 - i % 8)) & 1u;
    case 8:
        return static_cast<std::uint32_t>(0x10 + i);
    default:
        return 0xA0B0C000u + static_cast<std::uint32_t>(i);
    }
}

void write_run(Raster_Buffer& page, std::int32_t bits, const Run_Case& c) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> words;
    // Nine entries cover the longest run in the table, "over both edges" with n = 9; the 1-bit
    // source, bit_run, holds 16 bits.
    for (std::int32_t i = 0; i < 9; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(run_value(8, i)));
        words.push_back(run_value(32, i));
    }
    switch (bits) {
    case 1:
        page.put_row1(c.x, c.y, c.n, bit_run);
        break;
    case 8:
        page.put_row8(c.x, c.y, c.n, bytes.data());
        break;
    default:
        page.put_row32(c.x, c.y, c.n, words.data());
        break;
    }
}

TEST_F(Page_Image, RunWritesAreCutAtThePageEdges) {
    for (const std::int32_t code : {Raster_Buffer::code_1_bit, Raster_Buffer::code_8_bit, Raster_Buffer::code_32_bit}) {
        // Run values are chosen by pixel size, so each format code is mapped to 1, 8 or 32 bits.
        const std::int32_t bits = code == Raster_Buffer::code_1_bit ? 1 : code == Raster_Buffer::code_8_bit ? 8 : 32;
        for (const Run_Case& c : run_cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << c.name);
            // Counters are zeroed for each case, so the refused-write count below covers this run
            // alone.
            atilctl::reset();
            Raster_Buffer page;
            page.allocate(page_width, page_height, code, data_type);
            write_run(page, bits, c);
            for (std::int32_t y = 0; y < page_height; ++y) {
                for (std::int32_t x = 0; x < page_width; ++x) {
                    // Rows other than the run's row must keep the fill in every column.
                    const std::int32_t from = y == c.y ? c.lands[static_cast<std::size_t>(x)] : untouched;
                    EXPECT_EQ(pixel(page, x, y), from == untouched ? 0u : run_value(bits, from)) << x << "," << y;
                }
            }
            // Nothing ever reached the imaging library outside the page.
            EXPECT_EQ(atilctl::refused_writes(), 0);
        }
    }
}

TEST_F(Page_Image, PixelWritesOutsideThePageAreDropped) {
    Raster_Buffer page;
    page.allocate(page_width, page_height, Raster_Buffer::code_8_bit, data_type);
    // Each point is one step outside a single edge: left, top, right and bottom.
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {page_width, 0}, {0, page_height}}) {
        page.put_pixel8(x, y, 1);
    }
    page.put_pixel8(page_width - 1, page_height - 1, 7);
    // Exactly one write reached the library and none was refused there, so the four outside writes
    // were dropped before any library call.
    EXPECT_EQ(atilctl::accepted_writes(), 1);
    EXPECT_EQ(atilctl::refused_writes(), 0);
    EXPECT_EQ(pixel(page, page_width - 1, page_height - 1), 7u);
    EXPECT_TRUE(page.contains(0, 0));
    EXPECT_FALSE(page.contains(page_width, 0));
}

// ------------------------------------------------------------ sizes

struct Size_Case {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t code;
};

TEST_F(Page_Image, SizesThatCannotBeAddressedAreRefusedBeforeAnythingIsAllocated) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // The largest case asks for max * max pixels of four bytes each.
    std::vector<Size_Case> cases = {
        {"no columns", 0, 10, Raster_Buffer::code_32_bit},
        {"no rows", 10, 0, Raster_Buffer::code_1_bit},
        {"negative width", -1, 10, Raster_Buffer::code_8_bit},
        {"negative height", 10, -7, Raster_Buffer::code_32_bit},
        {"beyond any address space", max, max, Raster_Buffer::code_32_bit},
        {"a code the page never uses", 10, 10, 2},
    };
    for (const Size_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Raster_Buffer page;
        // A valid page is allocated first, so each case also shows that a refused allocate frees
        // the page it replaces.
        page.allocate(4, 4, Raster_Buffer::code_8_bit, data_type);
        // Zeroed after the first allocate, so images_created counts only the refused call.
        atilctl::reset();
        page.allocate(c.width, c.height, c.code, data_type);
        EXPECT_FALSE(page.has_image());
        EXPECT_FALSE(page.image_valid());
        EXPECT_FALSE(page.has_write_context());
        // A refused allocate zeroes the size, unlike release, which keeps it.
        EXPECT_EQ(page.m_width, 0);
        EXPECT_EQ(page.m_height, 0);
        EXPECT_EQ(atilctl::images_created(), 0);
        EXPECT_EQ(atilctl::live_images(), 0);  // the previous page is gone
    }
    Raster_Buffer indexed;
    // The indexed form refuses a zero width in the same way.
    indexed.allocate_indexed(0, 5, test_palette());
    EXPECT_FALSE(indexed.has_image());
    EXPECT_EQ(atilctl::images_created(), 0);
}

// A 600 dpi A0 page in RGB is 2.2 GB, more than a 32-bit process can address
// at once; the imaging library holds it all the same, in both widths.
TEST_F(Page_Image, AnAZeroPageInRgbIsHeldInEveryWidth) {
    // 19866 x 28087 is 557,976,342 pixels; at four bytes each that is 2,231,905,368 bytes, the
    // figure checked in the next test.
    Raster_Buffer page;
    page.allocate(19866, 28087, Raster_Buffer::code_32_bit, data_type);
    EXPECT_TRUE(page.image_valid());
    EXPECT_TRUE(page.has_write_context());
    // Counters are zeroed so the single accepted write below is the corner pixel, the last one on
    // the page.
    atilctl::reset();
    page.put_pixel32(19865, 28086, 0x00123456u);
    EXPECT_EQ(atilctl::accepted_writes(), 1);
    EXPECT_EQ(atilctl::refused_writes(), 0);
}

TEST_F(Page_Image, ImageBytesAreComputedInSixtyFourBits) {
    // Rows are padded to whole bytes: 10 pixels at 1 bit need 2 bytes a row, times 3 rows gives 6,
    // not the 4 that 30 bits would round up to.
    EXPECT_EQ(Raster_Buffer::image_bytes(10, 3, 1), 6u);
    EXPECT_EQ(Raster_Buffer::image_bytes(10, 3, 8), 30u);
    EXPECT_EQ(Raster_Buffer::image_bytes(10, 3, 32), 120u);
    // More than a 32-bit process can address at once, in both widths.
    EXPECT_EQ(Raster_Buffer::image_bytes(19866, 28087, 32), 2231905368u);
    // 65535 x 32768 x 4 = 8,589,803,520, above 2^32 by more than 4 billion, so the product cannot
    // be formed in any 32-bit width.
    EXPECT_EQ(Raster_Buffer::image_bytes(65535, 32768, 32), 8589803520u);
    // A zero or negative side yields no size at all rather than 0.
    EXPECT_EQ(Raster_Buffer::image_bytes(0, 3, 8), std::nullopt);
    EXPECT_EQ(Raster_Buffer::image_bytes(3, -1, 8), std::nullopt);
}

// ------------------------------------------------------------ life cycle

TEST_F(Page_Image, ASecondAllocateFreesTheFirstImage) {
    Raster_Buffer page;
    page.allocate(4, 4, Raster_Buffer::code_32_bit, data_type);
    // The second allocate uses the indexed form, so freeing the old image does not depend on both
    // calls having the same format.
    page.allocate_indexed(5, 6, test_palette());
    EXPECT_EQ(atilctl::images_created(), 2);
    EXPECT_EQ(atilctl::live_images(), 1);
    EXPECT_EQ(atilctl::live_contexts(), 1);
    // The width of 5 shows the kept image is the second one.
    EXPECT_EQ(atilctl::facts(*page.m_image).width, 5);
}

TEST_F(Page_Image, ReleaseEmptiesThePageKeepsItsSizeAndMayBeRepeated) {
    Raster_Buffer page;
    // Release on a page that was never allocated must be harmless.
    page.release();
    page.allocate(7, 5, Raster_Buffer::code_1_bit, data_type);
    page.release();
    page.release();
    EXPECT_FALSE(page.has_image());
    EXPECT_FALSE(page.has_write_context());
    EXPECT_EQ(page.m_data_model, nullptr);
    // The size survives release, unlike a refused allocate, which zeroes it.
    EXPECT_EQ(page.m_width, 7);
    EXPECT_EQ(page.m_height, 5);
    EXPECT_EQ(atilctl::live_images(), 0);
    EXPECT_EQ(atilctl::live_contexts(), 0);

    // Writers, clear and the row source after the release do nothing.
    const std::uint8_t bits[] = {0xFF};
    page.put_row1(0, 0, 8, bits);
    page.put_pixel1(0, 0, 1);
    page.clear();
    EXPECT_EQ(page.row_source(), nullptr);
    // contains is false once the image is gone, even though the size is still set, so it depends
    // on the image as well as on the bounds.
    EXPECT_FALSE(page.contains(0, 0));
    // None of the calls above reached the library, whether accepted or refused.
    EXPECT_EQ(atilctl::accepted_writes() + atilctl::refused_writes(), 0);
}

TEST_F(Page_Image, DestroyingThePageReleasesIt) {
    {
        Raster_Buffer page;
        page.allocate(3, 3, Raster_Buffer::code_8_bit, data_type);
        // Exactly one image is alive while the page is in scope; leaving the scope runs its
        // destructor.
        EXPECT_EQ(atilctl::live_images(), 1);
    }
    EXPECT_EQ(atilctl::live_images(), 0);
    EXPECT_EQ(atilctl::live_contexts(), 0);
}

// ------------------------------------------------------------ library failures

struct Fault_Case {
    const char* name;
    atilctl::Fault fault;
    bool image_valid;
};

TEST_F(Page_Image, AnUnusableImageOrMissingContextIsLeftForTheCallerToSee) {
    // A missing context still leaves a valid image; the two image faults leave an image that
    // reports itself invalid.
    const Fault_Case cases[] = {
        {"invalid image", atilctl::Fault::invalid_image, false},
        {"no implementation", atilctl::Fault::missing_implementation, false},
        {"no write context", atilctl::Fault::null_context, true},
    };
    for (const Fault_Case& c : cases) {
        SCOPED_TRACE(c.name);
        atilctl::reset();
        atilctl::fail(c.fault);
        Raster_Buffer page;
        page.allocate(4, 4, Raster_Buffer::code_32_bit, data_type);
        // The image is kept even when it is unusable, so the caller can test image_valid itself.
        EXPECT_TRUE(page.has_image());
        EXPECT_EQ(page.image_valid(), c.image_valid);
        EXPECT_FALSE(page.has_write_context());
        EXPECT_EQ(page.m_data_model, nullptr);
        // With no write context, neither writer reaches the library.
        const std::uint32_t pixels[] = {1, 2};
        page.put_row32(0, 0, 2, pixels);
        page.put_pixel32(1, 1, 3);
        EXPECT_EQ(atilctl::accepted_writes() + atilctl::refused_writes(), 0);
        // Release must free the faulty image as well, or TearDown's check of live images fails.
        page.release();
        EXPECT_EQ(atilctl::live_images(), 0);
    }
}

TEST_F(Page_Image, AnImageThatCannotBeCreatedLeavesNothingAllocated) {
    atilctl::fail(atilctl::Fault::image_throws);
    Raster_Buffer page;
    // Both allocate forms let the library's bad_alloc pass to the caller.
    EXPECT_THROW(page.allocate_indexed(4, 4, test_palette()), std::bad_alloc);
    EXPECT_THROW(page.allocate(4, 4, Raster_Buffer::code_32_bit, data_type), std::bad_alloc);
    EXPECT_FALSE(page.has_image());
    EXPECT_EQ(page.m_data_model, nullptr);
    // No data model is left alive after the throw, and the buffer holds none.
    EXPECT_EQ(atilctl::live_data_models(), 0);
}

TEST_F(Page_Image, NoRowSourceFromTheLibraryGivesNone) {
    Raster_Buffer page;
    page.allocate(2, 2, Raster_Buffer::code_8_bit, data_type);
    // The fault is set after allocate, so only the row source request fails while the image stays.
    atilctl::fail(atilctl::Fault::null_row_source);
    EXPECT_EQ(page.row_source(), nullptr);
    EXPECT_TRUE(page.has_image());
}

// ------------------------------------------------------------ the device's page image

using Device_Page_Image = drivertest::Driver_Test;

TEST_F(Device_Page_Image, DestroyingTheDeviceReleasesItsPageImage) {
    // The driver fixture is not Page_Image, so counters are zeroed here before the live images are
    // counted.
    atilctl::reset();
    auto device = std::make_unique<RASTER_Driver>();
    device->m_page_image.allocate(8, 8, Raster_Buffer::code_32_bit, data_type);
    EXPECT_EQ(atilctl::live_images(), 1);
    // Destroying the driver must release the page image it owns.
    device.reset();
    EXPECT_EQ(atilctl::live_images(), 0);
    EXPECT_EQ(atilctl::live_contexts(), 0);
}

}  // namespace
