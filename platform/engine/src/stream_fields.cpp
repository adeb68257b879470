// The value fields of the engine records that the data stream carries: every
// field but the pointers, whose targets travel as strings and bytes instead.
#include <array>
#include <cstring>

#include "stream_bytes.h"

namespace engine_stream {
namespace {

// Bytes one element of a field takes in the record's memory, which is not always its width in the
// stream: an intptr element takes sizeof(std::intptr_t) here (4 on a 32-bit build) but
// write_fields always sends 64 bits. The final return keeps the width nonzero for a value outside
// the listed kinds, so the division in ENGINE_FIELD never divides by zero.
constexpr std::size_t memory_width(Field_Kind kind) {
    switch (kind) {
    case Field_Kind::u16:
        return 2;
    case Field_Kind::i32:
        return 4;
    case Field_Kind::intptr:
        return sizeof(std::intptr_t);
    case Field_Kind::bytes:
        return 1;
    }
    return 1;
}

// Builds a Field from the member's name, its offset and its element count, the member's size
// divided by the kind's width: an int32 array of 3 as i32 gives 12 / 4 = 3, a 10-byte array as
// bytes gives 10, a plain int32 gives 1. The kind must match the member's real type, because
// element() reads exactly that many bytes per element. Bytes beyond the last whole element are not
// carried.
#define ENGINE_FIELD(Record, member, kind)                                                                           \
    Field {                                                                                                          \
#member, offsetof(Record, member), Field_Kind::kind, sizeof(Record::member) / memory_width(Field_Kind::kind) \
    }

// The order of entries is the order of the values in the stream: write_fields and read_fields walk
// the same table and write no names or counts. Adding, removing or reordering an entry therefore
// changes the layout for writer and reader alike, and streams written before no longer decode.
constexpr std::array job_fields{
    ENGINE_FIELD(Engine_Job_Record, type, u16),
    ENGINE_FIELD(Engine_Job_Record, reserved_02, u16),
    ENGINE_FIELD(Engine_Job_Record, job_class, i32),
    ENGINE_FIELD(Engine_Job_Record, color_mode, i32),
    ENGINE_FIELD(Engine_Job_Record, x_resolution, i32),
    ENGINE_FIELD(Engine_Job_Record, y_resolution, i32),
    ENGINE_FIELD(Engine_Job_Record, engine_x_resolution, i32),
    ENGINE_FIELD(Engine_Job_Record, engine_y_resolution, i32),
    ENGINE_FIELD(Engine_Job_Record, paper_width, i32),
    ENGINE_FIELD(Engine_Job_Record, paper_height, i32),
    ENGINE_FIELD(Engine_Job_Record, printable_width, i32),
    ENGINE_FIELD(Engine_Job_Record, printable_height, i32),
    ENGINE_FIELD(Engine_Job_Record, image_width, i32),
    ENGINE_FIELD(Engine_Job_Record, image_height, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_34, i32),
    ENGINE_FIELD(Engine_Job_Record, margin, i32),
    ENGINE_FIELD(Engine_Job_Record, media_code, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_40, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_44, i32),
    ENGINE_FIELD(Engine_Job_Record, level, i32),
    ENGINE_FIELD(Engine_Job_Record, feed_flags, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_50, i32),
    ENGINE_FIELD(Engine_Job_Record, bin_code, i32),
    ENGINE_FIELD(Engine_Job_Record, paper_code, i32),
    ENGINE_FIELD(Engine_Job_Record, paper_marker, u16),
    ENGINE_FIELD(Engine_Job_Record, reserved_5e, u16),
    ENGINE_FIELD(Engine_Job_Record, reserved_60, intptr),
    ENGINE_FIELD(Engine_Job_Record, color_mode_of_row, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_70, intptr),
    ENGINE_FIELD(Engine_Job_Record, reserved_78, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_80, intptr),
    ENGINE_FIELD(Engine_Job_Record, reserved_98, intptr),
    ENGINE_FIELD(Engine_Job_Record, reserved_a0, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_a8, intptr),
    ENGINE_FIELD(Engine_Job_Record, reserved_b0, i32),
    ENGINE_FIELD(Engine_Job_Record, reserved_c0, intptr),
};

// Each bytes entry is carried one byte per element of its array.
constexpr std::array density_fields{
    ENGINE_FIELD(Engine_Density_Record, type, u16),           ENGINE_FIELD(Engine_Density_Record, reserved_02, u16),
    ENGINE_FIELD(Engine_Density_Record, version, i32),        ENGINE_FIELD(Engine_Density_Record, reserved_08, i32),
    ENGINE_FIELD(Engine_Density_Record, reserved_24, bytes),  ENGINE_FIELD(Engine_Density_Record, reserved_2e, bytes),
    ENGINE_FIELD(Engine_Density_Record, density_factor, i32), ENGINE_FIELD(Engine_Density_Record, reserved_44, i32),
    ENGINE_FIELD(Engine_Density_Record, reserved_74, i32),
};

// The user, document, computer, driver and system names themselves travel as texts after the
// records in the job frame; only the numeric members listed here are carried from this record.
constexpr std::array job_info_fields{
    ENGINE_FIELD(Engine_Job_Info_Record, type, u16),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_02, u16),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_08, intptr),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_10, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, user_name_bytes, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, document_name_bytes, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, computer_name_bytes, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_44, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_48, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, driver_name_bytes, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, system_name_bytes, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_70, intptr),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_78, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_80, intptr),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_88, i32),
    ENGINE_FIELD(Engine_Job_Info_Record, reserved_8c, i32),
};

// Only these two members are carried; read_job value-initialises the record, so every other member
// of a decoded module record is zero.
constexpr std::array module_fields{
    ENGINE_FIELD(Engine_Module_Record, version, i32),
    ENGINE_FIELD(Engine_Module_Record, reserved_28, intptr),
};

