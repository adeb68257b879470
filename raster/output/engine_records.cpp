// The records that tell the printer engine how to print a page: the job
// record with its paper area, the density, job-information, module and page
// records, and the two byte-string helpers they use. Every record is cleared
// before it is filled, and every index read from the configuration is bounded
// before it selects a table row.
#include "output/engine_records.h"

#include <engine_api.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/code_page_text.h"
#include "common/definition_parts.h"
#include "common/int32_range.h"
#include "configuration/engine_folder.h"
#include "output/engine_output.h"
#include "page/paper_tables.h"
#include "raster.h"

// ---- Tables.

namespace {

// The two rows of one paper kind: media code, colour mode, the engine
// resolutions and level at 300 dpi and at 600 dpi, and the correction pair.
constexpr Print_Mode_Entry row(std::int32_t media, std::int32_t color, std::int32_t resolution, std::int32_t ex,
                               std::int32_t ey, std::int32_t level, std::int32_t selector, std::int32_t code) {
    // The one resolution argument fills both x_resolution and y_resolution, while ex and ey give
    // the engine resolutions, so a row is square on the device side but may differ on the engine
    // side (300 dpi media 318 prints at 1200 x 600).
    return {media, 7, color, color, resolution, resolution, ex, ey, level, selector, code};
}

constexpr std::int32_t mk_color = 101;
constexpr std::int32_t pk_color = 1;
constexpr std::int32_t mono = 0;

}  // namespace

// Twelve paper kinds of two rows each; MK paper kind k selects rows 2k and 2k + 1, and
// fill_job_record bounds k to 0..11.
const Print_Mode_Entry print_mode_mk_color[print_mode_mk_color_rows] = {
    row(1, mk_color, 300, 600, 600, 0, 2, 12),     row(1, mk_color, 600, 1200, 1200, 1, 2, 12),
    row(332, mk_color, 300, 600, 600, 0, 1, 14),   row(332, mk_color, 600, 1200, 1200, 1, 1, 14),
    row(330, mk_color, 300, 600, 1200, 0, 2, 12),  row(330, mk_color, 600, 1200, 1200, 1, 2, 12),
    row(334, mk_color, 300, 600, 600, 0, 1, 14),   row(334, mk_color, 600, 1200, 1200, 1, 1, 14),
    row(318, mk_color, 300, 1200, 600, 1, 2, 12),  row(318, mk_color, 600, 1200, 1200, 1, 2, 12),
    row(306, mk_color, 300, 1200, 1200, 1, 2, 12), row(306, mk_color, 600, 1200, 1200, 3, 2, 12),
    row(333, mk_color, 300, 600, 1200, 0, 1, 14),  row(333, mk_color, 600, 1200, 1200, 1, 1, 14),
    row(394, mk_color, 300, 600, 1200, 0, 1, 14),  row(394, mk_color, 600, 1200, 1200, 1, 1, 14),
    row(363, mk_color, 300, 2400, 1200, 1, 2, 12), row(363, mk_color, 600, 2400, 1200, 1, 2, 12),
    row(364, mk_color, 300, 2400, 1200, 1, 2, 12), row(364, mk_color, 600, 2400, 1200, 1, 2, 12),
    row(281, mk_color, 300, 2400, 1200, 1, 2, 12), row(281, mk_color, 600, 2400, 1200, 1, 2, 12),
    row(275, mk_color, 300, 2400, 1200, 1, 2, 12), row(275, mk_color, 600, 2400, 1200, 1, 2, 12),
};

