// XXH64 of a chunk's bytes, in pieces: whole stripes are mixed as they come,
// the bytes of a stripe not yet whole wait for the next piece or the value.
#include "output/chunk_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// memcpy reads words in the machine's byte order, and the hash defines its words as little-endian.
static_assert(std::endian::native == std::endian::little, "the words of a stripe are read as little-endian");

constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t prime3 = 0x165667B19E3779F9u;
constexpr std::uint64_t prime4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t prime5 = 0x27D4EB2F165667C5u;

std::uint64_t word64(const std::uint8_t* at) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

std::uint32_t word32(const std::uint8_t* at) noexcept {
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Also used with a zero lane to scramble a single word, as merge_lane and the tail of value() do.
std::uint64_t mix_word(std::uint64_t lane, std::uint64_t word) noexcept {
    lane += word * prime2;
    return std::rotl(lane, 31) * prime1;
}

std::uint64_t merge_lane(std::uint64_t hash, std::uint64_t lane) noexcept {
    hash ^= mix_word(0, lane);
    return hash * prime1 + prime4;
}

// Byte 8*i of the stripe starts the word for lane i.
void mix_stripe(std::array<std::uint64_t, 4>& lanes, const std::uint8_t* stripe) noexcept {
    lanes[0] = mix_word(lanes[0], word64(stripe));
    lanes[1] = mix_word(lanes[1], word64(stripe + 8));
    lanes[2] = mix_word(lanes[2], word64(stripe + 16));
    lanes[3] = mix_word(lanes[3], word64(stripe + 24));
}

}  // namespace

// The lanes' start for seed 0. The expression 0 - prime1 wraps modulo 2^64.
Chunk_Hash::Chunk_Hash() noexcept : m_lanes{prime1 + prime2, prime2, 0, 0 - prime1} {}

void Chunk_Hash::add(std::span<const std::uint8_t> bytes) noexcept {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    if (left == 0) {
        return;
    }
    m_total += left;
    // Topping up the pending stripe first keeps the byte order. For example, with 20 bytes pending
    // and 50 added, 12 complete that stripe and it is mixed; of the 38 left, one more stripe is
    // mixed and the last 6 stay pending.
    if (m_pending_count > 0) {
        const std::size_t taken = std::min(stripe_bytes - m_pending_count, left);
        std::memcpy(m_pending.data() + m_pending_count, at, taken);
        m_pending_count += taken;
        at += taken;
        left -= taken;
        // Still short of a stripe, so every byte so far is pending and no lane changes.
        if (m_pending_count < stripe_bytes) {
            return;
        }
        mix_stripe(m_lanes, m_pending.data());
        m_pending_count = 0;
    }
    std::array<std::uint64_t, 4> lanes = m_lanes;
    for (; left >= stripe_bytes; at += stripe_bytes, left -= stripe_bytes) {
        mix_stripe(lanes, at);
    }
    m_lanes = lanes;
    if (left > 0) {
        std::memcpy(m_pending.data(), at, left);
        m_pending_count = left;
    }
}

// Reads state only, so pending bytes stay pending and later add calls continue the same stream.
std::uint64_t Chunk_Hash::value() const noexcept {
    std::uint64_t hash = 0;
    // Under 32 bytes in total no stripe was ever mixed, so the lanes are ignored and prime5 starts
    // the hash.
    if (m_total >= stripe_bytes) {
        hash =
            std::rotl(m_lanes[0], 1) + std::rotl(m_lanes[1], 7) + std::rotl(m_lanes[2], 12) + std::rotl(m_lanes[3], 18);
        for (const std::uint64_t lane : m_lanes) {
            hash = merge_lane(hash, lane);
        }
    } else {
        hash = prime5;
    }
    hash += m_total;
    // The pending bytes, fewer than 32, finish the hash in 8-byte, then 4-byte, then single-byte
    // steps. For example, 13 pending bytes take one 8-byte step, one 4-byte step and one
    // single-byte step.
    const std::uint8_t* at = m_pending.data();
    std::size_t left = m_pending_count;
    for (; left >= 8; at += 8, left -= 8) {
        hash ^= mix_word(0, word64(at));
        hash = std::rotl(hash, 27) * prime1 + prime4;
    }
    if (left >= 4) {
        hash ^= static_cast<std::uint64_t>(word32(at)) * prime1;
        hash = std::rotl(hash, 23) * prime2 + prime3;
        at += 4;
        left -= 4;
    }
    for (; left > 0; ++at, --left) {
        hash ^= static_cast<std::uint64_t>(*at) * prime5;
        hash = std::rotl(hash, 11) * prime1;
    }
    // These final shifts and multiplies spread every input bit over the whole 64-bit result.
    hash ^= hash >> 33;
    hash *= prime2;
    hash ^= hash >> 29;
    hash *= prime3;
    hash ^= hash >> 32;
    return hash;
}

std::uint64_t Chunk_Hash::of(std::span<const std::uint8_t> bytes) noexcept {
    Chunk_Hash hash;
    hash.add(bytes);
    return hash.value();
}
