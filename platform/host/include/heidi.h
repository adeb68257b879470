// The host's graphics library: strings, palettes, renderer data and options,
// drawing records and the standard drawing routines.
#pragma once

#include "heidi/action_table.h"
#include "heidi/color_cube.h"
#include "heidi/color_system.h"
#include "heidi/contour_set.h"
#include "heidi/device_data.h"
#include "heidi/ht_string.h"
#include "heidi/ism_image_source.h"
#include "heidi/object.h"
#include "heidi/palette.h"
#include "heidi/points.h"
#include "heidi/renderer_data.h"
#include "heidi/renderer_options.h"
#include "heidi/rendition.h"
#include "heidi/shared_image.h"
#include "heidi/smart_pointer.h"
#include "heidi/standard_drawing.h"
