#include "rasterdraw.h"

void raster_plotter_draw_dci_polytriangle(HT_Renderer_Data*, const HT_Rendition*, std::int32_t,
                                          const HT_DCI_Point*) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_draw_dci_dot(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                 const std::uint32_t*) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_draw_over400dpi_dci_dot(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                            const std::uint32_t*) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_draw_dc_image(HT_Renderer_Data*, const HT_Rendition*, const HT_DC_Point*,
                                  const HT_Shared_Image*) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_draw_dci_image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                   const HT_Shared_Image*) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_draw_rgb32_image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                     const HT_DCI_Point*, std::int32_t, const std::uint32_t*) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_draw_index8_image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                      const HT_DCI_Point*, std::int32_t, const std::uint8_t*) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_draw_dci_bitonal_image(HT_Renderer_Data*, const HT_Rendition*, const HT_DCI_Point*,
                                           const HT_DCI_Point*, std::int32_t, const std::uint8_t*,
                                           HT_Bitonal_Format) {
    // Drawing into the page image is not part of this build yet.
}

void raster_plotter_clear_drawing_buffer(HT_Renderer_Data*) {
    // Drawing into the page image is not part of this build yet.
}
