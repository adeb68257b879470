// Version information read by file path. GetFileVersionInfoW copies it into
// the caller's block in this service's own layout, which VerQueryValueW reads:
//
//   u32 magic "VBLK", u32 bytes of the block present, u32 translation count,
//   u32 string count, the translations (u32 each), then per string: u32 key
//   length, u32 value length (code units), the key's units and a zero, the
//   value's units and a zero, padding to 4 bytes.
//
// Answers point into the block, so they live as long as the caller's buffer.
#include <cstring>
#include <vector>

#include "case_folding.h"
#include "sandbox.h"
#include "win_resource_format.h"
#include "windows.h"

namespace {

// The first u32 of every block; VerQueryValueW refuses a block that does not start with it.
constexpr std::uint32_t block_magic = 0x4B4C4256u;  // "VBLK"
// Four u32 fields (magic, bytes present, translation count, string count); the translation array
// begins right after them.
constexpr std::size_t block_header_size = 16;

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    const auto at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &value, 4);
}

// Writes the text's units and one zero unit, 2 * (size + 1) bytes, which is the span the reader's
// value_at and end arithmetic assumes.
void put_units(std::vector<std::uint8_t>& out, const std::u16string& text) {
    const auto at = out.size();
    out.resize(at + 2 * (text.size() + 1));
    std::memcpy(out.data() + at, text.c_str(), 2 * (text.size() + 1));
}

// The size field is written as 0 and patched once all strings are in. A string with a 3-unit key
// and a 4-unit value takes 8 + 8 + 10 = 26 bytes, padded to 28.
std::vector<std::uint8_t> encode_block(const winres::VersionInfo& info) {
    std::vector<std::uint8_t> block;
    put_u32(block, block_magic);
    put_u32(block, 0);
    put_u32(block, static_cast<std::uint32_t>(info.translations.size()));
    put_u32(block, static_cast<std::uint32_t>(info.strings.size()));
    for (const std::uint32_t translation : info.translations) {
        put_u32(block, translation);
    }
    for (const auto& [key, value] : info.strings) {
        put_u32(block, static_cast<std::uint32_t>(key.size()));
        put_u32(block, static_cast<std::uint32_t>(value.size()));
        put_units(block, key);
        put_units(block, value);
        // Pads to a multiple of 4 so each record's length fields start where the reader's (end +
        // 3) & ~3 step looks for them.
        block.resize((block.size() + 3) & ~std::size_t{3});
    }
    const auto size = static_cast<std::uint32_t>(block.size());
    std::memcpy(block.data() + 4, &size, 4);
    return block;
}

// The version information of a file, or false with the error set.
bool file_version(LPCWSTR file_name, winres::VersionInfo& info) {
    // A null name resolves as an empty path. A directory fails with ERROR_ACCESS_DENIED, and any
    // other path that does not exist fails with the error missing_path_error gives for it.
    const winsvc::SandboxPath path = winsvc::resolve_path(file_name != nullptr ? file_name : u"");
    if (path.state != winsvc::PathState::exists || path.is_directory) {
        SetLastError(path.is_directory ? ERROR_ACCESS_DENIED : winsvc::missing_path_error(path));
        return false;
    }
    const std::vector<std::uint8_t> bytes = winres::read_blob_from_file(path.linux_path);
    const winres::ResourceBlob blob(bytes.data(), bytes.size());
    if (!blob.find_version(info)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    return true;
}

// Fields of a block, each checked against the bytes present.
class BlockReader {
public:
    BlockReader(const std::uint8_t* block, std::uint32_t size) : m_block(block), m_size(size) {}
    bool u32(std::size_t at, std::uint32_t& value) const {
        // The subtraction is done only after at <= m_size holds, so at + 4 is never formed and
        // cannot wrap; with m_size 20, at 17 fails because 3 bytes remain.
        if (at > m_size || 4 > m_size - at) {
            return false;
        }
        std::memcpy(&value, m_block + at, 4);
        return true;
    }
    // Same form as u32 for any byte count, so a huge count taken from the block is rejected
    // instead of wrapping.
    bool fits(std::size_t at, std::size_t count) const { return at <= m_size && count <= m_size - at; }
    const std::uint8_t* at(std::size_t offset) const { return m_block + offset; }

private:
    const std::uint8_t* m_block;
    std::uint32_t m_size;
};

// Copies with memcpy, so nothing is assumed about the alignment of the caller's buffer.
std::u16string units_at(const std::uint8_t* p, std::size_t count) {
    std::u16string text(count, u'\0');
    std::memcpy(text.data(), p, 2 * count);
    return text;
}

std::vector<std::u16string> split_sub_block(std::u16string_view sub_block) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= sub_block.size()) {
        std::size_t end = sub_block.find(u'\\', start);
        if (end == std::u16string_view::npos) {
            end = sub_block.size();
        }
        if (end > start) {
            parts.emplace_back(sub_block.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// "llllcccc": a translation's language and code page in hexadecimal.
std::u16string translation_block_name(std::uint32_t translation) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    // Swaps the 16-bit halves so the low half's digits come first: 0x04B00409 becomes 0x040904B0,
    // named 040904b0.
    const std::uint32_t ordered = (translation << 16) | (translation >> 16);
    std::u16string name(8, u'0');
    for (int i = 0; i < 8; ++i) {
        name[static_cast<std::size_t>(7 - i)] = digits[(ordered >> (4 * i)) & 0xF];
    }
    return name;
}

}  // namespace

extern "C" {

// Returns the encoded block's full size, the buffer GetFileVersionInfoW needs for all of it; a
// non-null handle is set to 0, and failure returns 0 with the error set.
DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle) {
    if (handle != nullptr) {
        *handle = 0;
    }
    winres::VersionInfo info;
    if (!file_version(file_name, info)) {
        return 0;
    }
    return static_cast<DWORD>(encode_block(info).size());
}

// A buffer smaller than the information receives its beginning.
BOOL WINAPI GetFileVersionInfoW(LPCWSTR file_name, DWORD handle, DWORD size, LPVOID data) {
    winres::VersionInfo info;
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!file_version(file_name, info)) {
        return FALSE;
    }
    std::vector<std::uint8_t> block = encode_block(info);
    // The size field is rewritten to the bytes actually copied, so VerQueryValueW bounds its reads
    // by the truncated copy; below 8 bytes the field itself is incomplete and is left unchanged.
    const auto present = static_cast<std::uint32_t>(block.size() < size ? block.size() : size);
    if (present >= 8) {
        std::memcpy(block.data() + 4, &present, 4);
    }
    std::memcpy(data, block.data(), present);
    return TRUE;
}

