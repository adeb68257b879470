// Printer-engine library interface: the records a driver hands to the engine,
// the engine's output callback and the exports it resolves by name.
//
// Layouts are little-endian byte layouts shared with the engine: int32 and u16
// fields at fixed offsets, pointer-sized fields of 8 bytes in 64-bit builds and
// 4 bytes in 32-bit builds. In 64-bit builds an int32 followed by a pointer
// leaves 4 bytes of natural padding in between; the offsets are asserted below
// for both widths.
#pragma once

#include <cstddef>
#include <cstdint>

// Engine results: 0 is success, anything else an engine error.
enum : std::int32_t {
    ENGINE_OK = 0,
    ENGINE_ERROR_CALL_ORDER = -2,         // API call procedure violation
    ENGINE_ERROR_INVALID_PARAMETER = -3,  // a record or argument the engine refuses
    ENGINE_ERROR_MEMORY = -4,             // failed to write to memory
    ENGINE_ERROR_HANDLE = -5,             // incorrect handle used
    ENGINE_ERROR_UNKNOWN = -10,           // error of unidentified cause
    ENGINE_ERROR_SPOOLER = -15,           // spooler error
};

// Record type codes (the u16 at offset 0).
enum : std::uint16_t {
    ENGINE_PAGE_RECORD_TYPE = 3,
    ENGINE_JOB_INFO_RECORD_TYPE = 6,
    ENGINE_DENSITY_RECORD_TYPE = 8,
    ENGINE_JOB_RECORD_TYPE = 9,
    ENGINE_PAGE_END_KIND = 1,
};

// Limits of what the engine accepts.
inline constexpr std::int32_t ENGINE_MAX_BAND_ROWS = 64;        // rows of one band
inline constexpr std::int32_t ENGINE_PRINTER_INFO_BYTES = 256;  // printer information block
inline constexpr std::int32_t ENGINE_MAX_PATH_BYTES = 1024;     // path byte strings, terminator included
inline constexpr std::int32_t ENGINE_MAX_TEXT_BYTES = 255;      // job-information texts, terminator excluded
inline constexpr std::int32_t ENGINE_MAX_BAND_WIDTH = 65536;    // pixels of one band row

// The job handle that InitJob writes and the other calls take.
using Engine_Handle = void*;

// The engine's output sink, supplied by the driver in the module record. The
// engine calls it synchronously from inside its calls, on the calling thread,
// with the job handle as context, never after DestroyJob has returned. Returns 1.
using Engine_Output_Callback = std::int32_t (*)(std::intptr_t context, const std::uint8_t* bytes, std::int32_t count);

// Density record (type 8; 120 bytes in both widths).
struct Engine_Density_Record {
    std::uint16_t type;  // 8
    std::uint16_t reserved_02;
    std::int32_t version;         // 0x100000
    std::int32_t reserved_08[7];  // 0
    std::uint8_t reserved_24[10];
    std::uint8_t reserved_2e[6];     // 0
    std::int32_t density_factor[4];  // 1024 = nominal density
    std::int32_t reserved_44[12];    // 0
    std::int32_t reserved_74;        // 0
};

// Job-information record (type 6; 144 / 80 bytes). Each text is a pointer to a
// NUL-terminated UTF-8 string and its byte count without the terminator.
struct Engine_Job_Info_Record {
    std::uint16_t type;  // 6
    std::uint16_t reserved_02;
    std::intptr_t reserved_08;  // 0 with four-colour output
    std::int32_t reserved_10;   // 0
    const char* user_name;
    std::int32_t user_name_bytes;
    const char* document_name;
    std::int32_t document_name_bytes;
    const char* computer_name;
    std::int32_t computer_name_bytes;
    std::int32_t reserved_44;  // 0
    std::int32_t reserved_48;  // 0
    const char* driver_name;
    std::int32_t driver_name_bytes;
    const char* system_name;
    std::int32_t system_name_bytes;
    std::intptr_t reserved_70;  // 0
    std::int32_t reserved_78;   // 0
    std::intptr_t reserved_80;  // 0
    std::int32_t reserved_88;   // 0
    std::int32_t reserved_8c;   // 0
};

