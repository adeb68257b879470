// Row sources: the rows of an image region in the image's own row format, top
// down; regions outside the image; a source that runs out early; the missing
// source; buffers shorter than a row.
#include <algorithm>
#include <vector>

#include "atil_test_fixture.h"

namespace {

using atiltest::make_image;
using atiltest::write_context;
using Row_Source = atiltest::Atil_Test;

using Bytes = std::vector<std::uint8_t>;

// Asks for a row source over the whole image from its top-left corner and takes ownership of the
// returned pointer, which may be null.
std::unique_ptr<Atil::RowProviderInterface> whole(const Atil::Image& image) {
    return std::unique_ptr<Atil::RowProviderInterface>(image.read(image.size(), Atil::Offset(0, 0)));
}

// Reads one row into a fresh buffer of buffer_size bytes and returns the whole buffer, including
// any bytes the source did not write.
Bytes next_row(Atil::RowProviderInterface& rows, std::size_t buffer_size) {
    Atil::DataBuffer buffer(buffer_size);
    rows.getNextRow(buffer);
    return Bytes(buffer.dataPtr(), buffer.dataPtr() + buffer.bufferSize());
}

// Eleven 1-bit pixels pack into 2 bytes with the most significant bit first. Column 0 sets 0x80 of
// byte 0, and column 10 sets 0x20 of byte 1 (10 = 8 + 2). 32-bit pixels come out low byte first,
// so 0x04030201 at column 1 gives bytes 1, 2, 3, 4 at offsets 4 to 7.
TEST_F(Row_Source, HandsOutTheRowsTopDownInTheImagesFormat) {
    const auto bitonal = make_image(11, 2, 1);
    const auto indexed = make_image(3, 2, 8);
    const auto rgb = make_image(2, 2, 32);
    write_context(*bitonal)->put1(0, 1, 1);
    write_context(*bitonal)->put1(10, 1, 1);
    write_context(*indexed)->put8(2, 0, 0x42);
    write_context(*rgb)->put32(1, 1, 0x04030201u);

    const auto bitonal_rows = whole(*bitonal);
    ASSERT_NE(bitonal_rows, nullptr);
    EXPECT_EQ(bitonal_rows->columns(), 11);
    EXPECT_EQ(bitonal_rows->rows(), 2);
    EXPECT_EQ(next_row(*bitonal_rows, 2), (Bytes{0x00, 0x00}));
    EXPECT_EQ(bitonal_rows->rowsRemaining(), 1);
    EXPECT_EQ(next_row(*bitonal_rows, 2), (Bytes{0x80, 0x20}));
    EXPECT_EQ(bitonal_rows->rowsRemaining(), 0);

    const auto indexed_rows = whole(*indexed);
    EXPECT_EQ(next_row(*indexed_rows, 3), (Bytes{0, 0, 0x42}));
    EXPECT_EQ(next_row(*indexed_rows, 3), (Bytes{0, 0, 0}));

    const auto rgb_rows = whole(*rgb);
    EXPECT_EQ(next_row(*rgb_rows, 8), Bytes(8, 0));
    EXPECT_EQ(next_row(*rgb_rows, 8), (Bytes{0, 0, 0, 0, 1, 2, 3, 4}));
    // All three sources are still held here, so all three count as live.
    EXPECT_EQ(atilctl::live_row_sources(), 3);
}

// Region column 0 is image column 3, and region column 8 is image column 11. The region's 9 bits
// therefore give 0x80 in each of its two bytes.
TEST_F(Row_Source, ARegionStartsAtItsOffset) {
    const auto image = make_image(12, 3, 1);
    write_context(*image)->put1(3, 2, 1);
    write_context(*image)->put1(11, 2, 1);
    const std::unique_ptr<Atil::RowProviderInterface> rows(image->read(Atil::Size(9, 1), Atil::Offset(3, 2)));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(next_row(*rows, 2), (Bytes{0x80, 0x80}));
}

struct Region_Case {
    const char* name;
    Atil::Size size;
    Atil::Offset offset;
};

// A region that crosses an edge of the 4 by 3 image, starts at a negative offset, or has no
// columns gives null rather than a clipped source.
TEST_F(Row_Source, RegionsNotInsideTheImageHaveNoRowSource) {
    const Region_Case cases[] = {
        {"wider", {5, 1}, {0, 0}},     {"taller", {1, 4}, {0, 0}},       {"left of it", {2, 1}, {-1, 0}},
        {"above it", {1, 1}, {0, -1}}, {"past the end", {2, 1}, {3, 0}}, {"empty", {0, 1}, {0, 0}},
    };
    const auto image = make_image(4, 3, 8);
    for (const Region_Case& c : cases) {
        EXPECT_EQ(image->read(c.size, c.offset), nullptr) << c.name;
    }
}

// limit_rows(2) caps each new source at two rows, while rows() still reports the full 5. A further
// read gives zeros rather than the fill 7, and limit_rows(-1) lifts the cap.
TEST_F(Row_Source, ALimitedSourceRunsOutEarlyAndThenWritesNothing) {
    const auto image = make_image(2, 5, 8, 7);
    atilctl::limit_rows(2);
    const auto rows = whole(*image);
    EXPECT_EQ(rows->rows(), 5);
    EXPECT_EQ(rows->rowsRemaining(), 2);
    next_row(*rows, 2);
    next_row(*rows, 2);
    EXPECT_EQ(rows->rowsRemaining(), 0);
    EXPECT_EQ(next_row(*rows, 2), Bytes(2, 0));
    atilctl::limit_rows(-1);
    EXPECT_EQ(whole(*image)->rowsRemaining(), 5);
}

TEST_F(Row_Source, TheNullRowSourceFaultGivesNone) {
    const auto image = make_image(2, 2, 32);
    // Armed for one occurrence, the fault nulls only the first request.
    atilctl::fail(atilctl::Fault::null_row_source, 1);
    EXPECT_EQ(whole(*image), nullptr);
    EXPECT_NE(whole(*image), nullptr);
}

// Eleven set bits fill byte 0 and the top three bits of byte 1 (0xE0). With column 10 cleared in
// row 1, that byte is 0xC0. The five spare low bits come back clear although the buffer held 0xFF.
TEST_F(Row_Source, OneBitRowsEndWithClearBitsWhateverTheBufferHeld) {
    const auto image = make_image(11, 2, 1, 1);
    write_context(*image)->put1(10, 1, 0);
    const auto rows = whole(*image);
    Atil::DataBuffer buffer(3);
    for (const Bytes& expected : {Bytes{0xFF, 0xE0, 0xAA}, Bytes{0xFF, 0xC0, 0xAA}}) {
        std::fill(buffer.dataPtr(), buffer.dataPtr() + 2, 0xFF);
        buffer.dataPtr()[2] = 0xAA;  // past the row: not written
        rows->getNextRow(buffer);
        EXPECT_EQ(Bytes(buffer.dataPtr(), buffer.dataPtr() + 3), expected);
    }
}

// A 6-byte buffer takes one and a half 32-bit pixels, and a 1-byte buffer takes the first 8 of the
// 20 set bits.
TEST_F(Row_Source, ABufferShorterThanTheRowGetsWhatFits) {
    const auto image = make_image(3, 1, 32, 0x44332211u);
    EXPECT_EQ(next_row(*whole(*image), 6), (Bytes{0x11, 0x22, 0x33, 0x44, 0x11, 0x22}));
    const auto bitonal = make_image(20, 1, 1, 1);
    EXPECT_EQ(next_row(*whole(*bitonal), 1), (Bytes{0xFF}));
}

}  // namespace
