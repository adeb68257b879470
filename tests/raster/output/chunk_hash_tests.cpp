// The check value of a copy-file chunk: XXH64 (seed 0) of its bytes, the same
// whether the bytes come at once or in pieces of any size.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "output/chunk_hash.h"

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// The 256 byte values four times over, then "xyz": 32 whole stripes and a
// tail of three single bytes.
std::vector<std::uint8_t> four_runs_of_every_byte() {
    std::vector<std::uint8_t> bytes;
    for (int run = 0; run < 4; ++run) {
        for (int value = 0; value < 256; ++value) {
            bytes.push_back(static_cast<std::uint8_t>(value));
        }
    }
    for (const char c : std::string("xyz")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

struct Known_Value {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint64_t value;
};

// Published XXH64 values, each reaching other parts of the tail: none, single
// bytes, a 4-byte word, 8-byte words, whole stripes.
const std::vector<Known_Value>& known_values() {
    static const std::vector<Known_Value> values = {
        {"no bytes", {}, 0xEF46DB3751D8E999u},
        {"a", bytes_of("a"), 0xD24EC4F1A98C6E5Bu},
        {"abc", bytes_of("abc"), 0x44BC2CF5AD770999u},
        {"abcdefg: a word and three bytes", bytes_of("abcdefg"), 0x1860940E2902822Du},
        {"one stripe", bytes_of("0123456789abcdef0123456789abcdef"), 0x642A94958E71E6C5u},
        {"a stripe, a long word and three bytes", bytes_of("The quick brown fox jumps over the lazy dog"),
         0x0B242D361FDA71BCu},
        {"a stripe, a long word and a word", bytes_of("The quick brown fox jumps over the lazy dog."),
         0x44AD33705751AD73u},
        {"32 stripes and three bytes", four_runs_of_every_byte(), 0xE146CB31B65BC21Au},
    };
    return values;
}

TEST(Chunk_Hash, GivesTheXxh64OfTheBytes) {
    for (const Known_Value& known : known_values()) {
        SCOPED_TRACE(known.name);
        EXPECT_EQ(Chunk_Hash::of(known.bytes), known.value);
        Chunk_Hash hash;
        hash.add(known.bytes);
        EXPECT_EQ(hash.value(), known.value);
    }
}

TEST(Chunk_Hash, BytesGivenInPiecesGiveTheSameValue) {
    const std::size_t piece_sizes[] = {1, 3, 4, 7, 8, 31, 32, 33, 100};
    for (const Known_Value& known : known_values()) {
        for (const std::size_t piece : piece_sizes) {
            SCOPED_TRACE(testing::Message() << known.name << ", pieces of " << piece);
            Chunk_Hash hash;
            const std::span<const std::uint8_t> all(known.bytes);
            for (std::size_t at = 0; at < all.size(); at += piece) {
                hash.add(all.subspan(at, std::min(piece, all.size() - at)));
                hash.add({});  // an empty piece changes nothing
            }
            EXPECT_EQ(hash.value(), known.value);
        }
    }
}

TEST(Chunk_Hash, TheValueCanBeTakenBeforeMoreBytesCome) {
    const std::vector<std::uint8_t> text = bytes_of("The quick brown fox jumps over the lazy dog");
    Chunk_Hash hash;
    hash.add(std::span(text).first(3));
    EXPECT_EQ(hash.value(), 0x4108F90B5DE14D15u);  // "The"
    hash.add(std::span(text).subspan(3));
    EXPECT_EQ(hash.value(), 0x0B242D361FDA71BCu);
}

}  // namespace