// Eight paper kinds with the same media codes as the first eight colour kinds, but with mono
// correction codes and, for media 318 and 306, selector 1 instead of 2.
const Print_Mode_Entry print_mode_mk_mono[print_mode_mk_mono_rows] = {
    row(1, mono, 300, 600, 600, 0, 2, 13),     row(1, mono, 600, 1200, 1200, 1, 2, 13),
    row(332, mono, 300, 600, 600, 0, 1, 14),   row(332, mono, 600, 1200, 1200, 1, 1, 14),
    row(330, mono, 300, 600, 1200, 0, 2, 13),  row(330, mono, 600, 1200, 1200, 1, 2, 13),
    row(334, mono, 300, 600, 600, 0, 1, 14),   row(334, mono, 600, 1200, 1200, 1, 1, 14),
    row(318, mono, 300, 1200, 600, 1, 1, 13),  row(318, mono, 600, 1200, 1200, 1, 1, 13),
    row(306, mono, 300, 1200, 1200, 1, 1, 13), row(306, mono, 600, 1200, 1200, 3, 1, 13),
    row(333, mono, 300, 600, 1200, 0, 1, 14),  row(333, mono, 600, 1200, 1200, 1, 1, 14),
    row(394, mono, 300, 600, 1200, 0, 1, 14),  row(394, mono, 600, 1200, 1200, 1, 1, 14),
};

// A single paper kind, so bounded() turns every PK paper kind index into 0 here.
const Print_Mode_Entry print_mode_pk_color[print_mode_pk_color_rows] = {
    row(365, pk_color, 300, 600, 1200, 1, 2, 12),
    row(365, pk_color, 600, 1200, 1200, 1, 2, 12),
};

// The 600 dpi row prints at 600 x 1200, as the engine expects.
const Print_Mode_Entry print_mode_pk_mono[print_mode_pk_mono_rows] = {
    row(281, mono, 300, 600, 1200, 1, 2, 13),
    row(281, mono, 600, 600, 1200, 1, 2, 13),
};

// The empty-named row ends the list; fill_page_record indexes it only through bounded(...,
// choice_count), which keeps the end row from being picked.
const Named_Value_Entry gamma_choices[choice_count + 1] = {
    {u"1.8", 180},
    {u"2.2", 220},
    {u"", 0},
};

// ---- Process-wide strings.

char g_engine_library_path[engine_path_bytes] = {};
// One path buffer per companion library; fill_module_record recomposes all three on each page.
char g_companion_paths[companion_count][engine_path_bytes] = {};
// Only slot 0 takes a path; slot 1 stays null and ends the list.
const char* g_companion_list[2] = {};
// fill_job_info_record forces the last byte to NUL before it measures or cuts the name.
char g_document_name[job_info_text_bytes] = {};
// Indexed by Job_Info_Text; each slot keeps the text its record field points to.
char g_job_info_strings[4][job_info_text_bytes] = {};
char g_utf8_buffer[3 * utf8_scratch_chars + 1] = {};
WCHAR g_utf8_wide_buffer[utf8_scratch_chars] = {};

std::u16string_view engine_library_name() {
#if RASTER_IS_X86
    return u"X_QKT8RB.DLL";
#else
    return u"X_VKT8RB.DLL";
#endif
}

