// Reading the page image back for the engine: the pixel conversions of the
// three pixel formats, grey output, the end of the image and rows narrower
// than the band.
#include <atil_control.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "configuration/palette.h"
#include "driver_test_environment.h"
#include "output/row_reader.h"
#include "page/raster_buffer.h"

namespace {

using Pixel = std::array<std::uint8_t, 4>;
constexpr std::int32_t data_type = 3;
// Passed as the data-type argument of every allocate call in this file; these tests do not depend
// on its value.
constexpr std::uint8_t untouched = 0xEE;

// Tests may overwrite entries of the global output colour table g_palette_rgb. SetUp saves that
// table and TearDown puts it back, so later tests see it unchanged. TearDown then checks that
// every row source, data buffer and image the test made is gone.
class Row_Reader : public drivertest::Driver_Test {
protected:
    void SetUp() override {
        Driver_Test::SetUp();
        // Clears the control layer's fault and live-object counts left by earlier tests, so the
        // TearDown checks count only this test's objects.
        atilctl::reset();
        std::copy(std::begin(g_palette_rgb), std::end(g_palette_rgb), std::begin(m_saved_palette));
    }
    void TearDown() override {
        // The image is released before the live counts are checked, otherwise its image would
        // still count as live; readers are locals of the test body and are gone by now.
        image.release();
        std::copy(std::begin(m_saved_palette), std::end(m_saved_palette), std::begin(g_palette_rgb));
        EXPECT_EQ(atilctl::live_row_sources(), 0);
        EXPECT_EQ(atilctl::live_data_buffers(), 0);
        EXPECT_EQ(atilctl::live_images(), 0);
        Driver_Test::TearDown();
    }

public:
    // Reads the next row of the image into `count` engine pixels.
    std::vector<Pixel> read(Raster_Row_Reader& reader, std::int32_t bits, std::int32_t grey, std::int32_t count) {
        // Four bytes per engine pixel, all preset to untouched, so any byte the reader does not
        // write keeps that value.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4, untouched);
        // read_row returns false once the image has no more rows, so a test that reads past its
        // last row fails here.
        EXPECT_TRUE(reader.read_row(bits, grey, count, bytes.data()));
        std::vector<Pixel> pixels;
        // Groups the bytes four at a time so that comparisons and failure messages show whole
        // pixels rather than loose bytes.
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        }
        return pixels;
    }

    Raster_Buffer image;

private:
    // Zeroed here and filled by SetUp before any test changes the table.
    Output_Color m_saved_palette[output_color_count] = {};
};

// A 32-bit page pixel of the stored bytes red, green, blue, fourth.
std::uint32_t stored(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t fourth = 0) {
    // Red goes in the lowest byte: stored(200, 100, 50) is 0x003264C8. fourth is widened before
    // the shift because a promoted int shifted left by 24 cannot hold values of 0x80 and above.
    return red | (green << 8) | (blue << 16) | (static_cast<std::uint32_t>(fourth) << 24);
}

// The test expects 24 bits per pixel both for colour system 3 and for the unlisted value -1.
TEST_F(Row_Reader, BitsPerPixelFollowTheColourSystem) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 8}, {1, 24}, {2, 1}, {3, 24}, {-1, 24}};
    for (const auto& [color_system, bits] : cases) {
        EXPECT_EQ(Raster_Row_Reader::bits_per_pixel(color_system), bits) << "colour system " << color_system;
    }
}

// One image row: the stored pixel, the grey flag passed to read_row and the engine pixel expected
// back.
struct Rgb_Case {
    std::uint32_t stored;
    std::int32_t grey;
    Pixel engine;
};

