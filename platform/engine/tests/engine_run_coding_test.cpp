// The run coding as the engine writes it, against groups written out by hand
// and against a plain pixel-by-pixel coder: runs that end on every byte of a
// 16-byte window, the group limits (128 literals, 129 repeats), runs at the
// end of the pixels, and the choice between run-coded and raw band pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_stream.h"
#include "stream_writer.h"

namespace {

using namespace engine_stream;
using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 4>;

constexpr Pixel white{255, 255, 255, 0};
constexpr Pixel black{0, 0, 0, 0};
constexpr Pixel red{255, 0, 0, 0};

Bytes pixels_of(std::initializer_list<Pixel> pixels) {
    Bytes bytes;
    for (const Pixel& p : pixels) {
        bytes.insert(bytes.end(), p.begin(), p.end());
    }
    return bytes;
}

Bytes times(std::size_t count, const Pixel& p) {
    Bytes bytes;
    for (std::size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), p.begin(), p.end());
    }
    return bytes;
}

// `count` pixels of which no two neighbours are equal: grey levels from
// `first` up by one.
Bytes all_different(std::size_t count, std::uint8_t first = 10) {
    Bytes bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint8_t>(first + i);
        bytes.insert(bytes.end(), {v, v, v, 0});
    }
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A repeat group: control count + 126, then the pixel.
Bytes repeat(std::size_t count, const Pixel& p) {
    return joined({Bytes{static_cast<std::uint8_t>(count + 126)}, Bytes(p.begin(), p.end())});
}

// A literal group: control count - 1, then the pixels.
Bytes literal(const Bytes& pixels) { return joined({Bytes{static_cast<std::uint8_t>(pixels.size() / 4 - 1)}, pixels}); }

// The coding as STREAM.md states it, pixel by pixel: at each pixel, a run of
// two or more equal pixels (at most 129) is one repeat; otherwise literals
// are gathered (at most 128) up to the next pixel that starts such a run.
Bytes plain_coding(const Bytes& pixels) {
    const std::size_t count = pixels.size() / 4;
    const auto same = [&](std::size_t a, std::size_t b) { return std::memcmp(&pixels[4 * a], &pixels[4 * b], 4) == 0; };
    const auto starts_run = [&](std::size_t j) { return j + 1 < count && same(j, j + 1); };
    Bytes out;
    std::size_t i = 0;
    while (i < count) {
        if (starts_run(i)) {
            std::size_t run = 1;
            while (i + run < count && run < 129 && same(i, i + run)) {
                ++run;
            }
            out.push_back(static_cast<std::uint8_t>(run + 126));
            out.insert(out.end(), &pixels[4 * i], &pixels[4 * i] + 4);
            i += run;
            continue;
        }
        std::size_t literals = 1;
        while (i + literals < count && literals < 128 && !starts_run(i + literals)) {
            ++literals;
        }
        out.push_back(static_cast<std::uint8_t>(literals - 1));
        out.insert(out.end(), &pixels[4 * i], &pixels[4 * (i + literals)]);
        i += literals;
    }
    return out;
}

struct Coding_Case {
    std::string name;
    Bytes pixels;
    Bytes coded;
};

TEST(Run_Coding_Groups, AreWrittenAsDocumented) {
    const Pixel tinted{255, 255, 255, 1};  // white but for the fourth byte
    const std::vector<Coding_Case> cases{
        {"one pixel", times(1, white), literal(times(1, white))},
        {"two equal", times(2, white), repeat(2, white)},
        {"127 equal", times(127, white), repeat(127, white)},
        {"128 equal", times(128, white), repeat(128, white)},
        {"129 equal", times(129, white), repeat(129, white)},
        {"130 equal: the last one alone", times(130, white), joined({repeat(129, white), literal(times(1, white))})},
        {"131 equal", times(131, white), joined({repeat(129, white), repeat(2, white)})},
        {"258 equal", times(258, white), joined({repeat(129, white), repeat(129, white)})},
        {"259 equal", times(259, white), joined({repeat(129, white), repeat(129, white), literal(times(1, white))})},
        {"run at the end", pixels_of({red, black, white, white}),
         joined({literal(pixels_of({red, black})), repeat(2, white)})},
        {"literal before a run", pixels_of({red, white, white, white}),
         joined({literal(pixels_of({red})), repeat(3, white)})},
        {"one pixel between runs", pixels_of({white, white, red, black, black}),
         joined({repeat(2, white), literal(pixels_of({red})), repeat(2, black)})},
        {"130 equal then another", joined({times(130, white), pixels_of({red})}),
         joined({repeat(129, white), literal(pixels_of({white, red}))})},
        {"127 different", all_different(127), literal(all_different(127))},
        {"128 different", all_different(128), literal(all_different(128))},
        {"129 different", all_different(129),
         joined({literal(all_different(128)), literal(all_different(1, static_cast<std::uint8_t>(10 + 128)))})},
        {"differing in the fourth byte only", pixels_of({white, tinted, tinted}),
         joined({literal(pixels_of({white})), repeat(2, tinted)})},
        {"alternating", pixels_of({white, black, white, black}), literal(pixels_of({white, black, white, black}))},
    };
    for (const Coding_Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode_runs(c.pixels), c.coded);
        EXPECT_EQ(plain_coding(c.pixels), c.coded) << "the plain coder of this test disagrees";
    }
}

