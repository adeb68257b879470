// Process-wide state of the custom properties dialog that outlives each
// dialog: the export permission and the user's temporary folder. One dialog
// at a time per process.
#pragma once

#include <windows.h>

#include "advanced_definitions.h"

// Whether Export may copy the working file: set when the dialog's OK commits
// the settings, cleared by Cancel and by every change of the values kept in
// the advanced-definitions file; 0 when the library is loaded.
extern int g_export_allowed;
// The user's temporary folder, ending with a backslash; the working file lies
// in it, and Export refuses it as a destination.
extern WCHAR g_temp_folder[definitions_path_size];
