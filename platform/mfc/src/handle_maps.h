// The module's maps from handles to framework objects: the windows attached
// for good and the temporary wrappers made for handles the framework did not
// make. They live until the module is unloaded.
#pragma once

namespace afxmaps {

// Frees the window maps and the temporary window wrappers, which never own
// their windows; a map asked for afterwards starts empty.
void release_window_maps();

// Frees the temporary wrappers of device contexts, brushes and palettes,
// which never own their handles.
void release_gdi_wrappers();

}  // namespace afxmaps
