// Recording the copy file while the first copy is sent, and reading it back.
#include "output/copy_file.h"

#include <algorithm>
#include <limits>
#include <memory>

HANDLE g_copy_file = INVALID_HANDLE_VALUE;
// Owned here: start_copy_file creates it and end_copy_file deletes it.
Copy_Chunk_Table* g_copy_chunks = nullptr;

namespace {

// The most bytes one ReadFile or WriteFile call moves.
constexpr std::int64_t largest_transfer = std::numeric_limits<std::int32_t>::max();

void close_handle(HANDLE& file) {
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
}

}  // namespace

// Only the open chunk grows, so tracking the largest here covers every chunk; the reader's buffer
// is sized from this value.
void Copy_Chunk_Table::add(std::int64_t bytes) noexcept {
    sizes.back() += bytes;
    largest = std::max(largest, sizes.back());
}

void Copy_Chunk_Table::add(std::span<const std::uint8_t> bytes) noexcept {
    open_check.add(bytes);
    add(static_cast<std::int64_t>(bytes.size()));
}

// Keeps checks one shorter than sizes. For example, with sizes {10}, step gives checks {h},
// open_offset 10 and sizes {10, 0}.
void Copy_Chunk_Table::step() {
    checks.push_back(open_check.value());
    open_check = Chunk_Hash();
    open_offset += sizes.back();
    sizes.push_back(0);
}

std::uint64_t Copy_Chunk_Table::check(std::int32_t chunk) const noexcept {
    // The open chunk has no stored check yet, so its running hash is asked. Any other index must
    // be a closed chunk below it.
    if (chunk == open_chunk()) {
        return open_check.value();
    }
    return checks[static_cast<std::size_t>(chunk)];
}

bool start_copy_file(const std::u16string& path, std::int64_t chunk_room) {
    // Any earlier file and table are released first, so a failed start leaves neither behind.
    end_copy_file();
    if (path.empty()) {
        return false;
    }
    auto table = std::make_unique<Copy_Chunk_Table>();
    table->sizes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(chunk_room, 1)));
    table->checks.reserve(static_cast<std::size_t>(std::max<std::int64_t>(chunk_room, 1)));
    table->sizes.push_back(0);
    // CREATE_ALWAYS truncates an old file. If the file cannot be created, the unique_ptr frees the
    // table and both globals stay empty.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    g_copy_file = file;
    g_copy_chunks = table.release();
    return true;
}

void record_copy_bytes(const std::uint8_t* bytes, std::int32_t count) {
    if (bytes == nullptr || count <= 0) {
        return;
    }
    // With no table, bytes are still written while the file is open, but nothing is counted.
    if (g_copy_file != INVALID_HANDLE_VALUE && (g_copy_chunks == nullptr || !g_copy_chunks->lost)) {
        DWORD written = 0;
        const BOOL done = WriteFile(g_copy_file, bytes, static_cast<DWORD>(count), &written, nullptr);
        if (done == FALSE || written != static_cast<DWORD>(count)) {
            if (g_copy_chunks != nullptr) {
                g_copy_chunks->lost = true;
            }
            // The file no longer matches the stream, so it is closed and nothing more is written
            // to it until the next start_copy_file.
            close_handle(g_copy_file);
        }
    }
    // Sizes are counted even after a loss, but the check is taken only while the file still holds
    // the stream.
    if (g_copy_chunks != nullptr && !g_copy_chunks->lost) {
        g_copy_chunks->add(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(count)));
    } else if (g_copy_chunks != nullptr) {
        g_copy_chunks->add(count);  // nothing will be read back: no check is needed
    }
}

void step_copy_chunk() {
    if (g_copy_chunks != nullptr) {
        g_copy_chunks->step();
    }
}

void close_copy_file() { close_handle(g_copy_file); }

void end_copy_file() {
    close_copy_file();
    delete g_copy_chunks;
    g_copy_chunks = nullptr;
}

Copy_File_Reader::~Copy_File_Reader() { close(); }

bool Copy_File_Reader::open(const std::u16string& path, std::int64_t largest_chunk) {
    close();
    // Rejects a negative size, or one beyond half the addressable range, before resize is asked
    // for it.
    if (path.empty() || largest_chunk < 0 ||
        static_cast<std::uint64_t>(largest_chunk) > std::numeric_limits<std::size_t>::max() / 2) {
        return false;
    }
    m_buffer.resize(static_cast<std::size_t>(largest_chunk));
    m_file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    return m_file != INVALID_HANDLE_VALUE;
}

bool Copy_File_Reader::seek(std::int64_t offset) {
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    return m_file != INVALID_HANDLE_VALUE && SetFilePointerEx(m_file, distance, nullptr, FILE_BEGIN) != FALSE;
}

std::optional<std::span<const std::uint8_t>> Copy_File_Reader::read(std::int64_t size) {
    if (m_file == INVALID_HANDLE_VALUE || size < 0 || static_cast<std::uint64_t>(size) > m_buffer.size()) {
        return std::nullopt;
    }
    std::int64_t done = 0;
    while (done < size) {
        // Large chunks are read in pieces. For example, 3,000,000,000 bytes take one ReadFile of
        // 2,147,483,647 and one of 852,516,353.
        const auto wanted = static_cast<DWORD>(std::min(size - done, largest_transfer));
        DWORD read = 0;
        // A short read means the file holds fewer bytes than asked, and nothing read so far is
        // returned.
        if (ReadFile(m_file, m_buffer.data() + done, wanted, &read, nullptr) == FALSE || read != wanted) {
            return std::nullopt;
        }
        done += read;
    }
    // Each read overwrites the buffer from its start, so the span holds only until the next read
    // or close.
    return std::span<const std::uint8_t>(m_buffer.data(), static_cast<std::size_t>(size));
}

void Copy_File_Reader::close() {
    close_handle(m_file);
    m_buffer.clear();
    // shrink_to_fit gives back the buffer's memory, which can be as large as the largest chunk.
    m_buffer.shrink_to_fit();
}