namespace {

#if RASTER_IS_X86
// Same order as g_companion_paths: the first two go to the module record's own fields, the third
// to its list.
constexpr const WCHAR* companion_names[companion_count] = {u"X_QDP527.DLL", u"X_QGN349.DLL", u"X_QLA62M.DLL"};
#else
constexpr const WCHAR* companion_names[companion_count] = {u"X_VDP527.DLL", u"X_VGN349.DLL", u"X_VLA62M.DLL"};
#endif

// Byte limits that are applied first in code page 1252 and then again after UTF-8 conversion,
// where a non-ASCII character takes more bytes than it does in 1252.
constexpr std::int32_t user_name_bytes = 48;
constexpr std::int32_t computer_name_bytes = 32;
constexpr std::int32_t system_text_bytes = 40;
// Sent as the driver name, limited to system_text_bytes like the operating system text.
constexpr const char* driver_identification = "VANTO HDI 1.00";

enum Job_Info_Text : std::int32_t { user_text, computer_text, driver_text, system_text };

// Any resolution other than 300 selects the 600 dpi row in fill_job_record, but fill_paper_area
// fills sizes only for these two values.
constexpr std::int32_t dots_per_inch_300 = 300;
constexpr std::int32_t dots_per_inch_600 = 600;

// An index from the configuration, or the editor's default (0) when it lies
// outside 0 .. count - 1.
std::int32_t bounded(std::int32_t index, std::int32_t count) { return index >= 0 && index < count ? index : 0; }

// A library path: the engine folder in code page 1252, then the file name in
// the ANSI code page. A path that does not fit whole is left empty rather
// than cut to a different file.
void compose_path(char (&out)[engine_path_bytes], std::u16string_view folder, const WCHAR* file) {
    // Every early return leaves the path empty, so a failure never leaves behind the path from an
    // earlier page.
    out[0] = '\0';
    const std::u16string_view name = file;
    // A first bound in UTF-16 units; the byte sizes are checked again after conversion.
    if (folder.size() + name.size() >= static_cast<std::size_t>(engine_path_bytes)) {
        return;
    }
    // A failed conversion gives an empty string, which the size test below then refuses for any
    // non-empty folder.
    const std::string folder_bytes = to_code_page(folder, western_code_page).value_or(std::string());
    const std::string name_bytes = to_code_page(name, CP_ACP).value_or(std::string());
    // The folder must convert to exactly one byte per unit; a 20-unit folder that converted to 0
    // bytes, for example, is refused.
    if (folder_bytes.size() != folder.size() ||
        folder_bytes.size() + name_bytes.size() >= static_cast<std::size_t>(engine_path_bytes)) {
        return;
    }
    // The folder is copied without a terminator and the name with its own, so out ends
    // NUL-terminated within the 1024 bytes checked above.
    std::memcpy(out, folder_bytes.data(), folder_bytes.size());
    std::memcpy(out + folder_bytes.size(), name_bytes.c_str(), name_bytes.size() + 1);
}

// The bytes of a NUL-terminated string held in a buffer of `size` bytes.
std::int32_t length_in(const char* text, std::int32_t size) {
    // Stops at size when the buffer holds no NUL, so it never reads past the buffer.
    return static_cast<std::int32_t>(strnlen(text, static_cast<std::size_t>(size)));
}

// Stores a text of the job information in its slot and points the record's
// text and byte count at it.
void keep_job_info_text(RASTER_Driver& device, const std::string& text, std::int32_t maximum, Job_Info_Text slot,
                        const char*& pointer, std::int32_t& bytes) {
    // The text lives in the process-wide slot, so the record's pointer stays valid after this
    // returns, until the next page overwrites it.
    bytes = store_utf8_text(device, text, maximum, g_job_info_strings[slot]);
    pointer = g_job_info_strings[slot];
}

// The name of the user running the host; empty when the system does not
// give it.
std::u16string user_name() {
    // UNLEN + 1 units hold the longest user name and its terminator; on failure the first unit is
    // set to NUL, so the string returned is empty.
    WCHAR user[UNLEN + 1] = {};
    DWORD user_size = UNLEN + 1;
    if (GetUserNameW(user, &user_size) == FALSE) {
        user[0] = u'\0';
    }
    // The string ends at the first NUL.
    return user;
}

// The name of the computer; empty when the system does not give it.
std::u16string computer_name() {
    WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD computer_size = MAX_COMPUTERNAME_LENGTH + 1;
    if (GetComputerNameW(computer, &computer_size) == FALSE) {
        computer[0] = u'\0';
    }
    return computer;
}

// The operating system: "WinNT." with the version of NT 4 to 6, or nothing
// when the system does not answer.
std::string operating_system_text() {
    // Zero-initialised, so a failing GetVersionExW returns an empty string.
    char system[job_info_text_bytes] = {};
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExW(&version) != FALSE) {
        // Example: NT 6.1 gives "WinNT.6.1"; any other major version, or a platform other than NT,
        // gives only "WinNT.".
        if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 4 &&
            version.dwMajorVersion <= 6) {
            std::snprintf(system, sizeof system, "WinNT.%u.%u", static_cast<unsigned>(version.dwMajorVersion),
                          static_cast<unsigned>(version.dwMinorVersion));
        } else {
            std::snprintf(system, sizeof system, "WinNT.");
        }
    }
    return system;
}