// Answers \VarFileInfo\Translation with the translation array, and \StringFileInfo\<name>\<key>
// with the key's value when the name matches a translation in the block. Any other path fails, and
// parts match without regard to case.
BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, UINT* length) {
    if (block == nullptr || sub_block == nullptr || buffer == nullptr || length == nullptr) {
        return FALSE;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    std::uint32_t magic = 0;
    std::uint32_t present = 0;
    std::memcpy(&magic, bytes, 4);
    std::memcpy(&present, bytes + 4, 4);
    const BlockReader reader(bytes, present);
    std::uint32_t translation_count = 0;
    std::uint32_t string_count = 0;
    // Both counts and the whole translation array must lie within the bytes present before they
    // are used; widening to size_t keeps 4 * count from wrapping.
    if (magic != block_magic || !reader.u32(8, translation_count) || !reader.u32(12, string_count) ||
        !reader.fits(block_header_size, 4 * std::size_t{translation_count})) {
        return FALSE;
    }
    const std::vector<std::u16string> parts = split_sub_block(sub_block);
    if (parts.size() == 2 && winsvc::equal_folded(parts[0], u"VarFileInfo") &&
        winsvc::equal_folded(parts[1], u"Translation")) {
        *buffer = const_cast<std::uint8_t*>(reader.at(block_header_size));
        *length = 4 * translation_count;
        return TRUE;
    }
    if (parts.size() != 3 || !winsvc::equal_folded(parts[0], u"StringFileInfo")) {
        return FALSE;  // the root's fixed information is not kept
    }
    bool language_known = false;
    // Every translation is compared, so any listed language and code page is accepted; these reads
    // cannot fail, because the array was bounds-checked above.
    for (std::uint32_t i = 0; i < translation_count; ++i) {
        std::uint32_t translation = 0;
        reader.u32(block_header_size + 4 * std::size_t{i}, translation);
        language_known = language_known || winsvc::equal_folded(translation_block_name(translation), parts[1]);
    }
    if (!language_known) {
        return FALSE;
    }
    // Records follow the translations. Lengths 3 and 4 at offset 20 put the key at 28, the value
    // at 36 and the end at 46, so the next record starts at 48.
    std::size_t at = block_header_size + 4 * std::size_t{translation_count};
    for (std::uint32_t i = 0; i < string_count; ++i) {
        std::uint32_t key_length = 0;
        std::uint32_t value_length = 0;
        if (!reader.u32(at, key_length) || !reader.u32(at + 4, value_length)) {
            return FALSE;
        }
        const std::size_t key_at = at + 8;
        const std::size_t value_at = key_at + 2 * (std::size_t{key_length} + 1);
        const std::size_t end = value_at + 2 * (std::size_t{value_length} + 1);
        // The key, the value and both terminating zeros are checked together before anything in
        // the record is read.
        if (!reader.fits(key_at, end - key_at)) {
            return FALSE;
        }
        // On a match the length counts the value's terminating zero, so a 4-unit value reports 5.
        if (winsvc::equal_folded(units_at(reader.at(key_at), key_length), parts[2])) {
            *buffer = const_cast<std::uint8_t*>(reader.at(value_at));
            *length = value_length + 1;
            return TRUE;
        }
        at = (end + 3) & ~std::size_t{3};
    }
    return FALSE;
}
}