TEST_F(Row_Reader, RgbPixelsUndoTheBlackWhiteExchangeAndTurnGrey) {
    // With grey on, (200, 100, 50) gives (6000 + 5900 + 550) / 100 = 124, and (0, 0, 1) gives 11 /
    // 100 = 0 after truncation. (90, 90, 90) keeps its value because equal colours are not made
    // grey, and its fourth byte 0x7F does not reach the engine pixel.
    const Rgb_Case cases[] = {
        {stored(200, 100, 50), 1, {124, 124, 124, 0}},
        {stored(200, 100, 50), 0, {200, 100, 50, 0}},
        {stored(0, 0, 0), 0, {255, 255, 255, 0}},  // white on paper
        {stored(0, 0, 0), 1, {255, 255, 255, 0}},
        {stored(255, 255, 255), 1, {0, 0, 0, 0}},  // black on paper
        {stored(0, 0, 1), 0, {0, 0, 1, 0}},
        {stored(0, 0, 1), 1, {0, 0, 0, 0}},
        {stored(90, 90, 90, 0x7F), 1, {90, 90, 90, 0}},
        {stored(255, 255, 254), 0, {255, 255, 254, 0}},
        {stored(255, 255, 254), 1, {254, 254, 254, 0}},  // (7650 + 15045 + 2794) / 100
    };
    // One pixel wide and one row per case, so each read_row call returns the next case in order.
    image.allocate(1, static_cast<std::int32_t>(std::size(cases)), Raster_Buffer::code_32_bit, data_type);
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(std::size(cases)); ++y) {
        image.put_pixel32(0, y, cases[y].stored);
    }
    // The reader is made after every pixel has been put, and it hands rows back from the top,
    // matching the order of the loop below.
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    for (const Rgb_Case& c : cases) {
        EXPECT_EQ(read(*reader, 24, c.grey, 1)[0], c.engine) << std::hex << "stored " << c.stored << " grey " << c.grey;
    }
}

// The buffer's own colours are all zero, so each expected colour can only come from g_palette_rgb.
// Pixel 0 is never put and is expected to read as index 0.
TEST_F(Row_Reader, IndexPixelsTakeTheOutputColourTable) {
    g_palette_rgb[0] = Output_Color{255, 255, 255};
    g_palette_rgb[5] = Output_Color{10, 20, 30};
    g_palette_rgb[255] = Output_Color{1, 2, 3};
    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> colors{};
    image.allocate_indexed(3, 1, colors);
    image.put_pixel8(1, 0, 5);
    image.put_pixel8(2, 0, 255);
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(read(*reader, 8, 1, 3), (std::vector<Pixel>{{255, 255, 255, 0}, {10, 20, 30, 0}, {1, 2, 3, 0}}));
}

TEST_F(Row_Reader, OneBitPixelsAreTakenMostSignificantBitFirst) {
    // Ten pixels per row take two bytes of bits.
    image.allocate(10, 2, Raster_Buffer::code_1_bit, data_type);
    const std::uint8_t first[] = {0x80, 0x00};
    const std::uint8_t second[] = {0x01, 0x40};
    // Row 0 sets only the top bit of its first byte (pixel 0). Row 1 sets the low bit of byte 0
    // (pixel 7) and bit 0x40 of byte 1 (pixel 9).
    image.put_row1(0, 0, 10, first);
    image.put_row1(0, 1, 10, second);
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    constexpr Pixel black{0, 0, 0, 0};
    constexpr Pixel white{255, 255, 255, 0};
    // Only 8 of the 10 pixels are read here, yet the next call still gets row 1: each read_row
    // call moves on one row whatever its count.
    EXPECT_EQ(read(*reader, 1, 0, 8), (std::vector<Pixel>{black, white, white, white, white, white, white, white}));
    EXPECT_EQ(read(*reader, 1, 0, 10),
              (std::vector<Pixel>{white, white, white, white, white, white, white, black, white, black}));
}

TEST_F(Row_Reader, TheImageEndsAfterItsLastRow) {
    // Three rows, so exactly three reads succeed and the fourth returns false.
    image.allocate(2, 3, Raster_Buffer::code_32_bit, data_type);
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    std::vector<std::uint8_t> row(8, untouched);
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(reader->read_row(24, 0, 2, row.data())) << "row " << y;
    }
    EXPECT_FALSE(reader->read_row(24, 0, 2, row.data()));
}