// Job record (type 9; 200 / 148 bytes). Sizes are in dots.
struct Engine_Job_Record {
    std::uint16_t type;  // 9
    std::uint16_t reserved_02;
    std::int32_t job_class;     // 7
    std::int32_t color_mode;    // 101 colour MK, 1 colour PK, 0 mono
    std::int32_t x_resolution;  // dpi of the page
    std::int32_t y_resolution;
    std::int32_t engine_x_resolution;  // dpi the engine prints at
    std::int32_t engine_y_resolution;
    std::int32_t paper_width;
    std::int32_t paper_height;
    std::int32_t printable_width;
    std::int32_t printable_height;
    std::int32_t image_width;  // the printable size again
    std::int32_t image_height;
    std::int32_t reserved_34;  // 0
    std::int32_t margin;
    std::int32_t media_code;
    std::int32_t reserved_40;  // 0
    std::int32_t reserved_44;  // 0
    std::int32_t level;        // bit 0x4: both sides
    std::uint32_t feed_flags;
    std::int32_t reserved_50;  // 0
    std::int32_t bin_code;
    std::int32_t paper_code;
    std::uint16_t paper_marker;  // 0xFFFF
    std::uint16_t reserved_5e;
    std::intptr_t reserved_60;       // 0
    std::int32_t color_mode_of_row;  // the print-mode row's colour mode
    std::intptr_t reserved_70;       // 0
    std::int32_t reserved_78;        // 0
    std::intptr_t reserved_80;       // 0
    const Engine_Density_Record* density;
    const Engine_Job_Info_Record* job_info;
    std::intptr_t reserved_98;  // 0
    std::int32_t reserved_a0;   // 0
    std::intptr_t reserved_a8;  // 0
    std::int32_t reserved_b0;   // 0
    const char* engine_path;    // path of the engine library
    std::intptr_t reserved_c0;  // 0
};

// Module record (no type field; 48 / 24 bytes). Paths are byte strings.
struct Engine_Module_Record {
    const char* first_companion_path;   // X_VDP527.DLL
    const char* second_companion_path;  // X_VGN349.DLL
    const char* const* companion_list;  // { third companion path, null }
    std::int32_t version;               // 1
    Engine_Output_Callback output_callback;
    std::intptr_t reserved_28;  // 0
};

// Page record (type 3; 96 / 72 bytes).
struct Engine_Page_Record {
    std::uint16_t type;  // 3
    std::uint16_t reserved_02;
    std::int32_t color_correction;
    std::int32_t reserved_08;          // 0
    std::int32_t page_format;          // 16
    std::int32_t reserved_10[6];       // 0
    std::int32_t gamma;                // 180 or 220
    std::int32_t reserved_2c;          // 0
    std::intptr_t reserved_30;         // 0
    std::intptr_t reserved_38;         // 0
    std::intptr_t reserved_40;         // 0
    const std::uint8_t* printer_info;  // ENGINE_PRINTER_INFO_BYTES bytes, or null
    std::intptr_t reserved_50;         // 0
    std::intptr_t reserved_58;         // 0
};

// A rectangle in pixels, right and bottom exclusive.
struct Engine_Rect {
    std::int32_t x0;
    std::int32_t y0;
    std::int32_t x1;
    std::int32_t y1;
};

// The pixels of one band: rows of 4-byte pixels (red, green, blue, 0 in memory
// order), top row first, `stride` bytes apart (16 / 8 bytes).
struct Engine_Bits {
    std::int32_t stride;
    const std::uint8_t* bits;
};

// The trailing record of BandOut: three zeros.
struct Engine_Band_Reserved {
    std::int32_t reserved[3];
};

// The end of a page (8 bytes).
struct Engine_Page_End {
    std::uint16_t kind;  // 1
    std::uint16_t reserved_02;
    std::int32_t cancelled;  // 1 when the page was cancelled
};

// The exports, resolved by name. All return ENGINE_OK or an engine error.
// Order for one page: InitJob, InitPage, BandOut per band, TerminatePageEx,
// DestroyJob.
using Engine_InitJob_Proc = std::int32_t (*)(Engine_Handle* handle, const Engine_Job_Record* job,
                                             const Engine_Module_Record* module);
using Engine_InitPage_Proc = std::int32_t (*)(Engine_Handle handle, const Engine_Page_Record* page);
// `band` is the band's own rectangle {0, 0, width, rows}; `page` places it on
// the page; `reserved` is null.
using Engine_BandOut_Proc = std::int32_t (*)(Engine_Handle handle, const Engine_Rect* band, const Engine_Bits* bits,
                                             const void* reserved, const Engine_Rect* page,
                                             const Engine_Band_Reserved* trailer);
