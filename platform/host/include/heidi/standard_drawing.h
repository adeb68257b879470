// The host's standard drawing routines: a device hands them the primitives it
// does not draw itself, and the host breaks them down into simpler ones.
#pragma once

#include <cstdint>

#include "color_system.h"
#include "host_export.h"
#include "points.h"

class HT_Renderer_Data;
class HT_Shared_Image;
struct HT_Rendition;

// A triangle strip of count points.
HT_EXPORT void HD_Standard_Draw_DCI_Polytriangle(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                                 std::int32_t count, const HT_DCI_Point* points);

// A filled polygon of count points; mode, edge width and the two flags select
// how the host fills it.
HT_EXPORT void HD_Fill_2DI_Polygon(HT_Renderer_Data* renderer, const HT_Rendition* rendition, std::int32_t count,
                                   const HT_DCI_Point* points, std::int32_t mode, std::int32_t width, bool outline,
                                   bool smooth);

// An image whose top-left corner lies at point.
HT_EXPORT void HD_Standard_Draw_DCI_Image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                          const HT_DCI_Point* point, const HT_Shared_Image* image);

// A 1-bit image between p1 and p2, rows row_bytes apart, in the given format.
HT_EXPORT void HD_Standard_Draw_DCI_Bitonal_Image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                                  const HT_DCI_Point* p1, const HT_DCI_Point* p2,
                                                  std::int32_t row_bytes, const std::uint8_t* pixels,
                                                  HT_Bitonal_Format format);
