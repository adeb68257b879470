// Process-wide state of the custom properties dialog.
#include "editor_state.h"

int g_export_allowed = 0;
WCHAR g_temp_folder[definitions_path_size];