TEST_F(Row_Reader, PixelsBeyondTheImagesRowAreWhite) {
    // Pixel 0 is left as stored 0 (white) and pixel 1 is stored white (black). A count of 4 asks
    // for two pixels beyond the two-pixel row, and the test expects white for them.
    image.allocate(2, 1, Raster_Buffer::code_32_bit, data_type);
    image.put_pixel32(1, 0, stored(255, 255, 255));
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(read(*reader, 24, 0, 4),
              (std::vector<Pixel>{{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}}));
}

// 16 is not one of the 24, 8 or 1 bits the other tests use. read_row still returns true, because
// the helper expects that, but writes nothing.
TEST_F(Row_Reader, AnotherBitsPerPixelLeavesTheDestinationAlone) {
    image.allocate(2, 1, Raster_Buffer::code_32_bit, data_type);
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    const Pixel same{untouched, untouched, untouched, untouched};
    EXPECT_EQ(read(*reader, 16, 0, 2), (std::vector<Pixel>{same, same}));
}

// Both a null row source and the injected null_row_source fault must make over return nullptr
// rather than a reader.
TEST_F(Row_Reader, NoRowSourceGivesNoReader) {
    EXPECT_EQ(Raster_Row_Reader::over(nullptr), nullptr);
    image.allocate(2, 1, Raster_Buffer::code_32_bit, data_type);
    atilctl::fail(atilctl::Fault::null_row_source);
    EXPECT_EQ(Raster_Row_Reader::over(image.row_source()), nullptr);
}

// ------------------------------------------------------------ whole rows

// The engine pixel of a stored RGB-32 pixel worked out the plain way: pure
// black and pure white exchanged back, then, when grey is asked and the three
// colours differ, the grey level (30 red + 59 green + 11 blue) / 100.
Pixel plain_rgb(std::uint32_t stored_pixel, std::int32_t grey) {
    // Only the low three bytes are taken, so the fourth stored byte never reaches the engine
    // pixel.
    std::uint32_t red = stored_pixel & 0xFFu;
    std::uint32_t green = (stored_pixel >> 8) & 0xFFu;
    std::uint32_t blue = (stored_pixel >> 16) & 0xFFu;
    // Only exact black and exact white are exchanged; (0, 0, 1) and (255, 255, 254) pass through
    // unchanged.
    if (red == 0 && green == 0 && blue == 0) {
        red = green = blue = 255;
    } else if (red == 255 && green == 255 && blue == 255) {
        red = green = blue = 0;
    }
    // Equal colours skip the formula. The weights sum to 100, so unequal ones give their weighted
    // mean truncated: (255, 255, 254) gives 25489 / 100 = 254.
    if (grey != 0 && !(red == green && green == blue)) {
        red = green = blue = (30 * red + 59 * green + 11 * blue) / 100;
    }
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), 0};
}

