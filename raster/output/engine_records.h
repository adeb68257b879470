// The data behind the records a page hands to the printer engine: the
// print-mode tables, the gamma and colour-correction choices, and the
// process-wide byte strings the records point to. The device's fill_*
// operations (engine_records.cpp) read them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

class RASTER_Driver;

// One row of a print-mode table. Rows 2k and 2k + 1 hold the 300 and 600 dpi
// values of paper kind k.
struct Print_Mode_Entry {
    std::int32_t media_code;         // the engine's media code
    std::int32_t job_class;          // always 7
    std::int32_t color_mode;         // 101 colour MK, 1 colour PK, 0 mono
    std::int32_t color_mode_of_row;  // the same value again
    std::int32_t x_resolution;       // 300 or 600
    std::int32_t y_resolution;
    std::int32_t engine_x_resolution;  // the resolution the engine prints at
    std::int32_t engine_y_resolution;
    std::int32_t level;
    std::int32_t correction_selector;  // 1: correction_code applies; 2: the user's choice
    std::int32_t correction_code;
};

inline constexpr std::int32_t fixed_correction = 1;

// The four tables, by cartridge option (MK, PK) and colour.
inline constexpr std::int32_t print_mode_mk_color_rows = 24;
inline constexpr std::int32_t print_mode_mk_mono_rows = 16;
inline constexpr std::int32_t print_mode_pk_color_rows = 2;
inline constexpr std::int32_t print_mode_pk_mono_rows = 2;
extern const Print_Mode_Entry print_mode_mk_color[print_mode_mk_color_rows];
extern const Print_Mode_Entry print_mode_mk_mono[print_mode_mk_mono_rows];
extern const Print_Mode_Entry print_mode_pk_color[print_mode_pk_color_rows];
extern const Print_Mode_Entry print_mode_pk_mono[print_mode_pk_mono_rows];

// A named choice of a settings list; a list ends with a row whose name is
// empty. The device uses the value, the properties editor shows the name.
inline constexpr std::int32_t choice_name_length = 60;
struct Named_Value_Entry {
    WCHAR name[choice_name_length];
    std::int32_t value;
};

inline constexpr std::int32_t choice_count = 2;  // rows before the end row
// "1.8" 180 and "2.2" 220, in every language.
extern const Named_Value_Entry gamma_choices[choice_count + 1];
// Colour correction of a colour device (values 0 and 12) and of a mono device
// (90 and 13); their names come with the language build.
extern const Named_Value_Entry color_correct_choices_color[choice_count + 1];
extern const Named_Value_Entry color_correct_choices_mono[choice_count + 1];

// ---- Process-wide strings the engine records point to. Each page
// overwrites them; a process sends one page at a time.
inline constexpr std::int32_t engine_path_bytes = 1024;
inline constexpr std::int32_t job_info_text_bytes = 272;
inline constexpr std::int32_t utf8_scratch_chars = 260;
inline constexpr std::int32_t companion_count = 3;

// File name of the printer-engine library of this build's processor
// ("X_VKT8RB.DLL", x86 builds "X_QKT8RB.DLL"), in the engine folder.
std::u16string_view engine_library_name();

// Path of the engine library, and of the three companion libraries.
extern char g_engine_library_path[engine_path_bytes];
extern char g_companion_paths[companion_count][engine_path_bytes];
// The module record's list: the third companion path, then null.
extern const char* g_companion_list[2];
// The document name of the page in UTF-8, set at page start.
inline constexpr std::int32_t document_name_bytes = 96;
extern char g_document_name[job_info_text_bytes];
// User name, computer name, driver identification, operating system.
extern char g_job_info_strings[4][job_info_text_bytes];
// The result of RASTER_Driver::to_utf8. Large enough for any text of up to
// utf8_scratch_chars UTF-16 units (three bytes each at most).
extern char g_utf8_buffer[3 * utf8_scratch_chars + 1];
extern WCHAR g_utf8_wide_buffer[utf8_scratch_chars];

// A text of the job information: `text` (code page 1252) through the device's
// to_utf8, cut by its truncate_at to whole characters of at most `maximum`
// bytes, and copied into `out`, which is zeroed first. Answers the bytes
// copied.
std::int32_t store_utf8_text(RASTER_Driver& device, const std::string& text, std::int32_t maximum,
                             char (&out)[job_info_text_bytes]);