// Zeroes a record, padding included, so that nothing of earlier memory
// reaches the engine.
template <class Record>
void clear(Record& record) {
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

// f(v) = trunc((v / 100 + 1) x 1024), saturated to the int32 range.
std::int32_t density_factor(std::int32_t value) {
    // Example: 0 gives 1024, 25 gives (0.25 + 1) x 1024 = 1280, -50 gives 512 and -100 gives 0.
    return truncated_to_int32((static_cast<double>(value) / 100.0 + 1.0) * 1024.0);
}

// MK colour paper kinds printed with a single ink density: the four Kestrel
// photo papers.
bool single_density_kind(std::int32_t kind) { return kind >= 8 && kind <= 11; }

}  // namespace

// ---- The print-mode row and the job record.

namespace {

// A nonzero cartridge option selects the PK pair of tables, and a nonzero is_color picks the
// colour table within that pair.
std::span<const Print_Mode_Entry> print_mode_table(std::int32_t cartridge_option, std::int32_t is_color) {
    if (cartridge_option != 0) {
        return is_color != 0 ? std::span<const Print_Mode_Entry>(print_mode_pk_color)
                             : std::span<const Print_Mode_Entry>(print_mode_pk_mono);
    }
    return is_color != 0 ? std::span<const Print_Mode_Entry>(print_mode_mk_color)
                         : std::span<const Print_Mode_Entry>(print_mode_mk_mono);
}

}  // namespace

void RASTER_Driver::fill_job_record(Engine_Job_Record& job) {
    clear(job);

    // These stay zero when the definition gives no media configuration or printable area;
    // fill_paper_area uses them only for the user's own paper size.
    float width_mm = 0.0f;
    float height_mm = 0.0f;
    std::int32_t roll = 0;
    if (const HT_Smart_Pointer<HT_Media_Configuration> media =
            Definition_Parts::optional(m_plotter_definition).media_configuration()) {
        if (const HT_Smart_Pointer<HT_Printable_Area> area = media->get_printable_area()) {
            // Both edge coordinates count: x0 = 0 and x1 = 209 give 210 mm.
            width_mm = area->x1 - area->x0 + 1.0f;
            height_mm = area->y1 - area->y0 + 1.0f;
        }
        if (const HT_Smart_Pointer<HT_Roll_Settings> roll_settings = media->get_roll_settings()) {
            roll = roll_settings->is_roll() ? 1 : 0;
        }
    }

    // An engine folder too long for the buffer leaves the path empty, and job.engine_path points
    // at that empty string.
    compose_path(g_engine_library_path, g_engine_dir, engine_library_name().data());

    const std::span<const Print_Mode_Entry> table = print_mode_table(m_cartridge_option, m_is_color);
    // Rows come in pairs, so this gives 12, 8 or 1 kinds depending on the table.
    const std::int32_t kinds = static_cast<std::int32_t>(table.size()) / 2;
    // PK and MK paper kinds are kept apart, and a kind out of range falls back to kind 0.
    const std::int32_t kind = bounded(m_cartridge_option != 0 ? m_paper_kind_pk : m_paper_kind_mk, kinds);
    // Example: MK colour, kind 3, 600 dpi gives row 7 (media 334, engine 1200 x 1200); the row is
    // kept on the device for fill_page_record.
    m_print_mode_row = 2 * kind + (m_resolution == dots_per_inch_300 ? 0 : 1);
    const Print_Mode_Entry& mode = table[static_cast<std::size_t>(m_print_mode_row)];

    job.type = ENGINE_JOB_RECORD_TYPE;
    job.job_class = mode.job_class;
    job.color_mode = mode.color_mode;
    job.x_resolution = mode.x_resolution;
    job.y_resolution = mode.y_resolution;
    job.engine_x_resolution = mode.engine_x_resolution;
    job.engine_y_resolution = mode.engine_y_resolution;
    fill_paper_area(width_mm, height_mm, roll, job);
    job.media_code = mode.media_code;
    // Both-side processing adds bit 0x4 on top of the row's level.
    job.level = mode.level | (m_both_side_process != 0 ? 0x4 : 0);
    job.paper_marker = 0xFFFF;
    job.color_mode_of_row = mode.color_mode_of_row;
    job.engine_path = g_engine_library_path;
}