// Rows of paper (stored 0) with one ink pixel at every place, for widths
// that end anywhere in the reader's groups of four paper pixels; the inks
// include stored white (black on paper), paper with a fourth byte, and
// colours one step from pure black and pure white.
TEST_F(Row_Reader, RgbRowsOfEveryWidthMatchThePlainConversion) {
    const std::uint32_t inks[] = {stored(255, 255, 255), stored(200, 100, 50), stored(0, 0, 0, 0x7F),
                                  stored(0, 0, 1),       stored(1, 0, 0),      stored(255, 255, 254, 9),
                                  stored(90, 90, 90)};
    // Widths 1 to 13 end at every place in a group of four, and 31, 32 and 33 sit around a
    // multiple of 32.
    for (const std::int32_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 31, 32, 33}) {
        // Row 0 is all paper; then there is one row for each place and ink pair, and a last row of
        // all stored white. Width 3 gives 1 + 3 × 7 + 1 = 23 rows.
        std::vector<std::vector<std::uint32_t>> rows{std::vector<std::uint32_t>(static_cast<std::size_t>(width), 0)};
        for (std::int32_t place = 0; place < width; ++place) {
            for (const std::uint32_t ink : inks) {
                rows.emplace_back(static_cast<std::size_t>(width), 0);
                rows.back()[static_cast<std::size_t>(place)] = ink;
            }
        }
        rows.emplace_back(static_cast<std::size_t>(width), stored(255, 255, 255));
        const auto height = static_cast<std::int32_t>(rows.size());
        image.allocate(width, height, Raster_Buffer::code_32_bit, data_type);
        for (std::int32_t y = 0; y < height; ++y) {
            image.put_row32(0, y, width, rows[static_cast<std::size_t>(y)].data());
        }
        // A new reader is made for each grey setting because a reader moves forward through the
        // rows; the second reader starts again at row 0.
        for (const std::int32_t grey : {0, 1}) {
            const auto reader = Raster_Row_Reader::over(image.row_source());
            ASSERT_NE(reader, nullptr);
            for (const std::vector<std::uint32_t>& row : rows) {
                std::vector<Pixel> expected;
                for (const std::uint32_t pixel : row) {
                    expected.push_back(plain_rgb(pixel, grey));
                }
                // ASSERT stops at the first row that differs instead of reporting every later row.
                ASSERT_EQ(read(*reader, 24, grey, width), expected) << "width " << width << ", grey " << grey;
            }
        }
        // Released so that the next width's allocate starts from an empty buffer.
        image.release();
    }
}

// Fewer pixels than the image's row: only they are written.
TEST_F(Row_Reader, ShorterRowsLeaveTheRestOfTheDestinationAlone) {
    // Each of the three formats gets an 11-pixel image read with a count of 6. Index 0 is made
    // white, so all three formats read their unwritten pixels as white.
    for (const std::int32_t bits : {24, 8, 1}) {
        SCOPED_TRACE(bits);
        if (bits == 24) {
            image.allocate(11, 1, Raster_Buffer::code_32_bit, data_type);
        } else if (bits == 8) {
            g_palette_rgb[0] = Output_Color{255, 255, 255};
            std::array<Atil::RgbColor, Raster_Buffer::palette_entries> colors{};
            image.allocate_indexed(11, 1, colors);
        } else {
            image.allocate(11, 1, Raster_Buffer::code_1_bit, data_type);
        }
        const auto reader = Raster_Row_Reader::over(image.row_source());
        ASSERT_NE(reader, nullptr);
        std::vector<std::uint8_t> bytes(11 * 4, untouched);
        ASSERT_TRUE(reader->read_row(bits, 0, 6, bytes.data()));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Bytes 0 to 23 are six white pixels (255, 255, 255, 0): byte 23 is a fourth byte, so
            // 0, while bytes from 24 on keep the fill value.
            const std::uint8_t expected = i >= 6 * 4 ? untouched : i % 4 == 3 ? 0 : 255;
            ASSERT_EQ(bytes[i], expected) << "byte " << i;
        }
        image.release();
    }
}

// Every index of rows of several widths, with colours of the output colour
// table outside 0..255 taken to the nearest end.
TEST_F(Row_Reader, IndexRowsOfEveryWidthTakeEachIndexsColour) {
    // Index i gets (i, 255 - i, (i × 37) mod 256); index 3, for example, gets (3, 252, 111).
    for (std::int32_t i = 0; i < output_color_count; ++i) {
        g_palette_rgb[i] = Output_Color{i, 255 - i, (i * 37) % 256};
    }
    // Out-of-range channels are expected at the nearer end: -1 and -300 give 0, and 256 and 1000
    // give 255.
    g_palette_rgb[250] = Output_Color{-1, 256, 1000};
    g_palette_rgb[251] = Output_Color{-300, 0, 255};
    // Builds the expected pixel in the same way, with the two clamped entries written out by hand.
    const auto plain_index = [](std::uint8_t index) -> Pixel {
        if (index == 250) {
            return {0, 255, 255, 0};
        }
        if (index == 251) {
            return {0, 0, 255, 0};
        }
        return {index, static_cast<std::uint8_t>(255 - index), static_cast<std::uint8_t>((index * 37) % 256), 0};
    };
    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> colors{};
    for (const std::int32_t width : {1, 2, 3, 7, 255, 256, 257}) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
        std::vector<Pixel> expected;
        for (std::int32_t x = 0; x < width; ++x) {
            // Indices start at 250 and wrap as bytes: width 7 holds 250 to 255 and then 0, and
            // width 257 reaches every index, ending on 250 again.
            row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(250 + x);
            expected.push_back(plain_index(row[static_cast<std::size_t>(x)]));
        }
        // The buffer's own colours stay zero, so each expected colour can only come from
        // g_palette_rgb.
        image.allocate_indexed(width, 1, colors);
        image.put_row8(0, 0, width, row.data());
        const auto reader = Raster_Row_Reader::over(image.row_source());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(read(*reader, 8, 0, width), expected) << "width " << width;
        image.release();
    }
}

