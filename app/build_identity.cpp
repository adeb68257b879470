// The values of one build, set by the build system for each deliverable.
#include "build_identity.h"

#define RASTER_WIDEN2(text) u##text
#define RASTER_WIDEN(text) RASTER_WIDEN2(text)

const WCHAR build_resource_library_name[] = RASTER_WIDEN(RASTER_DELIVERABLE_NAME) u"Res.dll";
const WCHAR build_help_file_name[] = u"drv_vanto_RMK42K62_" RASTER_WIDEN(RASTER_LANGUAGE_TOKEN) u".chm";
const WCHAR build_language_token[] = RASTER_WIDEN(RASTER_LANGUAGE_TOKEN);
