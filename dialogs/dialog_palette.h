// The dialog palette: on a display of 256 palette colours, the colour lists
// and the colour picker draw with a palette of the system's fixed colours, a
// 6 x 6 x 6 colour cube and a ramp of greys. It is made once per process.
#pragma once

#include <afxwin.h>

// The dialog palette; null until a dialog started on a palette display. It is
// never deleted.
extern CPalette* g_dialog_palette;

// On a palette display, computes the dialog palette from the system palette,
// a colour cube at entries 10 to 225 and greys at 226 to 245, and creates it
// when the process has none yet. On a true-colour display nothing happens.
void build_dialog_palette();
