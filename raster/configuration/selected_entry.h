// The resolution/colour/memory entry a plotter definition's configuration
// selects among its capabilities' entries.
#pragma once

#include <plotcfg.h>
#include <windows.h>

// The selected entry. A missing definition part, or a selected index outside
// the capabilities' entries, throws HT_Error 101 naming `place`.
HT_Smart_Pointer<HT_ResColorMem> selected_res_color_mem_entry(const HT_Plotter_Definition* definition,
                                                              const WCHAR* place);
