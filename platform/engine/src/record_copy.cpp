// Taking deep copies of the engine records. Strings are read only up to the
// engine's limits, so a broken record never makes a copy read far.
#include "record_copy.h"

#include <cstring>

namespace engine_module {
namespace {

constexpr std::size_t max_companion_entries = 2;  // the documented list: one path and a null

// A null text gives an empty string. Otherwise at most `limit` bytes are read, and a text with no
// terminator within them is cut at the limit instead of being read further.
std::string bounded_string(const char* text, std::size_t limit) {
    if (text == nullptr) {
        return {};
    }
    return std::string(text, strnlen(text, limit));
}

std::string copy_text(const char* text) {
    return bounded_string(text, static_cast<std::size_t>(ENGINE_MAX_TEXT_BYTES));
}

std::string copy_path(const char* path) {
    return bounded_string(path, static_cast<std::size_t>(ENGINE_MAX_PATH_BYTES));
}

}  // namespace

// Any of the records may be missing, so each linked record is copied only when its pointer is set.
// Every part of the copy left untouched keeps its default value.
engine_records::Job_Copy copy_job_records(const Engine_Job_Record* job, const Engine_Module_Record* module) {
    engine_records::Job_Copy copy;
    if (job != nullptr) {
        copy.job = *job;
        copy.engine_path = copy_path(job->engine_path);
        if (job->density != nullptr) {
            copy.density = *job->density;
        }
        if (const Engine_Job_Info_Record* info = job->job_info) {
            copy.job_info = *info;
            copy.user_name = copy_text(info->user_name);
            copy.document_name = copy_text(info->document_name);
            copy.computer_name = copy_text(info->computer_name);
            copy.driver_name = copy_text(info->driver_name);
            copy.system_name = copy_text(info->system_name);
        }
    }
    if (module != nullptr) {
        copy.module = *module;
        copy.first_companion_path = copy_path(module->first_companion_path);
        copy.second_companion_path = copy_path(module->second_companion_path);
        if (module->companion_list != nullptr) {
            // The loop stops at the first null or after two entries, whichever comes first. {p,
            // null} gives one path, and a list of three paths gives its first two without the
            // third ever being read.
            for (std::size_t i = 0; i < max_companion_entries && module->companion_list[i] != nullptr; ++i) {
                copy.companion_list.push_back(copy_path(module->companion_list[i]));
            }
        }
    }
    return copy;
}

engine_records::Page_Copy copy_page_record(const Engine_Page_Record* page) {
    engine_records::Page_Copy copy;
    if (page != nullptr) {
        copy.page = *page;
        if (page->printer_info != nullptr) {
            // printer_info is copied as a fixed block of ENGINE_PRINTER_INFO_BYTES bytes, not up
            // to a terminator.
            copy.printer_info.assign(page->printer_info, page->printer_info + ENGINE_PRINTER_INFO_BYTES);
        }
    }
    return copy;
}

engine_records::Band_Copy copy_band_records(const Engine_Rect* band, const Engine_Bits* bits, const void* reserved,
                                            const Engine_Rect* page, const Engine_Band_Reserved* trailer) {
    engine_records::Band_Copy copy;
    if (band != nullptr) {
        copy.band = *band;
    }
    if (bits != nullptr) {
        copy.bits = *bits;
    }
    // Only the pointer's value is kept, as an integer; nothing it points to is read.
    copy.reserved = reinterpret_cast<std::uintptr_t>(reserved);
    if (page != nullptr) {
        copy.page = *page;
    }
    if (trailer != nullptr) {
        copy.trailer = *trailer;
    }
    return copy;
}

std::span<const std::uint8_t> band_pixels(const Engine_Rect& band, const Engine_Bits& bits,
                                          std::vector<std::uint8_t>& gathered) {
    const auto row_bytes = static_cast<std::size_t>(band.x1) * 4;
    const auto rows = static_cast<std::size_t>(band.y1);
    const auto stride = static_cast<std::size_t>(bits.stride);
    // With no padding, or with a single row where padding never matters, the caller's bytes
    // already are the packed pixels and are returned in place. Otherwise each row is copied
    // without its padding: a band 3 pixels wide with a stride of 16 bytes keeps 12 bytes of each
    // row.
    if (stride == row_bytes || rows == 1) {
        return {bits.bits, row_bytes * rows};
    }
    gathered.resize(row_bytes * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        std::memcpy(gathered.data() + row * row_bytes, bits.bits + row * stride, row_bytes);
    }
    return gathered;
}

engine_records::Page_End_Copy copy_page_end(const Engine_Page_End* end) {
    engine_records::Page_End_Copy copy;
    if (end != nullptr) {
        copy.end = *end;
    }
    return copy;
}

}  // namespace engine_module