// The output colour table belongs to the page being sent: a reader made for
// the next page reads that page's table.
TEST_F(Row_Reader, EachReaderTakesTheOutputColourTableOfItsPage) {
    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> colors{};
    image.allocate_indexed(1, 1, colors);
    image.put_pixel8(0, 0, 5);
    g_palette_rgb[5] = Output_Color{10, 20, 30};
    // The first reader is made and read while entry 5 holds (10, 20, 30); the table is changed
    // only after that.
    const auto first = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(read(*first, 8, 0, 1)[0], (Pixel{10, 20, 30, 0}));
    g_palette_rgb[5] = Output_Color{40, 50, 60};
    const auto next = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(read(*next, 8, 0, 1)[0], (Pixel{40, 50, 60, 0}));
}

// 1-bit rows of widths that end anywhere in a byte, of bytes 0x00, 0xFF and
// mixed ones: a set bit, most significant first, is black.
TEST_F(Row_Reader, OneBitRowsOfEveryWidthMatchTheirBits) {
    // A fixed seed and a fixed step give the same row bytes on every run; unsigned arithmetic
    // wraps modulo 2^32.
    std::uint32_t state = 11;
    for (const std::int32_t width : {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65}) {
        // Rounded up to whole bytes: width 9 needs 2 bytes, width 65 needs 9.
        const std::size_t bytes = static_cast<std::size_t>(width + 7) / 8;
        std::vector<std::vector<std::uint8_t>> rows{std::vector<std::uint8_t>(bytes, 0x00),
                                                    std::vector<std::uint8_t>(bytes, 0xFF)};
        for (int k = 0; k < 6; ++k) {
            rows.emplace_back(bytes);
            for (std::uint8_t& byte : rows.back()) {
                state = state * 1103515245u + 12345u;
                // Bits 16 to 23 of the state become the row byte.
                byte = static_cast<std::uint8_t>(state >> 16);
            }
        }
        const auto height = static_cast<std::int32_t>(rows.size());
        image.allocate(width, height, Raster_Buffer::code_1_bit, data_type);
        for (std::int32_t y = 0; y < height; ++y) {
            image.put_row1(0, y, width, rows[static_cast<std::size_t>(y)].data());
        }
        const auto reader = Raster_Row_Reader::over(image.row_source());
        ASSERT_NE(reader, nullptr);
        for (const std::vector<std::uint8_t>& row : rows) {
            std::vector<Pixel> expected;
            for (std::int32_t x = 0; x < width; ++x) {
                // Pixel x is bit 0x80 >> (x % 8) of byte x / 8; x = 9 tests mask 0x40 of byte 1.
                // Unused bits in the last byte are random but never looked at.
                const bool ink = (row[static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
                expected.push_back(ink ? Pixel{0, 0, 0, 0} : Pixel{255, 255, 255, 0});
            }
            ASSERT_EQ(read(*reader, 1, 0, width), expected) << "width " << width;
        }
        image.release();
    }
}

}  // namespace
