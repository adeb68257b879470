// The device's drawing actions: the routines the device installs in the
// renderer's action table. Each receives the device as the renderer.
#pragma once

#include <heidi.h>

#include <cstdint>

// Triangle strips.
void raster_plotter_draw_dci_polytriangle(HT_Renderer_Data* renderer, const HT_Rendition* rendition, std::int32_t count,
                                          const HT_DCI_Point* points);
// Single dots, and the 4 x 4 dots used above 400 dpi.
void raster_plotter_draw_dci_dot(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point* point,
                                 const std::uint32_t* explicit_color);
void raster_plotter_draw_over400dpi_dci_dot(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                            const HT_DCI_Point* point, const std::uint32_t* explicit_color);
// Images at a floating-point and at an integer device point.
void raster_plotter_draw_dc_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DC_Point* point,
                                  const HT_Shared_Image* image);
void raster_plotter_draw_dci_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point* point,
                                   const HT_Shared_Image* image);
// Images whose pixels come strip by strip from the host's image source.
void raster_plotter_draw_dci_ism_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                       const HT_DCI_Point* point, Ism_Image_Source* source);
// The image actions of the three colour systems.
void raster_plotter_draw_rgb32_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point* p1,
                                     const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint32_t* pixels);
void raster_plotter_draw_index8_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point* p1,
                                      const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint8_t* pixels);
void raster_plotter_draw_dci_bitonal_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                           const HT_DCI_Point* p1, const HT_DCI_Point* p2, std::int32_t row_bytes,
                                           const std::uint8_t* pixels, HT_Bitonal_Format format);
// Clears the page image.
void raster_plotter_clear_drawing_buffer(HT_Renderer_Data* renderer);
