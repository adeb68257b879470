// The compiled form of a module's resources (string table, dialog templates,
// bitmaps, version information), as the resource compiler writes it and the
// module, file and dialog services read it.
//
// A module carries its resources as one read-only blob:
//   - in memory, reachable through the exported C symbol RESOURCE_BLOB_SYMBOL,
//     an object of type ResourceBlobRef;
//   - in its file, as the contents of the ELF section RESOURCE_BLOB_SECTION,
//     so that version information can be read by path without loading the file.
//
// Blob layout, all integers little-endian, every record aligned to 4 bytes:
//
//   header   u32 magic "WRES" (0x53455257), u32 format version (1),
//            u32 entry count, u32 total blob size in bytes
//   entries  entry count times: u32 type, u32 id, u32 payload offset (from the
//            start of the blob), u32 payload size in bytes; sorted by (type, id)
//   payloads
//
// Payloads by type:
//   RT_STRING_ENTRY   UTF-16LE code units of the string, no terminating zero.
//   RT_DIALOG_ENTRY   u32 style, u32 extended style, i16 x, i16 y, i16 cx, i16 cy,
//                     u16 font size, u16 control count, then the strings caption,
//                     font face (each: u32 length in code units, the UTF-16LE units,
//                     padding to 4 bytes), then per control: u32 id (as signed
//                     32-bit, -1 for IDC_STATIC), u32 style, u32 extended style,
//                     i16 x, i16 y, i16 cx, i16 cy, then the strings class name,
//                     text (same string form). A text "#<n>" names an image
//                     resource by number (a static control showing bitmap n).
//   RT_BITMAP_ENTRY   i32 width, i32 height, then width * height pixels of
//                     4 bytes each (red, green, blue, 0), top row first.
//   RT_VERSION_ENTRY  u32 translation count, then that many u32 translations
//                     (language identifier in the low 16 bits, code page in the
//                     high 16 bits), u32 string count, then per string the key
//                     and the value (same string form as above).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#define RESOURCE_BLOB_SYMBOL "WinResourceBlob"
#define RESOURCE_BLOB_SECTION ".winrsrc"

namespace winres {

constexpr std::uint32_t blob_magic = 0x53455257u;  // "WRES"
constexpr std::uint32_t blob_version = 1;

enum EntryType : std::uint32_t {
    RT_STRING_ENTRY = 6,
    RT_DIALOG_ENTRY = 5,
    RT_BITMAP_ENTRY = 2,
    RT_VERSION_ENTRY = 16,
};

// What a module exports under RESOURCE_BLOB_SYMBOL.
struct ResourceBlobRef {
    const std::uint8_t* data;
    std::uint32_t size;
};

struct DialogControl {
    std::int32_t id = 0;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u16string class_name;
    std::u16string text;
};

struct DialogTemplate {
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t font_size = 0;
    std::u16string caption;
    std::u16string font_face;
    std::vector<DialogControl> controls;
};

struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: r, g, b, 0
};

struct VersionInfo {
    std::vector<std::uint32_t> translations;
    std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// A read-only view of one blob. Every accessor checks offsets and sizes against
// the blob and answers "absent" for anything that does not fit.
class ResourceBlob {
public:
    ResourceBlob() = default;
    ResourceBlob(const std::uint8_t* data, std::size_t size);

    bool valid() const { return m_valid; }
    bool find_string(std::uint32_t id, std::u16string& out) const;
    bool find_dialog(std::uint32_t id, DialogTemplate& out) const;
    bool find_bitmap(std::uint32_t id, Bitmap& out) const;
    bool find_version(VersionInfo& out) const;
    // Raw payload of an entry, or false.
    bool find_payload(std::uint32_t type, std::uint32_t id, const std::uint8_t*& data, std::uint32_t& size) const;

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_valid = false;
};

// The blob held in the RESOURCE_BLOB_SECTION of an ELF file (32 or 64 bit), read
// from disk; empty when the file has none or cannot be read.
std::vector<std::uint8_t> read_blob_from_file(const std::string& linux_path);

}  // namespace winres
