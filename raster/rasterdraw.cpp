#include "rasterdraw.h"

#include <resource_ids.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "driver_errors.h"
#include "raster.h"

namespace {

constexpr const WCHAR* clear_name = u"raster_plotter_clear_drawing_buffer";
constexpr const WCHAR* dot_name = u"raster_plotter_draw_dci_dot";
constexpr const WCHAR* over400dpi_dot_name = u"raster_plotter_draw_over400dpi_dci_dot";

// The face pattern whose strips the host draws itself.
constexpr std::int32_t host_drawn_face_pattern = 64;
// Side of the block that stands for one dot above 400 dpi.
constexpr std::int32_t block_side = 4;

RASTER_Driver* device_of(HT_Renderer_Data* renderer) {
    return static_cast<RASTER_Driver*>(renderer);
}

// Makes the device the current one and tests for a cancel. A cancelled page
// loses its image; the caller then draws nothing.
bool begin_drawing(RASTER_Driver& device) {
    device.set_current_device(&device);
    if (device.m_plot_progress != nullptr &&
        device.m_plot_progress->query(HT_Plot_Progress::query_cancelled) != 0) {
        device.m_page_image.release();
        return false;
    }
    return true;
}

[[noreturn]] void throw_invalid_color_system(const WCHAR* where) {
    throw_device_failure(IDS_INVALID_COLOR_SYSTEM, where, unit_rasterdraw);
}

// A host colour 0xAARRGGBB as an RGB-32 page pixel: red, green, blue, alpha
// in memory order, pure black and pure white exchanged.
std::uint32_t page_pixel_of(std::uint32_t color) {
    std::uint32_t blue = color & 0xFFu;
    std::uint32_t green = (color >> 8) & 0xFFu;
    std::uint32_t red = (color >> 16) & 0xFFu;
    const std::uint32_t alpha = color >> 24;
    if (red == 0 && green == 0 && blue == 0) {
        red = green = blue = 0xFFu;
    } else if (red == 0xFFu && green == 0xFFu && blue == 0xFFu) {
        red = green = blue = 0;
    }
    return red | (green << 8) | (blue << 16) | (alpha << 24);
}

// A host colour as a bitonal page bit: on a light background everything but
// black is paper, on a black background everything but black is ink.
std::uint8_t page_bit_of(std::uint32_t color, std::uint32_t background) {
    const bool colored = (color & 0xFFFFFFu) != 0;
    const bool light_background = (background & 0xFFFFFFu) != 0;
    return static_cast<std::uint8_t>(light_background ? !colored : colored);
}

// The value a dot writes in the device's colour system; an unknown colour
// system throws, naming `where`.
std::uint32_t dot_value(const RASTER_Driver& device, const HT_Rendition& rendition,
                        const std::uint32_t* explicit_color, const WCHAR* where) {
    switch (device.m_color_system) {
    case HT_Index_Color_System:
        return (explicit_color != nullptr ? *explicit_color : rendition.palette_index) & 0xFFu;
    case HT_RGB_Color_System:
        return page_pixel_of(explicit_color != nullptr ? *explicit_color : rendition.color);
    case HT_Bitonal_Color_System:
        return page_bit_of(explicit_color != nullptr ? *explicit_color : rendition.color,
                           device.m_background_color);
    default:
        throw_invalid_color_system(where);
    }
}

// Writes a dot value at a page pixel; positions outside the image are dropped.
void put_value(RASTER_Driver& device, std::int64_t column, std::int64_t row, std::uint32_t value) {
    Raster_Buffer& page = device.m_page_image;
    if (!page.has_write_context() || !page.contains(column, row)) {
        return;
    }
    const auto x = static_cast<std::int32_t>(column);
    const auto y = static_cast<std::int32_t>(row);
    switch (device.m_color_system) {
    case HT_Index_Color_System:
        page.put_pixel8(x, y, static_cast<std::uint8_t>(value));
        break;
    case HT_RGB_Color_System:
        page.put_pixel32(x, y, value);
        break;
    default:
        page.put_pixel1(x, y, static_cast<std::uint8_t>(value));
        break;
    }
}

HT_Point float_point(std::int64_t x, std::int64_t y, std::int32_t z) {
    return HT_Point{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The edge width of a strip's triangles: a tenth of the resolution times the
// line weight (1 when the weight is not positive), truncated, at least 1.
std::int32_t strip_edge_width(std::int32_t resolution, float line_weight) {
    const float weight = line_weight > 0.0f ? line_weight : 1.0f;
    const float width = static_cast<float>(resolution) * 0.1f * weight;
    if (!(width >= 1.0f)) {
        return 1;
    }
    // 2^31: the first float that no longer fits a 32-bit integer.
    constexpr float int32_limit = 2147483648.0f;
    if (width >= int32_limit) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(width);
}

// True when the triangle is wider than it is high.
bool wider_than_high(const HT_DCI_Point* triangle) {
    std::int64_t min_x = triangle[0].x;
    std::int64_t max_x = triangle[0].x;
    std::int64_t min_y = triangle[0].y;
    std::int64_t max_y = triangle[0].y;
    for (int i = 1; i < 3; ++i) {
        min_x = std::min<std::int64_t>(min_x, triangle[i].x);
        max_x = std::max<std::int64_t>(max_x, triangle[i].x);
        min_y = std::min<std::int64_t>(min_y, triangle[i].y);
        max_y = std::max<std::int64_t>(max_y, triangle[i].y);
    }
    return max_x - min_x > max_y - min_y;
}

}  // namespace

void raster_plotter_draw_dci_polytriangle(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                          std::int32_t count, const HT_DCI_Point* points) {
    RASTER_Driver& device = *device_of(renderer);
    if (!begin_drawing(device)) {
        return;
    }
    if (rendition->clip_region || rendition->face_pattern == host_drawn_face_pattern) {
        HD_Standard_Draw_DCI_Polytriangle(renderer, rendition, count, points);
        return;
    }
    if (points == nullptr || count < 3) {
        return;
    }
    const std::int32_t width = strip_edge_width(device.m_resolution, rendition->line_weight);
    for (std::int32_t k = 0; k <= count - 3; ++k) {
        HD_Fill_2DI_Polygon(renderer, rendition, 3, points + k, 1, width, wider_than_high(points + k), false);
    }
}

void raster_plotter_draw_dci_dot(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                 const HT_DCI_Point* point, const std::uint32_t* explicit_color) {
    RASTER_Driver& device = *device_of(renderer);
    if (!begin_drawing(device)) {
        return;
    }
    if (point->y < 0 || point->y > device.m_image_height || point->x < 0 || point->x > device.m_image_width) {
        return;
    }
    if (rendition->clip_region) {
        const HT_Smart_Pointer<HT_Contour_Set_Data> clip = rendition->clip_region;
        if (!clip->point_inside(float_point(point->x, point->y, point->z))) {
            return;
        }
    }
    const std::uint32_t value = dot_value(device, *rendition, explicit_color, dot_name);
    const std::int64_t column = static_cast<std::int64_t>(point->x) + device.m_x_offset;
    const std::int64_t row =
        static_cast<std::int64_t>(device.m_image_height) - (static_cast<std::int64_t>(device.m_y_offset) + point->y);
    put_value(device, column, row, value);
}

// The block spans one column left to two right of the dot's pixel and two rows
// above to one below it, pushed inside the page at its edges. On pages smaller
// than the block only its pixels inside the page are written.
void raster_plotter_draw_over400dpi_dci_dot(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                            const HT_DCI_Point* point, const std::uint32_t* explicit_color) {
    RASTER_Driver& device = *device_of(renderer);
    const std::int64_t column = static_cast<std::int64_t>(point->x) + device.m_x_offset;
    const std::int64_t device_row = static_cast<std::int64_t>(device.m_y_offset) + point->y;
    if (!begin_drawing(device)) {
        return;
    }
    const std::uint32_t value = dot_value(device, *rendition, explicit_color, over400dpi_dot_name);

    const std::int64_t width = device.m_image_width;
    const std::int64_t height = device.m_image_height;
    std::int64_t x0 = 0;
    if (column > width - 3) {
        x0 = width - 3;
    } else if (column > 0) {
        x0 = column - 1;
    }
    const std::int64_t t = height - device_row - 2;
    const std::int64_t y0 = t < 0 ? 0 : std::min(t, height - 3);

    const HT_Smart_Pointer<HT_Contour_Set_Data> clip = rendition->clip_region;
    for (std::int64_t j = 0; j < block_side; ++j) {
        for (std::int64_t i = 0; i < block_side; ++i) {
            if (clip && !clip->point_inside(float_point(x0 + i, height - (y0 + j), point->z))) {
                continue;
            }
            put_value(device, x0 + i, y0 + j, value);
        }
    }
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

void raster_plotter_clear_drawing_buffer(HT_Renderer_Data* renderer) {
    RASTER_Driver& device = *device_of(renderer);
    device.set_current_device(&device);
    switch (device.m_color_system) {
    case HT_Index_Color_System:
    case HT_RGB_Color_System:
    case HT_Bitonal_Color_System:
        device.m_page_image.clear();
        break;
    default:
        throw_invalid_color_system(clear_name);
    }
}
