// Deep copies of what a driver hands to the printer engine: the records by
// value and the strings, printer information and pixels they point to. The
// pointer fields inside the copied records still hold the caller's addresses;
// never follow them (a record rebuilt from the data stream has them null).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine_api.h"

namespace engine_records {

// InitJob: the job record with the records and strings it links, and the
// module record with its paths. A record is absent when its pointer was null.
struct Job_Copy {
    std::optional<Engine_Job_Record> job;
    std::optional<Engine_Density_Record> density;
    std::optional<Engine_Job_Info_Record> job_info;
    std::optional<Engine_Module_Record> module;
    std::string engine_path;
    std::string user_name;
    std::string document_name;
    std::string computer_name;
    std::string driver_name;
    std::string system_name;
    std::string first_companion_path;
    std::string second_companion_path;
    std::vector<std::string> companion_list;  // the entries before the terminating null
};

// InitPage: the page record and the printer information it links (empty when
// the link is null).
struct Page_Copy {
    std::optional<Engine_Page_Record> page;
    std::vector<std::uint8_t> printer_info;
};

// BandOut: the rectangles and records, and the band's pixels with the row
// stride removed (rows x width x 4 bytes) when the band was well formed.
struct Band_Copy {
    std::optional<Engine_Rect> band;
    std::optional<Engine_Rect> page;
    std::optional<Engine_Bits> bits;
    std::uintptr_t reserved = 0;  // the pointer argument between bits and page
    std::optional<Engine_Band_Reserved> trailer;
    std::vector<std::uint8_t> pixels;
    std::uint32_t pixel_crc = 0;  // CRC-32 of the pixels, also kept when the pixels are not (0 when checksums are off)
};

// TerminatePageEx.
struct Page_End_Copy {
    std::optional<Engine_Page_End> end;
};

}  // namespace engine_records