using Engine_TerminatePage_Proc = std::int32_t (*)(Engine_Handle handle);
using Engine_ResetJob_Proc = std::int32_t (*)(Engine_Handle handle);
using Engine_TerminatePageEx_Proc = std::int32_t (*)(Engine_Handle handle, const Engine_Page_End* end);
using Engine_DestroyJob_Proc = std::int32_t (*)(Engine_Handle handle);

// Layout checks: the 64-bit offset first, the 32-bit one second.
#define ENGINE_OFFSET(offset64, offset32) (sizeof(void*) == 8 ? (offset64) : (offset32))
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4);

static_assert(sizeof(Engine_Density_Record) == 120);
static_assert(offsetof(Engine_Density_Record, version) == 0x04);
static_assert(offsetof(Engine_Density_Record, reserved_24) == 0x24);
static_assert(offsetof(Engine_Density_Record, reserved_2e) == 0x2e);
static_assert(offsetof(Engine_Density_Record, density_factor) == 0x34);
static_assert(offsetof(Engine_Density_Record, reserved_44) == 0x44);
static_assert(offsetof(Engine_Density_Record, reserved_74) == 0x74);

static_assert(sizeof(Engine_Job_Info_Record) == ENGINE_OFFSET(144, 80));
static_assert(offsetof(Engine_Job_Info_Record, reserved_08) == ENGINE_OFFSET(0x08, 0x04));
static_assert(offsetof(Engine_Job_Info_Record, reserved_10) == ENGINE_OFFSET(0x10, 0x08));
static_assert(offsetof(Engine_Job_Info_Record, user_name) == ENGINE_OFFSET(0x18, 0x0c));
static_assert(offsetof(Engine_Job_Info_Record, user_name_bytes) == ENGINE_OFFSET(0x20, 0x10));
static_assert(offsetof(Engine_Job_Info_Record, document_name) == ENGINE_OFFSET(0x28, 0x14));
static_assert(offsetof(Engine_Job_Info_Record, document_name_bytes) == ENGINE_OFFSET(0x30, 0x18));
static_assert(offsetof(Engine_Job_Info_Record, computer_name) == ENGINE_OFFSET(0x38, 0x1c));
static_assert(offsetof(Engine_Job_Info_Record, computer_name_bytes) == ENGINE_OFFSET(0x40, 0x20));
static_assert(offsetof(Engine_Job_Info_Record, reserved_44) == ENGINE_OFFSET(0x44, 0x24));
static_assert(offsetof(Engine_Job_Info_Record, reserved_48) == ENGINE_OFFSET(0x48, 0x28));
static_assert(offsetof(Engine_Job_Info_Record, driver_name) == ENGINE_OFFSET(0x50, 0x2c));
static_assert(offsetof(Engine_Job_Info_Record, driver_name_bytes) == ENGINE_OFFSET(0x58, 0x30));
static_assert(offsetof(Engine_Job_Info_Record, system_name) == ENGINE_OFFSET(0x60, 0x34));
static_assert(offsetof(Engine_Job_Info_Record, system_name_bytes) == ENGINE_OFFSET(0x68, 0x38));
static_assert(offsetof(Engine_Job_Info_Record, reserved_70) == ENGINE_OFFSET(0x70, 0x3c));
static_assert(offsetof(Engine_Job_Info_Record, reserved_78) == ENGINE_OFFSET(0x78, 0x40));
static_assert(offsetof(Engine_Job_Info_Record, reserved_80) == ENGINE_OFFSET(0x80, 0x44));
static_assert(offsetof(Engine_Job_Info_Record, reserved_88) == ENGINE_OFFSET(0x88, 0x48));
static_assert(offsetof(Engine_Job_Info_Record, reserved_8c) == ENGINE_OFFSET(0x8c, 0x4c));

