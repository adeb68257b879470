// Reading the compiled resource blob. Every field is read through a cursor
// that checks it against the bytes of its payload.
#include <cstring>

#include "win_resource_format.h"

namespace winres {
namespace {

// The header is four u32 values: magic, version, entry count and total size. Each entry is four
// u32 values: type, id, offset and length.
constexpr std::size_t header_size = 16;
constexpr std::size_t entry_size = 16;
// Caps each bitmap side before the pixel byte count is computed.
constexpr std::int32_t max_bitmap_side = 1 << 15;

// Bytes are assembled one by one, so fields need no alignment and read the same on any host.
std::uint32_t read_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Little-endian fields of one payload, in order; a field that does not fit
// marks the cursor failed and reads as zero.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    // Reads as zero once the cursor has failed.
    std::size_t left() const { return m_ok ? m_size - m_at : 0; }

    const std::uint8_t* take(std::size_t count) {
        // Comparing against the remaining bytes avoids overflowing m_at + count. Failure is
        // sticky, so every later take also fails.
        if (!m_ok || count > m_size - m_at) {
            m_ok = false;
            return nullptr;
        }
        const std::uint8_t* at = m_data + m_at;
        m_at += count;
        return at;
    }
    std::uint32_t u32() {
        const std::uint8_t* p = take(4);
        return p != nullptr ? read_u32(p) : 0;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint16_t u16() {
        const std::uint8_t* p = take(2);
        return p != nullptr ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }

    // u32 length in code units, the UTF-16LE units, padding to 4 bytes.
    std::u16string string() {
        const std::uint32_t length = u32();
        // The length is checked against the remaining bytes before anything is allocated, so a
        // huge length cannot trigger a large allocation.
        if (length > left() / 2) {
            m_ok = false;
            return {};
        }
        const std::uint8_t* units = take(2 * std::size_t{length});
        std::u16string text(length, u'\0');
        for (std::uint32_t i = 0; i < length; ++i) {
            text[i] = static_cast<char16_t>(units[2 * i] | (units[2 * i + 1] << 8));
        }
        // The padding rounds up to 4 bytes: 3 units (6 bytes) need 2 bytes of padding, while 2
        // units need none. Missing padding at the end of the payload fails the cursor.
        take((4 - (2 * std::size_t{length}) % 4) % 4);
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_ok = true;
};

}  // namespace

// A blob is accepted only if its header passes the checks below.
ResourceBlob::ResourceBlob(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < header_size) {
        return;
    }
    const std::uint32_t magic = read_u32(data);
    const std::uint32_t version = read_u32(data + 4);
    const std::uint32_t count = read_u32(data + 8);
    const std::uint32_t total = read_u32(data + 12);
    // The entry table must fit inside total. Bytes after total are ignored, because m_size becomes
    // total.
    if (magic != blob_magic || version != blob_version || total < header_size || total > size ||
        count > (total - header_size) / entry_size) {
        return;
    }
    m_data = data;
    m_size = total;
    m_valid = true;
}

bool ResourceBlob::find_payload(std::uint32_t type, std::uint32_t id, const std::uint8_t*& data,
                                std::uint32_t& size) const {
    if (!m_valid) {
        return false;
    }
    // The constructor already checked that this many entries fit within m_size.
    const std::uint32_t count = read_u32(m_data + 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = m_data + header_size + entry_size * i;
        if (read_u32(entry) != type || read_u32(entry + 4) != id) {
            continue;
        }
        const std::uint32_t offset = read_u32(entry + 8);
        const std::uint32_t length = read_u32(entry + 12);
        // The payload must lie within total. Only the first entry with this type and id is
        // considered, so a bad one fails the lookup without trying later duplicates.
        if (offset > m_size || length > m_size - offset) {
            return false;
        }
        data = m_data + offset;
        size = length;
        return true;
    }
    return false;
}

bool ResourceBlob::find_string(std::uint32_t id, std::u16string& out) const {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    // An odd payload size cannot hold whole UTF-16 units.
    if (!find_payload(RT_STRING_ENTRY, id, data, size) || size % 2 != 0) {
        return false;
    }
    out.assign(size / 2, u'\0');
    for (std::uint32_t i = 0; i < size / 2; ++i) {
        out[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    return true;
}

bool ResourceBlob::find_dialog(std::uint32_t id, DialogTemplate& out) const {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (!find_payload(RT_DIALOG_ENTRY, id, data, size)) {
        return false;
    }
    Cursor in(data, size);
    DialogTemplate dialog;
    dialog.style = in.u32();
    dialog.ex_style = in.u32();
    // The comma operator reads x, y, cx and cy in that order.
    dialog.x = in.i16(), dialog.y = in.i16(), dialog.cx = in.i16(), dialog.cy = in.i16();
    dialog.font_size = in.u16();
    const std::uint16_t control_count = in.u16();
    dialog.caption = in.string();
    dialog.font_face = in.string();
    // The loop stops once the cursor fails. Fields read after a failure come back as zero.
    for (std::uint16_t i = 0; i < control_count && in.ok(); ++i) {
        DialogControl control;
        control.id = in.i32();
        control.style = in.u32();
        control.ex_style = in.u32();
        control.x = in.i16(), control.y = in.i16(), control.cx = in.i16(), control.cy = in.i16();
        control.class_name = in.string();
        control.text = in.string();
        dialog.controls.push_back(std::move(control));
    }
    // Any short read rejects the whole dialog and leaves out untouched.
    if (!in.ok()) {
        return false;
    }
    out = std::move(dialog);
    return true;
}

bool ResourceBlob::find_bitmap(std::uint32_t id, Bitmap& out) const {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (!find_payload(RT_BITMAP_ENTRY, id, data, size)) {
        return false;
    }
    Cursor in(data, size);
    const std::int32_t width = in.i32();
    const std::int32_t height = in.i32();
    // Negative or oversized sides are rejected before any multiplication.
    if (!in.ok() || width < 0 || height < 0 || width > max_bitmap_side || height > max_bitmap_side) {
        return false;
    }
    const std::size_t pixel_bytes = std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint8_t* pixels = in.take(pixel_bytes);
    // take returns null only when the bytes are short. Bytes after the pixels are ignored.
    if (pixels == nullptr && pixel_bytes > 0) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.assign(pixels, pixels + pixel_bytes);
    return true;
}

bool ResourceBlob::find_version(VersionInfo& out) const {
    if (!m_valid) {
        return false;
    }
    // The version entry is found by type alone, whatever its id.
    const std::uint32_t count = read_u32(m_data + 8);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = m_data + header_size + entry_size * i;
        if (read_u32(entry) != RT_VERSION_ENTRY) {
            continue;
        }
        const std::uint8_t* data = nullptr;
        std::uint32_t size = 0;
        // The lookup repeats through find_payload so that the same bounds checks apply to the
        // entry's payload.
        if (!find_payload(RT_VERSION_ENTRY, read_u32(entry + 4), data, size)) {
            return false;
        }
        Cursor in(data, size);
        VersionInfo info;
        const std::uint32_t translation_count = in.u32();
        // The count is checked against the remaining bytes before the loop, so a forged count
        // cannot drive a long run of failed reads.
        if (translation_count > in.left() / 4) {
            return false;
        }
        for (std::uint32_t t = 0; t < translation_count; ++t) {
            info.translations.push_back(in.u32());
        }
        const std::uint32_t string_count = in.u32();
        // Each key and value pair needs at least 8 bytes for its two lengths, which bounds the
        // count.
        if (string_count > in.left() / 8) {
            return false;
        }
        for (std::uint32_t s = 0; s < string_count && in.ok(); ++s) {
            std::u16string key = in.string();
            std::u16string value = in.string();
            info.strings.emplace_back(std::move(key), std::move(value));
        }
        if (!in.ok()) {
            return false;
        }
        out = std::move(info);
        // Only the first version entry is ever used.
        return true;
    }
    return false;
}

}  // namespace winres
