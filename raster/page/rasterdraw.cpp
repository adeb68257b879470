#include "page/rasterdraw.h"

#include <resource_ids.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "common/color_formats.h"
#include "common/driver_errors.h"
#include "common/host_version.h"
#include "common/int32_range.h"
#include "common/pixel_vectors.h"
#include "raster.h"

namespace {

constexpr const WCHAR* clear_name = u"raster_plotter_clear_drawing_buffer";
constexpr const WCHAR* dot_name = u"raster_plotter_draw_dci_dot";
constexpr const WCHAR* over400dpi_dot_name = u"raster_plotter_draw_over400dpi_dci_dot";

// The face pattern whose strips the host draws itself.
constexpr std::int32_t host_drawn_face_pattern = 64;
// Side of the block that stands for one dot above 400 dpi.
constexpr std::int32_t block_side = 4;

RASTER_Driver* device_of(HT_Renderer_Data* renderer) { return static_cast<RASTER_Driver*>(renderer); }

// A cancelled page loses its image.
__attribute__((noinline, cold)) void cancel_page(RASTER_Driver& device) { device.m_page_image.release(); }

// Makes the device the current one and tests for a cancel; after a cancel the
// caller draws nothing. This runs for every dot, so it is inlined in each
// drawing entry, and the device's own set_current_device is named, so that
// it is inlined too.
[[gnu::always_inline]] inline bool begin_drawing(RASTER_Driver& device) {
    device.RASTER_Driver::set_current_device(&device);
    if (device.m_plot_progress != nullptr && device.m_plot_progress->query(HT_Plot_Progress::query_cancelled) != 0)
        [[unlikely]] {
        cancel_page(device);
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
    const Rgb_Bytes rgb = rgb_of_host_color(color);
    std::uint32_t pixel = static_cast<std::uint32_t>(rgb.red) | (static_cast<std::uint32_t>(rgb.green) << 8) |
                          (static_cast<std::uint32_t>(rgb.blue) << 16);
    if (pixel == 0 || pixel == rgb_bits) {
        pixel ^= rgb_bits;
    }
    return pixel | (color & ~rgb_bits);
}

// A row of host colours as page pixels, each as page_pixel_of gives it. Where
// the processor has 128-bit integer vectors, four colours are converted at a
// time as one vector, with the same steps; elsewhere, and for the last
// colours of a row, one by one.
void page_pixels_of(const std::uint32_t* colors, std::int32_t count, std::uint32_t* pixels) {
    std::int32_t i = 0;
#if defined(__SSE2__)
    const auto convert = [](raster_pixels::Pixel_Vector color) {
        // Red to the lowest byte, blue to the third.
        const raster_pixels::Pixel_Vector rgb = ((color >> 16) & 0xFFu) | (color & 0xFF00u) | ((color & 0xFFu) << 16);
        return raster_pixels::exchange_black_white(rgb) | (color & ~rgb_bits);
    };
    i = raster_pixels::convert_by_fours(reinterpret_cast<const std::uint8_t*>(colors), count,
                                        reinterpret_cast<std::uint8_t*>(pixels), convert);
#endif
    std::transform(colors + i, colors + count, pixels + i, page_pixel_of);
}

// A host colour as a bitonal page bit: on a light background everything but
// black is paper, on a black background everything but black is ink.
std::uint8_t page_bit_of(std::uint32_t color, std::uint32_t background) {
    const bool colored = (color & rgb_bits) != 0;
    const bool light_background = (background & rgb_bits) != 0;
    return static_cast<std::uint8_t>(light_background ? !colored : colored);
}

// The value a dot writes in the device's colour system; an unknown colour
// system throws, naming `where`. Inlined in the dot entries, each of which
// runs for every dot.
[[gnu::always_inline]] inline std::uint32_t dot_value(const RASTER_Driver& device, const HT_Rendition& rendition, const std::uint32_t* explicit_color,
                        const WCHAR* where) {
    switch (device.m_color_system) {
    case HT_Index_Color_System:
        return (explicit_color != nullptr ? *explicit_color : rendition.palette_index) & 0xFFu;
    case HT_RGB_Color_System:
        return page_pixel_of(explicit_color != nullptr ? *explicit_color : rendition.color);
    case HT_Bitonal_Color_System:
        return page_bit_of(explicit_color != nullptr ? *explicit_color : rendition.color, device.m_background_color);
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

// Writes the block_side x block_side pixels from column x0 of row y0, each
// with `put` (x, y): one of the page's single-pixel writers, which drop pixels
// outside the image. The block lies within a few pixels of the page, so its
// positions fit 32 bits.
template <typename Put>
void put_block(std::int64_t x0, std::int64_t y0, Put put) {
    // Unrolled, so that each write's place is the block's corner plus
    // constants.
#pragma GCC unroll 4
    for (std::int64_t j = 0; j < block_side; ++j) {
#pragma GCC unroll 4
        for (std::int64_t i = 0; i < block_side; ++i) {
            put(static_cast<std::int32_t>(x0 + i), static_cast<std::int32_t>(y0 + j));
        }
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
    return truncated_to_int32(width);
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

// ------------------------------------------------------------ images

// The shared image of both image entries: strip-fed images are drawn from
// their source with the image's bottom row at the point, every other kind by
// the host's standard routine.
void draw_shared_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point& point,
                       const HT_Shared_Image* image) {
    RASTER_Driver& device = *device_of(renderer);
    const HT_DCI_Point strip_point{
        point.x, clamped_to_int32(static_cast<std::int64_t>(point.y) - image->get_height() + 1), point.z};
    device.set_current_device(&device);
    if (image->get_format() == host_strip_fed_image_format) {
        raster_plotter_draw_dci_ism_image(renderer, rendition, &strip_point, image->get_ism_source());
        return;
    }
    HD_Standard_Draw_DCI_Image(renderer, rendition, &point, image);
}

// Where the rows of an image between p1 and p2 land on the page, cut to the
// page image: data rows [first_row, last_row) go to page rows from the row of
// the larger y downward; of each, `count` pixels from data pixel
// `first_pixel` go to the page from `column`.
struct Image_Placement {
    std::int64_t top_row = 0;  // page row of data row 0
    std::int64_t first_row = 0;
    std::int64_t last_row = 0;
    std::int64_t first_pixel = 0;
    std::int32_t column = 0;
    std::int32_t count = 0;

    std::int32_t page_row(std::int64_t data_row) const { return static_cast<std::int32_t>(top_row + data_row); }
};

// The placement of an image of `row_pixels` pixels a row between p1 and p2;
// none when p1 lies outside the page or nothing of the image lies on the page
// image.
std::optional<Image_Placement> place_image(const RASTER_Driver& device, const HT_DCI_Point& p1, const HT_DCI_Point& p2,
                                           std::int64_t row_pixels) {
    if (p1.y < 0 || p1.y > device.m_image_height || p1.x < 0 || p1.x > device.m_image_width) {
        return std::nullopt;
    }
    const Raster_Buffer& page = device.m_page_image;
    const auto row_of = [&](std::int32_t y) {
        return static_cast<std::int64_t>(device.m_image_height) - (static_cast<std::int64_t>(device.m_y_offset) + y);
    };
    const std::int64_t r1 = row_of(p1.y);
    const std::int64_t r2 = row_of(p2.y);
    const std::int64_t c1 = static_cast<std::int64_t>(p1.x) + device.m_x_offset;
    const std::int64_t c2 = static_cast<std::int64_t>(p2.x) + device.m_x_offset;
    const std::int64_t top = std::min(r1, r2);
    const std::int64_t left = std::min(c1, c2);
    const std::int64_t rows = std::abs(r2 - r1) + 1;

    Image_Placement placement;
    placement.top_row = top;
    placement.first_row = std::max<std::int64_t>(0, -top);
    placement.last_row = std::min<std::int64_t>(rows, page.m_height - top);
    placement.first_pixel = std::max<std::int64_t>(0, -left);
    const std::int64_t last_pixel = std::min<std::int64_t>(row_pixels, page.m_width - left);
    if (placement.first_row >= placement.last_row || placement.first_pixel >= last_pixel) {
        return std::nullopt;
    }
    placement.column = static_cast<std::int32_t>(left + placement.first_pixel);
    placement.count = static_cast<std::int32_t>(last_pixel - placement.first_pixel);
    return placement;
}

// An index-8 pixel after the colour substitution: with the conversion to
// black every index but the background's 0 becomes black, else the first row
// whose compare index matches gives its swap index.
std::uint8_t substituted_index(const RASTER_Driver& device, std::uint8_t index) {
    if (device.m_draw_to_black != 0) {
        return index == 0 ? index : static_cast<std::uint8_t>(device.m_black_index & 0xFF);
    }
    for (std::int32_t n = 0; n < RASTER_Driver::substitution_rows; ++n) {
        const std::int32_t compare = device.m_compare_index[n];
        if (compare != RASTER_Driver::no_index && static_cast<std::uint8_t>(compare & 0xFF) == index) {
            return static_cast<std::uint8_t>(device.m_swap_index[n] & 0xFF);
        }
    }
    return index;
}

// The colour substitution of RGB-32 page pixels, in the page's storage
// convention.
class Pixel_Substitution {
public:
    static constexpr std::uint32_t rgb_mask = 0x00FFFFFFu;
    static constexpr std::uint32_t stored_black = 0x00FFFFFFu;

    void convert_all_to_black() { m_to_black = true; }
    // Pixels of `compare` become `swap`; the first row added wins.
    void add_row(std::uint32_t compare, std::uint32_t swap) { m_rows[m_row_count++] = Row{compare, swap}; }

    // Whether apply leaves every pixel as it is.
    bool none() const { return !m_to_black && m_row_count == 0; }

    std::uint32_t apply(std::uint32_t pixel) const {
        const std::uint32_t alpha = pixel & ~rgb_mask;
        if (m_to_black) {
            return alpha | stored_black;
        }
        for (std::int32_t n = 0; n < m_row_count; ++n) {
            if ((pixel & rgb_mask) == m_rows[n].compare) {
                return alpha | m_rows[n].swap;
            }
        }
        return pixel;
    }

private:
    struct Row {
        std::uint32_t compare = 0;
        std::uint32_t swap = 0;
    };
    bool m_to_black = false;
    Row m_rows[RASTER_Driver::substitution_rows];
    std::int32_t m_row_count = 0;
};

// A colour of red, green, blue bytes as the red, green and blue of a page
// pixel, unexchanged.
std::uint32_t page_rgb_of(const RASTER_Driver::Color_Bytes& color) {
    return static_cast<std::uint32_t>(color[0]) | (static_cast<std::uint32_t>(color[1]) << 8) |
           (static_cast<std::uint32_t>(color[2]) << 16);
}

// The device's substitution settings for RGB-32 pixels: compare colours
// exchanged for black and white as stored pixels are; a swap colour of
// 0, 0, 0 (the black key) written as stored black, any other unchanged.
Pixel_Substitution substitution_of(const RASTER_Driver& device) {
    Pixel_Substitution substitution;
    if (device.m_change_color == 0) {
        return substitution;
    }
    if (device.m_draw_to_black != 0) {
        substitution.convert_all_to_black();
        return substitution;
    }
    for (std::int32_t n = 0; n < RASTER_Driver::substitution_rows; ++n) {
        if (device.m_convert_color[n] == 0) {
            continue;
        }
        const std::uint32_t compare =
            page_pixel_of(host_color(rgb_of_bytes(device.m_compare_color[n]), 0)) & Pixel_Substitution::rgb_mask;
        const std::uint32_t swap = page_rgb_of(device.m_swap_color[n]);
        substitution.add_row(compare, swap == 0 ? Pixel_Substitution::stored_black : swap);
    }
    return substitution;
}

}  // namespace

void raster_plotter_draw_dci_polytriangle(HT_Renderer_Data* renderer, const HT_Rendition* rendition, std::int32_t count,
                                          const HT_DCI_Point* points) {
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

void raster_plotter_draw_dci_dot(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point* point,
                                 const std::uint32_t* explicit_color) {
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

    if (rendition->clip_region) {
        const HT_Smart_Pointer<HT_Contour_Set_Data> clip = rendition->clip_region;
        for (std::int64_t j = 0; j < block_side; ++j) {
            for (std::int64_t i = 0; i < block_side; ++i) {
                if (clip->point_inside(float_point(x0 + i, height - (y0 + j), point->z))) {
                    put_value(device, x0 + i, y0 + j, value);
                }
            }
        }
        return;
    }
    // Without a clip region every pixel of the block is written: the pixel
    // format is chosen once for the block, not for each of its pixels, and a
    // block that lies inside the image (on any page of at least 4 x 4 pixels)
    // goes to the write context without a test for each pixel.
    Raster_Buffer& page = device.m_page_image;
    if (!page.has_write_context()) {
        return;
    }
    Atil::ImageContext& context = *page.m_write_context;
    const bool inside = page.contains(x0, y0) && page.contains(x0 + block_side - 1, y0 + block_side - 1);
    switch (device.m_color_system) {
    case HT_Index_Color_System: {
        const auto index = static_cast<std::uint8_t>(value);
        if (inside) {
            put_block(x0, y0, [&context, index](std::int32_t x, std::int32_t y) { context.put8(x, y, index); });
        } else {
            put_block(x0, y0, [&page, index](std::int32_t x, std::int32_t y) { page.put_pixel8(x, y, index); });
        }
        break;
    }
    case HT_RGB_Color_System:
        if (inside) {
            put_block(x0, y0, [&context, value](std::int32_t x, std::int32_t y) { context.put32(x, y, value); });
        } else {
            put_block(x0, y0, [&page, value](std::int32_t x, std::int32_t y) { page.put_pixel32(x, y, value); });
        }
        break;
    default: {
        const auto bit = static_cast<std::uint8_t>(value);
        if (inside) {
            put_block(x0, y0, [&context, bit](std::int32_t x, std::int32_t y) { context.put1(x, y, bit); });
        } else {
            put_block(x0, y0, [&page, bit](std::int32_t x, std::int32_t y) { page.put_pixel1(x, y, bit); });
        }
        break;
    }
    }
}

void raster_plotter_draw_dc_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DC_Point* point,
                                  const HT_Shared_Image* image) {
    const HT_DCI_Point integer_point{truncated_to_int32(point->x), truncated_to_int32(point->y),
                                     truncated_to_int32(point->z)};
    draw_shared_image(renderer, rendition, integer_point, image);
}

void raster_plotter_draw_dci_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition, const HT_DCI_Point* point,
                                   const HT_Shared_Image* image) {
    draw_shared_image(renderer, rendition, *point, image);
}

void raster_plotter_draw_rgb32_image(HT_Renderer_Data* renderer, const HT_Rendition*, const HT_DCI_Point* p1,
                                     const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint32_t* pixels) {
    RASTER_Driver& device = *device_of(renderer);
    if (!begin_drawing(device)) {
        return;
    }
    // Rows as wide as their stride says, else as wide as the two points.
    const std::int64_t row_pixels =
        row_bytes > 0 ? row_bytes / 4 : std::abs(static_cast<std::int64_t>(p2->x) - p1->x) + 1;
    const std::optional<Image_Placement> placement = place_image(device, *p1, *p2, row_pixels);
    if (!placement || pixels == nullptr) {
        return;
    }
    const Pixel_Substitution substitution = substitution_of(device);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(placement->count));
    for (std::int64_t i = placement->first_row; i < placement->last_row; ++i) {
        const std::uint32_t* source = pixels + i * row_pixels + placement->first_pixel;
        if (substitution.none()) {
            page_pixels_of(source, placement->count, row.data());
        } else {
            for (std::int32_t k = 0; k < placement->count; ++k) {
                row[static_cast<std::size_t>(k)] = substitution.apply(page_pixel_of(source[k]));
            }
        }
        device.m_page_image.put_row32(placement->column, placement->page_row(i), placement->count, row.data());
    }
}

void raster_plotter_draw_index8_image(HT_Renderer_Data* renderer, const HT_Rendition*, const HT_DCI_Point* p1,
                                      const HT_DCI_Point* p2, std::int32_t row_bytes, const std::uint8_t* pixels) {
    RASTER_Driver& device = *device_of(renderer);
    if (!begin_drawing(device)) {
        return;
    }
    const std::optional<Image_Placement> placement =
        place_image(device, *p1, *p2, std::abs(static_cast<std::int64_t>(p2->x) - p1->x) + 1);
    if (!placement || pixels == nullptr) {
        return;
    }
    std::vector<std::uint8_t> row;
    if (device.m_change_color != 0) {
        row.resize(static_cast<std::size_t>(placement->count));
    }
    for (std::int64_t i = placement->first_row; i < placement->last_row; ++i) {
        const std::uint8_t* source = pixels + i * row_bytes + placement->first_pixel;
        if (device.m_change_color == 0) {
            device.m_page_image.put_row8(placement->column, placement->page_row(i), placement->count, source);
            continue;
        }
        for (std::int32_t k = 0; k < placement->count; ++k) {
            row[static_cast<std::size_t>(k)] = substituted_index(device, source[k]);
        }
        device.m_page_image.put_row8(placement->column, placement->page_row(i), placement->count, row.data());
    }
}

void raster_plotter_draw_dci_bitonal_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                           const HT_DCI_Point* p1, const HT_DCI_Point* p2, std::int32_t row_bytes,
                                           const std::uint8_t* pixels, HT_Bitonal_Format format) {
    RASTER_Driver& device = *device_of(renderer);
    if (!begin_drawing(device)) {
        return;
    }
    if (format != device.m_current_renderer_options.bitonal_format()) {
        HD_Standard_Draw_DCI_Bitonal_Image(renderer, rendition, p1, p2, row_bytes, pixels, format);
        return;
    }
    const std::optional<Image_Placement> placement =
        place_image(device, *p1, *p2, std::abs(static_cast<std::int64_t>(p2->x) - p1->x) + 1);
    if (!placement || pixels == nullptr) {
        return;
    }
    // Rows start on a whole byte: a cut that falls inside a byte starts the
    // run at the byte's first pixel, left of the page, where it is dropped.
    const std::int64_t lead = placement->first_pixel % 8;
    for (std::int64_t i = placement->first_row; i < placement->last_row; ++i) {
        const std::uint8_t* source = pixels + i * row_bytes + placement->first_pixel / 8;
        device.m_page_image.put_row1(static_cast<std::int32_t>(placement->column - lead), placement->page_row(i),
                                     static_cast<std::int32_t>(placement->count + lead), source);
    }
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
