// The check value of a chunk of the copy file: the 64-bit xxHash (XXH64, seed
// 0) of its bytes, taken in pieces as they come. It is computed while the
// chunk is recorded and again when the chunk is read back, so that a copy file
// changed in between is not sent. Stripes of 32 bytes are mixed as four 64-bit
// words, so hundreds of megabytes cost little beside sending them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class Chunk_Hash {
public:
    Chunk_Hash() noexcept;

    // Adds the next bytes of the chunk.
    void add(std::span<const std::uint8_t> bytes) noexcept;
    // The check value of the bytes added so far; more may be added after.
    std::uint64_t value() const noexcept;

    // The check value of one whole chunk.
    static std::uint64_t of(std::span<const std::uint8_t> bytes) noexcept;

private:
    static constexpr std::size_t stripe_bytes = 32;

    std::array<std::uint64_t, 4> m_lanes;
    // Bytes of a stripe not yet whole.
    std::array<std::uint8_t, stripe_bytes> m_pending{};
    std::size_t m_pending_count = 0;
    std::uint64_t m_total = 0;
};
