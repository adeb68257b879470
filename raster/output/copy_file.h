// The copy file "vanto.cpy": while the first copy of a page is sent, the
// engine's data stream is recorded in it byte for byte, in chunks (a chunk is
// what the engine produced between two chunk steps of page output), and copies
// 2 to N are read back from it chunk by chunk. Sizes and offsets are 64-bit.
// Each chunk's check value is taken as it is recorded, so that a chunk that
// reads back otherwise (another plot rewrote the file in the same folder, say)
// is not sent. Process-wide, on the host's thread: a process sends one page at
// a time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/chunk_hash.h"

struct Copy_Chunk_Table {
    // Byte count of each chunk, the open chunk last.
    std::vector<std::int64_t> sizes;
    // Check value of each closed chunk, in the order of `sizes`.
    std::vector<std::uint64_t> checks;
    // The check of the open chunk's bytes so far.
    Chunk_Hash open_check;
    // The largest size recorded.
    std::int64_t largest = 0;
    // Byte offset of the open chunk in the copy file: the sum of the closed ones.
    std::int64_t open_offset = 0;
    // A write to the copy file fell short: it no longer holds the stream, and
    // nothing more is recorded.
    bool lost = false;

    std::int32_t open_chunk() const noexcept { return static_cast<std::int32_t>(sizes.size()) - 1; }
    // Counts engine output in the open chunk, leaving its check as it is.
    void add(std::int64_t bytes) noexcept;
    // Adds engine output to the open chunk: its size and its check.
    void add(std::span<const std::uint8_t> bytes) noexcept;
    // Closes the open chunk and opens the next, empty one.
    void step();
    // The check value of a chunk, the open one included.
    std::uint64_t check(std::int32_t chunk) const noexcept;
};

// The copy file while it is being written; INVALID_HANDLE_VALUE when none is.
extern HANDLE g_copy_file;
// The chunks of the copy file; null outside a page that records one.
extern Copy_Chunk_Table* g_copy_chunks;

// Creates (or truncates) the copy file at `path` for reading and writing,
// shared for both, and a chunk table with open chunk 0 and room for the sizes
// and checks of `chunk_room` chunks. False, holding nothing, when the file
// cannot be created.
bool start_copy_file(const std::u16string& path, std::int64_t chunk_room);
// Appends engine output to the copy file while it is open and whole; a write
// that falls short marks the table lost.
void record_copy_bytes(const std::uint8_t* bytes, std::int32_t count);
// One chunk step, when there is a table.
void step_copy_chunk();
// Closes the copy file when it is open.
void close_copy_file();
// Closes the copy file and frees the chunk table.
void end_copy_file();

// The copy file opened again to read copies 2 to N back, with one buffer the
// size of the largest chunk. Closes the file and frees the buffer when it goes.
class Copy_File_Reader {
public:
    Copy_File_Reader() = default;
    Copy_File_Reader(const Copy_File_Reader&) = delete;
    Copy_File_Reader& operator=(const Copy_File_Reader&) = delete;
    ~Copy_File_Reader();

    // Opens the file at `path` for reading, shared for reading, and makes the
    // buffer of `largest_chunk` bytes. False when either cannot be done.
    bool open(const std::u16string& path, std::int64_t largest_chunk);
    // Moves to a byte offset from the start of the file.
    bool seek(std::int64_t offset);
    // Reads the next `size` bytes; none when fewer could be read (those bytes
    // are not to be sent) or the size exceeds the buffer.
    std::optional<std::span<const std::uint8_t>> read(std::int64_t size);
    void close();

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::vector<std::uint8_t> m_buffer;
};