void RASTER_Driver::fill_paper_area(float width_mm, float height_mm, std::int32_t roll, Engine_Job_Record& job) {
    // With no paper table the paper fields keep the zeroes from clear().
    const Paper_Table table = paper_table(m_device_id, m_paper_source);
    if (table.empty()) {
        return;
    }
    // A row outside the table stands for the user's own size, the last row.
    const std::int32_t rows = static_cast<std::int32_t>(table.size());
    const Paper_Size_Entry& paper =
        table[static_cast<std::size_t>(m_paper_index >= 0 && m_paper_index < rows ? m_paper_index : rows - 1)];
    const std::int32_t r = m_resolution;

    // At any other resolution the sizes stay zero, yet the paper code, feed flags and bin code
    // below are still set.
    if (r == dots_per_inch_300 || r == dots_per_inch_600) {
        // Table values are doubled at 600 dpi.
        const std::int32_t scale = r == dots_per_inch_600 ? 2 : 1;
        if (std::u16string_view(paper.key) == user_defined_paper_key) {
            const auto dots = [r](float millimetres) {
                // Example at 600 dpi: 210 mm / 25.4 x 600 = 4960.6, truncated to 4960 dots.
                return static_cast<std::int32_t>(std::trunc(static_cast<double>(millimetres) / 25.4 * r));
            };
            const std::int32_t pw = dots(width_mm);
            const std::int32_t ph = dots(height_mm);
            job.paper_width = pw + 84 * scale;
            // Example at 600 dpi with 297 mm (ph = 7015): roll gives 7183, save roll 7015, and any
            // other source 7495.
            job.paper_height = m_paper_source == paper_source_roll        ? ph + 84 * scale
                               : m_paper_source == paper_source_save_roll ? ph
                                                                          : ph + 240 * scale;
            job.printable_width = pw;
            job.printable_height = ph;
        } else {
            job.paper_width = paper.width * scale;
            job.paper_height = paper.height * scale;
            job.printable_width = paper.printable_width * scale;
            job.printable_height = paper.printable_height * scale;
        }
        job.image_width = job.printable_width;
        job.image_height = job.printable_height;
        job.reserved_34 = 0;
        job.reserved_78 = 0;
        // Save roll has no margin; other sources get 35 dots, or 70 at 600 dpi.
        job.margin = m_paper_source == paper_source_save_roll ? 0 : 35 * scale;
    }
    job.paper_code = paper.paper_code;
    switch (m_paper_source) {
    case paper_source_roll:
        // The media's roll setting changes the feed flags only for the two roll sources; other
        // sources ignore it.
        job.feed_flags = roll != 0 ? 0x80000020u : 0x80000000u;
        break;
    case paper_source_save_roll:
        job.feed_flags = roll != 0 ? 0x80000821u : 0x80000801u;
        break;
    default:
        job.feed_flags = 0x80000010u;
        break;
    }
    job.bin_code = m_bin_code;
}

// ---- Density, job information, module and page records.