// A run of `length` white pixels after `offset` black ones, ended by a pixel
// that differs from white in one byte only: the run ends on every pixel of
// the coder's 16-byte window, and every byte of a pixel is compared.
TEST(Run_Coding_Groups, RunsEndWhereTheirPixelsStopMatching) {
    for (std::size_t offset = 0; offset < 4; ++offset) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (std::size_t byte = 0; byte < 4; ++byte) {
                Pixel end = white;
                end[byte] ^= 0x01;
                const Bytes pixels = joined({times(offset, black), times(length, white), pixels_of({end, red})});
                const Bytes coded = encode_runs(pixels);
                ASSERT_EQ(coded, plain_coding(pixels))
                    << "offset " << offset << ", run " << length << ", differing byte " << byte;
                Bytes decoded;
                ASSERT_TRUE(decode_runs(coded, pixels.size() / 4, decoded));
                ASSERT_EQ(decoded, pixels);
            }
        }
    }
}

// Rows of few colours with runs of every length up to 300, as a drawing has.
TEST(Run_Coding_Groups, MatchesThePlainCoderOnMixedRows) {
    const Pixel colors[] = {white, black, red, Pixel{255, 255, 254, 0}};
    std::uint32_t state = 7;
    const auto next = [&](std::uint32_t below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    for (int row = 0; row < 200; ++row) {
        Bytes pixels;
        while (pixels.size() < 4u * 3000u) {
            const std::size_t run = next(5) == 0 ? 1 + next(300) : 1 + next(3);
            const Bytes part = times(run, colors[next(4)]);
            pixels.insert(pixels.end(), part.begin(), part.end());
        }
        pixels.resize(4u * (2900u + static_cast<std::size_t>(row)));
        const Bytes coded = plain_coding(pixels);
        ASSERT_EQ(encode_runs(pixels), coded) << "row " << row;
        // Into room of exactly its size, and one byte less.
        Bytes room(coded.size());
        ASSERT_EQ(encode_runs(pixels, room), coded.size());
        EXPECT_EQ(room, coded);
        EXPECT_EQ(encode_runs(pixels, std::span(room.data(), coded.size() - 1)), std::nullopt);
    }
}

struct Encoding_Case {
    std::string name;
    Bytes pixels;
    std::uint8_t encoding;
    std::size_t data_bytes;
};

// A band's pixels are run-coded only when that is shorter than the pixels as
// they are. Two equal pixels save 3 bytes; each literal group costs 1.
TEST(Band_Frames, CarryTheShorterOfRunsAndRawPixels) {
    const Pixel pair{1, 2, 3, 1};
    const std::vector<Encoding_Case> cases{
        {"one byte shorter", joined({times(2, pair), all_different(256)}), encoding_runs, 5 + 2 * 513},
        {"as long", joined({times(2, pair), all_different(384)}), encoding_raw, 386 * 4},
        {"one byte longer", joined({times(2, pair), all_different(512)}), encoding_raw, 514 * 4},
        {"one pixel", times(1, white), encoding_raw, 4},
        {"two pixels", times(2, white), encoding_runs, 5},
    };
    for (const Encoding_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto width = static_cast<std::int32_t>(c.pixels.size() / 4);
        const Bytes frame = band_frame(3, 192, width, 1, c.pixels);
        ASSERT_EQ(frame.size(), 8 + 17 + c.data_bytes + 4);
        EXPECT_EQ(std::string(frame.begin(), frame.begin() + 4), "BAND");
        EXPECT_EQ(frame[24], c.encoding);
        const Bytes data(frame.begin() + 25, frame.end() - 4);
        EXPECT_EQ(data, c.encoding == encoding_raw ? c.pixels : plain_coding(c.pixels));
        const std::uint32_t crc = frame[frame.size() - 4] | frame[frame.size() - 3] << 8 |
                                  frame[frame.size() - 2] << 16 |
                                  static_cast<std::uint32_t>(frame[frame.size() - 1]) << 24;
        EXPECT_EQ(crc, crc32(std::span(frame.data(), frame.size() - 4)));
    }
}

// A buffer used for a long band, then a short one, then a long one again
// gives each its own frame.
TEST(Band_Frames, ReusedRoomGivesEachBandItsOwnFrame) {
    const Bytes long_band = all_different(3000);
    const Bytes short_band = times(10, red);
    Frame_Buffer buffer;
    const auto frame_of = [&](const Bytes& pixels) {
        const std::span<const std::uint8_t> frame =
            write_band_frame(buffer, 0, 0, static_cast<std::int32_t>(pixels.size() / 4), 1, pixels);
        return Bytes(frame.begin(), frame.end());
    };
    const Bytes first = frame_of(long_band);
    EXPECT_EQ(frame_of(short_band), band_frame(0, 0, 10, 1, short_band));
    EXPECT_EQ(frame_of(long_band), first);
    EXPECT_EQ(first, band_frame(0, 0, 3000, 1, long_band));
}

TEST(Stream_Checksum, MatchesZlibOnLongAndContinuedInput) {
    EXPECT_EQ(crc32(Bytes(1000000, 0)), 0x1279CB9Eu);
    Bytes pattern(100003);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    EXPECT_EQ(crc32(pattern), 0xCD676DABu);
    const char* text = "123456789";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text), 9);
    EXPECT_EQ(crc32(bytes.first(4)), 0x9BE3E0A3u);
    EXPECT_EQ(crc32(bytes.subspan(4), crc32(bytes.first(4))), 0xCBF43926u);
    EXPECT_EQ(crc32({}, 0x9BE3E0A3u), 0x9BE3E0A3u) << "no bytes leave the CRC as it is";
}

}  // namespace
