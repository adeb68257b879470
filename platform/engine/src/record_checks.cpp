// Checking the engine records: pointers, record types, string bounds and
// encodings, and band geometry.
#include "record_checks.h"

#include <cstring>

namespace engine_module {
namespace {

// The three colour modes accepted for both the job's colour mode and its row colour mode; any
// other value refuses the job.
constexpr std::int32_t color_mode_mono = 0;
constexpr std::int32_t color_mode_pk = 1;
constexpr std::int32_t color_mode_mk = 101;
constexpr std::int32_t module_record_version = 1;
// Bytes per band pixel, used for the smallest stride a band's rows may have.
constexpr std::int64_t pixel_bytes = 4;

bool known_color_mode(std::int32_t mode) {
    return mode == color_mode_mono || mode == color_mode_pk || mode == color_mode_mk;
}

// A well-formed UTF-8 sequence: no overlong forms, surrogates or values past
// U+10FFFF.
bool valid_utf8(const unsigned char* text, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = text[i];
        std::size_t extra;
        std::uint32_t value;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            value = lead & 0x07u;
        } else {
            return false;
        }
        // The lead needs `extra` more bytes after it, so at least extra + 1 bytes must remain. A
        // lead 0xE2 that is the second-to-last byte of the text is refused.
        if (size - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((text[i + k] & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds its low six bits to the value: E2 82 AC gives 0x2, then
            // 0x82, then 0x20AC.
            value = (value << 6) | (text[i + k] & 0x3Fu);
        }
        // The lead's range already keeps two-byte forms from being overlong, so only longer forms
        // are checked here. E0 80 80 gives 0 and is refused as overlong, ED A0 80 gives the
        // surrogate 0xD800, and F4 90 80 80 gives 0x110000, past the top.
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (extra == 3 && (value < 0x10000 || value > 0x10FFFF))) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// A job-information text: its byte count matches the terminated UTF-8 string.
bool valid_text(const char* text, std::int32_t bytes) {
    if (text == nullptr || bytes < 0 || bytes > ENGINE_MAX_TEXT_BYTES) {
        return false;
    }
    const auto size = static_cast<std::size_t>(bytes);
    // strnlen reads at most bytes + 1 bytes and equals bytes only when the terminator sits exactly
    // at text[bytes]. With a count of 3, "abc" passes while "ab" or "abcd" is refused. Only the
    // counted bytes are checked as UTF-8.
    return strnlen(text, size + 1) == size && valid_utf8(reinterpret_cast<const unsigned char*>(text), size);
}

// A path byte string: not empty, terminated within the engine's path size.
bool valid_path(const char* path) {
    if (path == nullptr) {
        return false;
    }
    // The terminator must fall within the first ENGINE_MAX_PATH_BYTES bytes. A string that fills
    // them all with no terminator gives a size equal to the limit and is refused.
    const std::size_t size = strnlen(path, ENGINE_MAX_PATH_BYTES);
    return size > 0 && size < static_cast<std::size_t>(ENGINE_MAX_PATH_BYTES);
}

const char* check_job_info(const Engine_Job_Info_Record* info) {
    if (info == nullptr) {
        return "job record links no job-information record";
    }
    if (info->type != ENGINE_JOB_INFO_RECORD_TYPE) {
        return "job-information record of the wrong type";
    }
    if (!valid_text(info->user_name, info->user_name_bytes)) {
        return "user name is not a counted UTF-8 text";
    }
    if (!valid_text(info->document_name, info->document_name_bytes)) {
        return "document name is not a counted UTF-8 text";
    }
    if (!valid_text(info->computer_name, info->computer_name_bytes)) {
        return "computer name is not a counted UTF-8 text";
    }
    if (!valid_text(info->driver_name, info->driver_name_bytes)) {
        return "driver name is not a counted UTF-8 text";
    }
    if (!valid_text(info->system_name, info->system_name_bytes)) {
        return "system name is not a counted UTF-8 text";
    }
    return nullptr;
}

const char* check_module(const Engine_Module_Record* module) {
    if (module == nullptr) {
        return "no module record";
    }
    if (!valid_path(module->first_companion_path) || !valid_path(module->second_companion_path)) {
        return "companion path missing or too long";
    }
    // The list is read at exactly two entries: the first must be a valid path and the second must
    // be null. A longer list is therefore refused at its second entry.
    if (module->companion_list == nullptr || !valid_path(module->companion_list[0]) ||
        module->companion_list[1] != nullptr) {
        return "companion list is not one path and a null";
    }
    if (module->version != module_record_version) {
        return "module record of an unknown version";
    }
    if (module->output_callback == nullptr) {
        return "no output callback";
    }
    return nullptr;
}

}  // namespace

// The checks run in a fixed order and answer the first failure's reason. The module is checked
// last, so a job with a bad job record reports that record, not the module.
const char* check_job_records(const Engine_Job_Record* job, const Engine_Module_Record* module) {
    if (job == nullptr) {
        return "no job record";
    }
    if (job->type != ENGINE_JOB_RECORD_TYPE) {
        return "job record of the wrong type";
    }
    if (!known_color_mode(job->color_mode) || !known_color_mode(job->color_mode_of_row)) {
        return "unknown colour mode";
    }
    if (job->x_resolution <= 0 || job->y_resolution <= 0 || job->engine_x_resolution <= 0 ||
        job->engine_y_resolution <= 0) {
        return "resolution not positive";
    }
    if (job->paper_width < 0 || job->paper_height < 0 || job->printable_width < 0 || job->printable_height < 0 ||
        job->image_width < 0 || job->image_height < 0 || job->margin < 0) {
        return "negative paper size";
    }
    // The density record is checked only for its type; none of its values are examined.
    if (job->density == nullptr) {
        return "job record links no density record";
    }
    if (job->density->type != ENGINE_DENSITY_RECORD_TYPE) {
        return "density record of the wrong type";
    }
    if (const char* why = check_job_info(job->job_info)) {
        return why;
    }
    if (!valid_path(job->engine_path)) {
        return "engine path missing or too long";
    }
    return check_module(module);
}

const char* check_page_record(const Engine_Page_Record* page) {
    if (page == nullptr) {
        return "no page record";
    }
    if (page->type != ENGINE_PAGE_RECORD_TYPE) {
        return "page record of the wrong type";
    }
    return nullptr;
}

const char* check_band_shape(const Engine_Rect* band, const Engine_Bits* bits, const void* reserved,
                             const Engine_Rect* page, const Engine_Band_Reserved* trailer) {
    if (band == nullptr || bits == nullptr || page == nullptr || trailer == nullptr) {
        return "band record missing";
    }
    if (reserved != nullptr) {
        return "reserved band argument not null";
    }
    if (trailer->reserved[0] != 0 || trailer->reserved[1] != 0 || trailer->reserved[2] != 0) {
        return "band trailer not zero";
    }
    // The band rectangle is anchored at 0,0, so x1 and y1 are its width and height: 1 to
    // ENGINE_MAX_BAND_WIDTH pixels wide and 1 to ENGINE_MAX_BAND_ROWS rows high.
    if (band->x0 != 0 || band->y0 != 0 || band->x1 < 1 || band->x1 > ENGINE_MAX_BAND_WIDTH || band->y1 < 1 ||
        band->y1 > ENGINE_MAX_BAND_ROWS) {
        return "band rectangle out of range";
    }
    // The product is taken in 64 bits so a wide band cannot overflow it. A band 100 pixels wide
    // needs a stride of at least 400 bytes, and any padding beyond that is allowed.
    if (bits->bits == nullptr || std::int64_t{bits->stride} < std::int64_t{band->x1} * pixel_bytes) {
        return "band bits missing or stride too small";
    }
    // The page rectangle is the band's place on the page: same width, a non-negative top row, and
    // a height equal to the band's, with the difference taken in 64 bits. Whether that top row
    // follows the previous band is checked by the print job.
    if (page->x0 != 0 || page->x1 != band->x1 || page->y0 < 0 ||
        std::int64_t{page->y1} - std::int64_t{page->y0} != std::int64_t{band->y1}) {
        return "page rectangle does not match the band";
    }
    return nullptr;
}

const char* check_page_end(const Engine_Page_End* end) {
    if (end == nullptr) {
        return "no page end record";
    }
    // cancelled must be exactly 0 or 1; the print job passes it as is into the page-end frame.
    if (end->kind != ENGINE_PAGE_END_KIND || (end->cancelled != 0 && end->cancelled != 1)) {
        return "page end record out of range";
    }
    return nullptr;
}

}  // namespace engine_module
