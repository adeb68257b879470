/*
 * Serializes resources into one little-endian blob. Each add_ method encodes a payload and hands
 * it to add_raw, which files it under its (type, id) key. Keys are kept in a sorted map, so the
 * order of the add calls never changes the output, and a repeated key replaces the earlier
 * payload. blob() lays out a 16-byte header, one 16-byte table entry per payload and then the
 * payloads, each padded to 4 bytes. blob_as_module_source wraps the finished bytes as C++ source
 * for a module.
 */
#include "blob_writer.h"

#include <cstdio>

namespace wintest {
namespace {

// Low byte first: 0x01020304 becomes 04 03 02 01.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Pads to a multiple of 4 counted from the start of this vector. Alignment inside a payload is
// therefore relative to the payload's own start; blob() makes that absolute by starting the body
// at a multiple of 4.
void pad(std::vector<std::uint8_t>& out) {
    while (out.size() % 4 != 0) {
        out.push_back(0);
    }
}

// Raw UTF-16 code units, with neither a length nor a terminator.
void put_units(std::vector<std::uint8_t>& out, std::u16string_view text) {
    for (const char16_t unit : text) {
        put_u16(out, unit);
    }
}

// A count of code units, not bytes, then the units, then padding. For example, u"Yes" takes 4 + 6
// = 10 bytes and is padded to 12.
void put_string(std::vector<std::uint8_t>& out, std::u16string_view text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    put_units(out, text);
    pad(out);
}

// Negative values go out in two's complement; -1 is written as FF FF.
void put_rect(std::vector<std::uint8_t>& out, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
    for (const std::int16_t value : {x, y, cx, cy}) {
        put_u16(out, static_cast<std::uint16_t>(value));
    }
}

}  // namespace

// The payload carries no length prefix or padding. The table entry's size, 2 bytes per unit, is
// the only record of how long the string is.
void BlobWriter::add_string(std::uint32_t id, std::u16string_view text) {
    std::vector<std::uint8_t> payload;
    put_units(payload, text);
    add_raw(winres::RT_STRING_ENTRY, id, std::move(payload));
}

// The fixed part is 4 + 4 + 8 + 2 + 2 = 20 bytes, so the caption's length field already starts on
// a 4-byte boundary.
void BlobWriter::add_dialog(std::uint32_t id, const winres::DialogTemplate& dialog) {
    std::vector<std::uint8_t> payload;
    put_u32(payload, dialog.style);
    put_u32(payload, dialog.ex_style);
    put_rect(payload, dialog.x, dialog.y, dialog.cx, dialog.cy);
    put_u16(payload, dialog.font_size);
    put_u16(payload, static_cast<std::uint16_t>(dialog.controls.size()));
    put_string(payload, dialog.caption);
    put_string(payload, dialog.font_face);
    for (const winres::DialogControl& control : dialog.controls) {
        put_u32(payload, static_cast<std::uint32_t>(control.id));
        put_u32(payload, control.style);
        put_u32(payload, control.ex_style);
        put_rect(payload, control.x, control.y, control.cx, control.cy);
        put_string(payload, control.class_name);
        put_string(payload, control.text);
    }
    add_raw(winres::RT_DIALOG_ENTRY, id, std::move(payload));
}

// Width and height go first, then the pixel bytes unchanged; any padding after them is added by
// blob().
void BlobWriter::add_bitmap(std::uint32_t id, const winres::Bitmap& bitmap) {
    std::vector<std::uint8_t> payload;
    put_u32(payload, static_cast<std::uint32_t>(bitmap.width));
    put_u32(payload, static_cast<std::uint32_t>(bitmap.height));
    payload.insert(payload.end(), bitmap.pixels.begin(), bitmap.pixels.end());
    add_raw(winres::RT_BITMAP_ENTRY, id, std::move(payload));
}

// Always stored under id 1, so a second call replaces the first version entry.
void BlobWriter::add_version(const winres::VersionInfo& info) {
    std::vector<std::uint8_t> payload;
    put_u32(payload, static_cast<std::uint32_t>(info.translations.size()));
    for (const std::uint32_t translation : info.translations) {
        put_u32(payload, translation);
    }
    put_u32(payload, static_cast<std::uint32_t>(info.strings.size()));
    for (const auto& [key, value] : info.strings) {
        put_string(payload, key);
        put_string(payload, value);
    }
    add_raw(winres::RT_VERSION_ENTRY, 1, std::move(payload));
}

// Map assignment overwrites any payload already held under the same type and id.
void BlobWriter::add_raw(std::uint32_t type, std::uint32_t id, std::vector<std::uint8_t> payload) {
    m_payloads[{type, id}] = std::move(payload);
}

std::vector<std::uint8_t> BlobWriter::blob() const {
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> body;
    // The header and table come before the payloads. With two entries, the payloads start at 16 +
    // 32 = 48.
    const std::uint32_t payload_start = 16 + 16 * static_cast<std::uint32_t>(m_payloads.size());
    for (const auto& [key, payload] : m_payloads) {
        put_u32(table, key.first);
        put_u32(table, key.second);
        // The offset is absolute from the blob's start. The size is the unpadded payload length,
        // so a 10-byte payload at 48 puts the next one at 60.
        put_u32(table, payload_start + static_cast<std::uint32_t>(body.size()));
        put_u32(table, static_cast<std::uint32_t>(payload.size()));
        body.insert(body.end(), payload.begin(), payload.end());
        pad(body);
    }
    std::vector<std::uint8_t> out;
    put_u32(out, winres::blob_magic);
    put_u32(out, winres::blob_version);
    put_u32(out, static_cast<std::uint32_t>(m_payloads.size()));
    // The total length counts the padding after the last payload.
    put_u32(out, payload_start + static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::string blob_as_module_source(const std::vector<std::uint8_t>& blob) {
    std::string source =
        "#include <cstdint>\n"
        "#include \"win_resource_format.h\"\n"
        "namespace {\n"
        "__attribute__((section(RESOURCE_BLOB_SECTION), used, aligned(4)))\n"
        "const std::uint8_t resource_blob[" +
        std::to_string(blob.size()) + "] = {";
    for (std::size_t i = 0; i < blob.size(); ++i) {
        char byte[16];
        // Sixteen bytes go on each line; a new line starts with a newline and indent. The trailing
        // comma after each byte is legal in an initializer. The 16-char buffer holds the longest
        // item of 10 chars plus the terminator.
        std::snprintf(byte, sizeof byte, "%s0x%02x,", i % 16 == 0 ? "\n    " : " ", blob[i]);
        source += byte;
    }
    // C linkage and default visibility keep the symbol's name unmangled and findable in the built
    // shared object; used keeps the unreferenced array in its section.
    source +=
        "\n};\n"
        "}  // namespace\n"
        "extern \"C\" __attribute__((visibility(\"default\"))) const winres::ResourceBlobRef WinResourceBlob = {\n"
        "    resource_blob, sizeof resource_blob};\n";
    return source;
}

}  // namespace wintest
