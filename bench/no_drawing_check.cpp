// The host's rasteriser asks the drawing check before each row and counts the
// fills it makes; the floor installs no check, so drawing never stops, and
// counts nothing.
#include "drawing_check.h"

namespace host_raster {

Drawing_Check g_drawing_check;

void count_polygon_fill() noexcept {}

}  // namespace host_raster
