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
constexpr std::uint8_t untouched = 0xEE;

class Row_Reader : public drivertest::Driver_Test {
protected:
    void SetUp() override {
        Driver_Test::SetUp();
        atilctl::reset();
        std::copy(std::begin(g_palette_rgb), std::end(g_palette_rgb), std::begin(m_saved_palette));
    }
    void TearDown() override {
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
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * 4, untouched);
        EXPECT_TRUE(reader.read_row(bits, grey, count, bytes.data()));
        std::vector<Pixel> pixels;
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        }
        return pixels;
    }

    Raster_Buffer image;

private:
    Output_Color m_saved_palette[output_color_count] = {};
};

// A 32-bit page pixel of the stored bytes red, green, blue, fourth.
std::uint32_t stored(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t fourth = 0) {
    return red | (green << 8) | (blue << 16) | (static_cast<std::uint32_t>(fourth) << 24);
}

TEST_F(Row_Reader, BitsPerPixelFollowTheColourSystem) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 8}, {1, 24}, {2, 1}, {3, 24}, {-1, 24}};
    for (const auto& [color_system, bits] : cases) {
        EXPECT_EQ(Raster_Row_Reader::bits_per_pixel(color_system), bits) << "colour system " << color_system;
    }
}

struct Rgb_Case {
    std::uint32_t stored;
    std::int32_t grey;
    Pixel engine;
};

TEST_F(Row_Reader, RgbPixelsUndoTheBlackWhiteExchangeAndTurnGrey) {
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
    image.allocate(1, static_cast<std::int32_t>(std::size(cases)), Raster_Buffer::code_32_bit, data_type);
    for (std::int32_t y = 0; y < static_cast<std::int32_t>(std::size(cases)); ++y) {
        image.put_pixel32(0, y, cases[y].stored);
    }
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    for (const Rgb_Case& c : cases) {
        EXPECT_EQ(read(*reader, 24, c.grey, 1)[0], c.engine) << std::hex << "stored " << c.stored << " grey " << c.grey;
    }
}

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
    image.allocate(10, 2, Raster_Buffer::code_1_bit, data_type);
    const std::uint8_t first[] = {0x80, 0x00};
    const std::uint8_t second[] = {0x01, 0x40};
    image.put_row1(0, 0, 10, first);
    image.put_row1(0, 1, 10, second);
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    constexpr Pixel black{0, 0, 0, 0};
    constexpr Pixel white{255, 255, 255, 0};
    EXPECT_EQ(read(*reader, 1, 0, 8), (std::vector<Pixel>{black, white, white, white, white, white, white, white}));
    EXPECT_EQ(read(*reader, 1, 0, 10),
              (std::vector<Pixel>{white, white, white, white, white, white, white, black, white, black}));
}

TEST_F(Row_Reader, TheImageEndsAfterItsLastRow) {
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
    image.allocate(2, 1, Raster_Buffer::code_32_bit, data_type);
    image.put_pixel32(1, 0, stored(255, 255, 255));
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(read(*reader, 24, 0, 4),
              (std::vector<Pixel>{{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}}));
}

TEST_F(Row_Reader, AnotherBitsPerPixelLeavesTheDestinationAlone) {
    image.allocate(2, 1, Raster_Buffer::code_32_bit, data_type);
    const auto reader = Raster_Row_Reader::over(image.row_source());
    ASSERT_NE(reader, nullptr);
    const Pixel same{untouched, untouched, untouched, untouched};
    EXPECT_EQ(read(*reader, 16, 0, 2), (std::vector<Pixel>{same, same}));
}

TEST_F(Row_Reader, NoRowSourceGivesNoReader) {
    EXPECT_EQ(Raster_Row_Reader::over(nullptr), nullptr);
    image.allocate(2, 1, Raster_Buffer::code_32_bit, data_type);
    atilctl::fail(atilctl::Fault::null_row_source);
    EXPECT_EQ(Raster_Row_Reader::over(image.row_source()), nullptr);
}

}  // namespace