// Page records carry no texts; the printer information travels after these fields in the page
// frame.
constexpr std::array page_fields{
    ENGINE_FIELD(Engine_Page_Record, type, u16),
    ENGINE_FIELD(Engine_Page_Record, reserved_02, u16),
    ENGINE_FIELD(Engine_Page_Record, color_correction, i32),
    ENGINE_FIELD(Engine_Page_Record, reserved_08, i32),
    ENGINE_FIELD(Engine_Page_Record, page_format, i32),
    ENGINE_FIELD(Engine_Page_Record, reserved_10, i32),
    ENGINE_FIELD(Engine_Page_Record, gamma, i32),
    ENGINE_FIELD(Engine_Page_Record, reserved_2c, i32),
    ENGINE_FIELD(Engine_Page_Record, reserved_30, intptr),
    ENGINE_FIELD(Engine_Page_Record, reserved_38, intptr),
    ENGINE_FIELD(Engine_Page_Record, reserved_40, intptr),
    ENGINE_FIELD(Engine_Page_Record, reserved_50, intptr),
    ENGINE_FIELD(Engine_Page_Record, reserved_58, intptr),
};

#undef ENGINE_FIELD

// Element i of a field, widened to 64 bits.
std::int64_t element(const Field& field, const void* record, std::size_t i) {
    // Element i lies i memory widths past the field's offset: an i32 field at offset 0x10 has
    // element 2 at 0x18. memcpy reads it without assuming the address is aligned for the type.
    const auto* at = static_cast<const unsigned char*>(record) + field.offset + i * memory_width(field.kind);
    switch (field.kind) {
    case Field_Kind::u16: {
        std::uint16_t value;
        std::memcpy(&value, at, sizeof value);
        // A u16 is zero-extended and an i32 sign-extended, so -1 stays -1 in 64 bits; a bytes
        // element comes back as 0 to 255.
        return value;
    }
    case Field_Kind::i32: {
        std::int32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    case Field_Kind::intptr: {
        std::intptr_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    case Field_Kind::bytes:
        return *at;
    }
    // Reached only for a kind outside the listed ones.
    return 0;
}

// Mirror of element(): stores one widened value at the same address, keeping only the low bits of
// the element's width.
void set_element(const Field& field, void* record, std::size_t i, std::int64_t value) {
    auto* at = static_cast<unsigned char*>(record) + field.offset + i * memory_width(field.kind);
    switch (field.kind) {
    case Field_Kind::u16: {
        auto narrow = static_cast<std::uint16_t>(value);
        std::memcpy(at, &narrow, sizeof narrow);
        break;
    }
    case Field_Kind::i32: {
        auto narrow = static_cast<std::int32_t>(value);
        std::memcpy(at, &narrow, sizeof narrow);
        break;
    }
    case Field_Kind::intptr: {
        // On a build where intptr_t is 32 bits, only the low 32 bits of the 64-bit stream value
        // are stored.
        auto narrow = static_cast<std::intptr_t>(value);
        std::memcpy(at, &narrow, sizeof narrow);
        break;
    }
    case Field_Kind::bytes:
        *at = static_cast<unsigned char>(value);
        break;
    }
}

}  // namespace

// The spans view static tables, so they stay valid for the whole program.
std::span<const Field> job_record_fields() { return job_fields; }
std::span<const Field> density_record_fields() { return density_fields; }
std::span<const Field> job_info_record_fields() { return job_info_fields; }
std::span<const Field> module_record_fields() { return module_fields; }
std::span<const Field> page_record_fields() { return page_fields; }

// Lists each field whose widened elements differ between the two records, once and in table order;
// the break stops at its first differing element so a name is never added twice. Padding between
// members is never compared. Two records differing only in gamma give {"gamma"}; identical ones
// give an empty list.
std::vector<std::string> differing_fields(std::span<const Field> fields, const void* a, const void* b) {
    std::vector<std::string> names;
    for (const Field& field : fields) {
        for (std::size_t i = 0; i < field.count; ++i) {
            if (element(field, a, i) != element(field, b, i)) {
                names.emplace_back(field.name);
                break;
            }
        }
    }
    return names;
}

// Writes every element of every field in table order, intptr always as 64 bits whatever the
// platform's pointer width.
void write_fields(Byte_Writer& out, std::span<const Field> fields, const void* record) {
    for (const Field& field : fields) {
        for (std::size_t i = 0; i < field.count; ++i) {
            std::int64_t value = element(field, record, i);
            switch (field.kind) {
            case Field_Kind::u16:
                out.u16(static_cast<std::uint16_t>(value));
                break;
            case Field_Kind::i32:
                out.i32(static_cast<std::int32_t>(value));
                break;
            case Field_Kind::intptr:
                out.i64(value);
                break;
            case Field_Kind::bytes:
                out.u8(static_cast<std::uint8_t>(value));
                break;
            }
        }
    }
}

// Reads the values in the order write_fields wrote them and stores each into the record; members
// not in the table stay as they were. Callers check the reader's ok() afterwards, since nothing
// here checks for running out of bytes.
void read_fields(Byte_Reader& in, std::span<const Field> fields, void* record) {
    for (const Field& field : fields) {
        for (std::size_t i = 0; i < field.count; ++i) {
            std::int64_t value = 0;
            switch (field.kind) {
            case Field_Kind::u16:
                value = in.u16();
                break;
            case Field_Kind::i32:
                value = in.i32();
                break;
            case Field_Kind::intptr:
                value = in.i64();
                break;
            case Field_Kind::bytes:
                value = in.u8();
                break;
            }
            set_element(field, record, i, value);
        }
    }
}

}  // namespace engine_stream