void RASTER_Driver::fill_density_record(Engine_Density_Record& density) {
    clear(density);
    density.type = ENGINE_DENSITY_RECORD_TYPE;
    density.version = 0x100000;
    // A mono device sends only this one factor; for colour all four slots are rewritten below.
    const std::int32_t nominal = density_factor(m_ink_density);
    density.density_factor[0] = nominal;
    if (m_is_color == 0) {
        return;
    }
    // Single density applies only to the MK cartridge's kinds 8 to 11, where the second density
    // setting is ignored.
    const bool single = m_cartridge_option == 0 && single_density_kind(m_paper_kind_mk);
    // Example: ink density 10 and second density -20 put 819 in slots 0 to 2 and 1126 in slot 3.
    const std::int32_t first = single ? nominal : density_factor(m_ink_density2);
    density.density_factor[0] = first;
    density.density_factor[1] = first;
    density.density_factor[2] = first;
    density.density_factor[3] = nominal;
}

void RASTER_Driver::fill_job_info_record(Engine_Job_Info_Record& info) {
    clear(info);
    info.type = ENGINE_JOB_INFO_RECORD_TYPE;

    // The user name: at most 48 bytes of code page 1252, then of UTF-8.
    keep_job_info_text(*this, western_text(user_name(), user_name_bytes), user_name_bytes, user_text, info.user_name,
                       info.user_name_bytes);

    // The document name as page start left it.
    g_document_name[job_info_text_bytes - 1] = '\0';
    // Cuts the name in place to document_name_bytes (96) without splitting a character.
    truncate_at(g_document_name, length_in(g_document_name, job_info_text_bytes), document_name_bytes);
    info.document_name = g_document_name;
    // Measured again after the cut, so the count matches the stored name.
    info.document_name_bytes = length_in(g_document_name, job_info_text_bytes);

    // The computer name: at most 32 bytes; the driver and the system: 40.
    keep_job_info_text(*this, western_text(computer_name(), computer_name_bytes), computer_name_bytes, computer_text,
                       info.computer_name, info.computer_name_bytes);
    // The identification is ASCII, so the code page 1252 to UTF-8 step leaves its bytes unchanged.
    keep_job_info_text(*this, driver_identification, system_text_bytes, driver_text, info.driver_name,
                       info.driver_name_bytes);
    keep_job_info_text(*this, operating_system_text(), system_text_bytes, system_text, info.system_name,
                       info.system_name_bytes);
}

void RASTER_Driver::fill_module_record(Engine_Module_Record& module) {
    clear(module);
    for (std::int32_t i = 0; i < companion_count; ++i) {
        // When m_color4_mode is 0 the third path is the engine folder alone, with an empty file
        // name, instead of the third library.
        const bool folder_only = i == companion_count - 1 && m_color4_mode == 0;
        compose_path(g_companion_paths[i], g_engine_dir, folder_only ? u"" : companion_names[i]);
    }
    g_companion_list[0] = g_companion_paths[2];
    g_companion_list[1] = nullptr;
    module.first_companion_path = g_companion_paths[0];
    module.second_companion_path = g_companion_paths[1];
    module.companion_list = g_companion_list;
    module.version = 1;
    module.output_callback = engine_output_callback;
    module.reserved_28 = 0;
}

