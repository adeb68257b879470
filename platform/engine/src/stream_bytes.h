// Little-endian writing and reading of the data stream's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine_stream.h"

namespace engine_stream {

// Appends little-endian values to a byte vector.
class Byte_Writer {
public:
    explicit Byte_Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    void u8(std::uint8_t value) { out_.push_back(value); }
    void u16(std::uint16_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    void i32(std::int32_t value) { put(static_cast<std::uint32_t>(value), 4); }
    void i64(std::int64_t value) { put(static_cast<std::uint64_t>(value), 8); }
    void bytes(std::span<const std::uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }
    // A byte string with a 16-bit length in front; longer strings are cut.
    void text(const std::string& value) {
        std::size_t size = value.size() < 0xFFFF ? value.size() : 0xFFFF;
        u16(static_cast<std::uint16_t>(size));
        out_.insert(out_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(size));
    }

private:
    void put(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    std::vector<std::uint8_t>& out_;
};

// Reads little-endian values from a span; once a read runs past the end every
// later read gives 0 and ok() answers false.
class Byte_Reader {
public:
    explicit Byte_Reader(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(get(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(get(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(get(4))); }
    std::int64_t i64() { return static_cast<std::int64_t>(get(8)); }
    std::span<const std::uint8_t> bytes(std::size_t count) {
        if (failed_ || data_.size() - position_ < count) {
            failed_ = true;
            return {};
        }
        auto part = data_.subspan(position_, count);
        position_ += count;
        return part;
    }
    std::string text() {
        std::size_t size = u16();
        auto part = bytes(size);
        return std::string(part.begin(), part.end());
    }
    std::span<const std::uint8_t> rest() { return bytes(data_.size() - position_); }

    bool ok() const { return !failed_; }
    bool at_end() const { return position_ == data_.size(); }

private:
    std::uint64_t get(std::size_t width) {
        auto part = bytes(width);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            value |= static_cast<std::uint64_t>(part[i]) << (8 * i);
        }
        return value;
    }

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

// The value fields of a record, in table order (intptr fields as 64 bits).
void write_fields(Byte_Writer& out, std::span<const Field> fields, const void* record);
void read_fields(Byte_Reader& in, std::span<const Field> fields, void* record);

}  // namespace engine_stream
