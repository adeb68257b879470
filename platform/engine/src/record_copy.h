// Deep copies of the records the engine receives, taken at call time so that
// nothing the caller changes or frees later reaches the engine or the probe.
#pragma once

#include <span>

#include "engine_record_copies.h"

namespace engine_module {

engine_records::Job_Copy copy_job_records(const Engine_Job_Record* job, const Engine_Module_Record* module);
engine_records::Page_Copy copy_page_record(const Engine_Page_Record* page);
// The band's records; its pixels are added once the band's shape has been
// checked.
engine_records::Band_Copy copy_band_records(const Engine_Rect* band, const Engine_Bits* bits, const void* reserved,
                                            const Engine_Rect* page, const Engine_Band_Reserved* trailer);
// The pixels of a checked band, rows x width x 4 bytes without row padding:
// the caller's own bytes when its rows follow each other without padding,
// else gathered into `gathered`. Valid for the duration of the call only.
std::span<const std::uint8_t> band_pixels(const Engine_Rect& band, const Engine_Bits& bits,
                                          std::vector<std::uint8_t>& gathered);
engine_records::Page_End_Copy copy_page_end(const Engine_Page_End* end);

}  // namespace engine_module