void RASTER_Driver::fill_page_record(Engine_Page_Record& page) {
    clear(page);
    page.type = ENGINE_PAGE_RECORD_TYPE;

    // One bounded index serves both correction lists and can only be 0 or 1.
    const std::int32_t choice = bounded(m_color_correct_mode, choice_count);
    // A PK colour device always takes the user's choice; every other device first checks the row
    // that fill_job_record chose.
    if (m_is_color != 0 && m_cartridge_option != 0) {
        page.color_correction = color_correct_choices_color[choice].value;
    } else {
        const bool color = m_is_color != 0;
        // The row index comes from fill_job_record and is bounded again to this table's size
        // before it is read.
        const std::span<const Print_Mode_Entry> table = color ? std::span<const Print_Mode_Entry>(print_mode_mk_color)
                                                              : std::span<const Print_Mode_Entry>(print_mode_mk_mono);
        const Print_Mode_Entry& mode =
            table[static_cast<std::size_t>(bounded(m_print_mode_row, static_cast<std::int32_t>(table.size())))];
        const Named_Value_Entry* choices = color ? color_correct_choices_color : color_correct_choices_mono;
        // Example: MK mono kind 1 (media 332) has selector 1 and sends code 14 whatever the user
        // chose; kind 0 has selector 2 and takes the mono list's value.
        page.color_correction =
            mode.correction_selector == fixed_correction ? mode.correction_code : choices[choice].value;
    }
    page.page_format = 16;
    // Sends 180 or 220 for gamma 1.8 or 2.2.
    page.gamma = gamma_choices[bounded(m_gamma_mode, choice_count)].value;
    // The printer information is sent only when the flag is exactly 1, otherwise null.
    page.printer_info = m_printer_info_valid == 1 ? m_printer_info : nullptr;
}

// ---- Byte strings.

std::int32_t store_utf8_text(RASTER_Driver& device, const std::string& text, std::int32_t maximum,
                             char (&out)[job_info_text_bytes]) {
    // The result is read from g_utf8_buffer; the return value of to_utf8 is not used.
    device.to_utf8(text.c_str());
    device.truncate_at(g_utf8_buffer, length_in(g_utf8_buffer, sizeof g_utf8_buffer), maximum);
    // Bounded to 271 bytes, so the zeroed out keeps at least one terminating zero.
    const std::int32_t count = length_in(g_utf8_buffer, job_info_text_bytes - 1);
    std::memset(out, 0, sizeof out);
    std::memcpy(out, g_utf8_buffer, static_cast<std::size_t>(count));
    return count;
}

std::int32_t RASTER_Driver::to_utf8(const char* text) {
    // Asks first for the UTF-16 length, terminator included, because the source length is given as
    // -1.
    const int wide_count = MultiByteToWideChar(western_code_page, 0, text, -1, nullptr, 0);
    // Text of more than 260 units, terminator included, gives an empty result.
    if (wide_count <= 0 || wide_count > utf8_scratch_chars) {
        g_utf8_buffer[0] = '\0';
        return wide_count;
    }
    MultiByteToWideChar(western_code_page, 0, text, -1, g_utf8_wide_buffer, utf8_scratch_chars);
    // wide_count includes the terminator, so the UTF-8 result is NUL-terminated as well.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, g_utf8_wide_buffer, wide_count, nullptr, 0, nullptr, nullptr);
    // A failed or oversized conversion empties the buffer and returns that count.
    if (bytes <= 0 || bytes > static_cast<int>(sizeof g_utf8_buffer)) {
        g_utf8_buffer[0] = '\0';
        return bytes;
    }
    // Returns the bytes written, terminator included.
    return WideCharToMultiByte(CP_UTF8, 0, g_utf8_wide_buffer, wide_count, g_utf8_buffer,
                               static_cast<int>(sizeof g_utf8_buffer), nullptr, nullptr);
}

void RASTER_Driver::truncate_at(char* text, std::int32_t length, std::int32_t maximum) {
    // Nothing is cut when the text already fits, and a negative maximum leaves it whole.
    if (length <= maximum || maximum < 0) {
        return;
    }
    // Back up over continuation bytes (10xxxxxx) so that the cut never
    // splits a character.
    std::int32_t cut = maximum;
    // Example: maximum 5 on bytes 61 62 63 64 C3 A9: byte 5 (A9) is a continuation byte, so the
    // cut moves to 4 and leaves "abcd" without a dangling C3.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    // Since length is greater than maximum, text[cut] always lies inside the string.
    text[cut] = '\0';
}
