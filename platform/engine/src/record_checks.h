// The engine's checks of the records it receives. Each answers null when the
// records are acceptable, else a short reason for refusing them.
#pragma once

#include "engine_api.h"

namespace engine_module {

const char* check_job_records(const Engine_Job_Record* job, const Engine_Module_Record* module);
const char* check_page_record(const Engine_Page_Record* page);
// The shape of one band on its own; how it follows the bands before it is the
// job's concern.
const char* check_band_shape(const Engine_Rect* band, const Engine_Bits* bits, const void* reserved,
                             const Engine_Rect* page, const Engine_Band_Reserved* trailer);
const char* check_page_end(const Engine_Page_End* end);

}  // namespace engine_module