static_assert(sizeof(Engine_Job_Record) == ENGINE_OFFSET(200, 148));
static_assert(offsetof(Engine_Job_Record, job_class) == 0x04);
static_assert(offsetof(Engine_Job_Record, color_mode) == 0x08);
static_assert(offsetof(Engine_Job_Record, x_resolution) == 0x0c);
static_assert(offsetof(Engine_Job_Record, engine_x_resolution) == 0x14);
static_assert(offsetof(Engine_Job_Record, paper_width) == 0x1c);
static_assert(offsetof(Engine_Job_Record, printable_width) == 0x24);
static_assert(offsetof(Engine_Job_Record, image_width) == 0x2c);
static_assert(offsetof(Engine_Job_Record, reserved_34) == 0x34);
static_assert(offsetof(Engine_Job_Record, margin) == 0x38);
static_assert(offsetof(Engine_Job_Record, media_code) == 0x3c);
static_assert(offsetof(Engine_Job_Record, level) == 0x48);
static_assert(offsetof(Engine_Job_Record, feed_flags) == 0x4c);
static_assert(offsetof(Engine_Job_Record, bin_code) == 0x54);
static_assert(offsetof(Engine_Job_Record, paper_code) == 0x58);
static_assert(offsetof(Engine_Job_Record, paper_marker) == 0x5c);
static_assert(offsetof(Engine_Job_Record, reserved_60) == 0x60);
static_assert(offsetof(Engine_Job_Record, color_mode_of_row) == ENGINE_OFFSET(0x68, 0x64));
static_assert(offsetof(Engine_Job_Record, reserved_70) == ENGINE_OFFSET(0x70, 0x68));
static_assert(offsetof(Engine_Job_Record, reserved_78) == ENGINE_OFFSET(0x78, 0x6c));
static_assert(offsetof(Engine_Job_Record, reserved_80) == ENGINE_OFFSET(0x80, 0x70));
static_assert(offsetof(Engine_Job_Record, density) == ENGINE_OFFSET(0x88, 0x74));
static_assert(offsetof(Engine_Job_Record, job_info) == ENGINE_OFFSET(0x90, 0x78));
static_assert(offsetof(Engine_Job_Record, reserved_98) == ENGINE_OFFSET(0x98, 0x7c));
static_assert(offsetof(Engine_Job_Record, reserved_a0) == ENGINE_OFFSET(0xa0, 0x80));
static_assert(offsetof(Engine_Job_Record, reserved_a8) == ENGINE_OFFSET(0xa8, 0x84));
static_assert(offsetof(Engine_Job_Record, reserved_b0) == ENGINE_OFFSET(0xb0, 0x88));
static_assert(offsetof(Engine_Job_Record, engine_path) == ENGINE_OFFSET(0xb8, 0x8c));
static_assert(offsetof(Engine_Job_Record, reserved_c0) == ENGINE_OFFSET(0xc0, 0x90));

static_assert(sizeof(Engine_Module_Record) == ENGINE_OFFSET(48, 24));
static_assert(offsetof(Engine_Module_Record, second_companion_path) == ENGINE_OFFSET(0x08, 0x04));
static_assert(offsetof(Engine_Module_Record, companion_list) == ENGINE_OFFSET(0x10, 0x08));
static_assert(offsetof(Engine_Module_Record, version) == ENGINE_OFFSET(0x18, 0x0c));
static_assert(offsetof(Engine_Module_Record, output_callback) == ENGINE_OFFSET(0x20, 0x10));
static_assert(offsetof(Engine_Module_Record, reserved_28) == ENGINE_OFFSET(0x28, 0x14));

static_assert(sizeof(Engine_Page_Record) == ENGINE_OFFSET(96, 72));
static_assert(offsetof(Engine_Page_Record, color_correction) == 0x04);
static_assert(offsetof(Engine_Page_Record, reserved_08) == 0x08);
static_assert(offsetof(Engine_Page_Record, page_format) == 0x0c);
static_assert(offsetof(Engine_Page_Record, reserved_10) == 0x10);
static_assert(offsetof(Engine_Page_Record, gamma) == 0x28);
static_assert(offsetof(Engine_Page_Record, reserved_2c) == 0x2c);
static_assert(offsetof(Engine_Page_Record, reserved_30) == 0x30);
static_assert(offsetof(Engine_Page_Record, reserved_38) == ENGINE_OFFSET(0x38, 0x34));
static_assert(offsetof(Engine_Page_Record, reserved_40) == ENGINE_OFFSET(0x40, 0x38));
static_assert(offsetof(Engine_Page_Record, printer_info) == ENGINE_OFFSET(0x48, 0x3c));
static_assert(offsetof(Engine_Page_Record, reserved_50) == ENGINE_OFFSET(0x50, 0x40));
static_assert(offsetof(Engine_Page_Record, reserved_58) == ENGINE_OFFSET(0x58, 0x44));

static_assert(sizeof(Engine_Rect) == 16);
static_assert(sizeof(Engine_Bits) == ENGINE_OFFSET(16, 8));
static_assert(offsetof(Engine_Bits, bits) == ENGINE_OFFSET(8, 4));
static_assert(sizeof(Engine_Band_Reserved) == 12);
static_assert(sizeof(Engine_Page_End) == 8);
static_assert(offsetof(Engine_Page_End, cancelled) == 4);

#undef ENGINE_OFFSET
