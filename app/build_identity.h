// Values that differ from one build of the plug-in to another. Each build
// defines them in its own identity unit.
#pragma once

#include <windows.h>

// The resource library under the deliverable's own name, e.g.
// "VANTO_RMK42K62_en19_64_15Res.dll".
extern const WCHAR build_resource_library_name[];
// The help file of the build's language, e.g. "drv_vanto_RMK42K62_en.chm".
extern const WCHAR build_help_file_name[];
// The build's language token, e.g. "en"; it selects the build's compiled-in
// texts.
extern const WCHAR build_language_token[];
