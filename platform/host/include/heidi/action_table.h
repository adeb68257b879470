// The renderer's action table: for each primitive, the routine that draws it.
// Each entry holds the routine's owner (the renderer that receives the calls),
// the routine, a word of routine data and a count of 1 while the entry is
// active. Entries are written directly, e.g.
//     m_actions.draw_dci_dot = {this, my_dot_routine, nullptr, 1};
#pragma once

#include <cstdint>

#include "color_system.h"
#include "points.h"

class HT_Renderer_Data;
class HT_Shared_Image;
struct HT_Rendition;

using HT_Draw_DCI_Polytriangle_Action = void (*)(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                                 std::int32_t count, const HT_DCI_Point* points);
// explicit_color: a 32-bit colour (or palette index) that replaces the
// rendition's colour, null when absent.
using HT_Draw_DCI_Dot_Action = void (*)(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                        const HT_DCI_Point* point, const std::uint32_t* explicit_color);
using HT_Draw_DC_Image_Action = void (*)(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                         const HT_DC_Point* point, const HT_Shared_Image* image);
using HT_Draw_DCI_Image_Action = void (*)(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                          const HT_DCI_Point* point, const HT_Shared_Image* image);
using HT_Draw_RGB32_Image_Action = void (*)(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                            const HT_DCI_Point* p1, const HT_DCI_Point* p2, std::int32_t row_bytes,
                                            const std::uint32_t* pixels);
using HT_Draw_Index8_Image_Action = void (*)(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                             const HT_DCI_Point* p1, const HT_DCI_Point* p2, std::int32_t row_bytes,
                                             const std::uint8_t* pixels);
using HT_Draw_Bitonal_Image_Action = void (*)(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                              const HT_DCI_Point* p1, const HT_DCI_Point* p2, std::int32_t row_bytes,
                                              const std::uint8_t* pixels, HT_Bitonal_Format format);
using HT_Clear_Action = void (*)(HT_Renderer_Data* renderer);

template <class Routine>
struct HT_Action {
    HT_Renderer_Data* owner;
    Routine routine;
    void* data;
    std::int32_t count;  // 1 while the entry is active, 0 when empty
};

struct HT_Action_Table {
    HT_Action<HT_Draw_DCI_Polytriangle_Action> draw_dci_polytriangle;
    HT_Action<HT_Draw_DCI_Dot_Action> draw_dci_dot;
    HT_Action<HT_Draw_DC_Image_Action> draw_dc_image;
    HT_Action<HT_Draw_DCI_Image_Action> draw_dci_image;
    HT_Action<HT_Draw_RGB32_Image_Action> draw_rgb32_image;
    HT_Action<HT_Draw_Index8_Image_Action> draw_index8_image;
    HT_Action<HT_Draw_Bitonal_Image_Action> draw_dci_bitonal_image;
    HT_Action<HT_Clear_Action> clear_drawing_buffer;
};
