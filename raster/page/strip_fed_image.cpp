// The strip-fed image action: images whose pixels the host's image source
// supplies strip by strip, in the pixel form of the device's colour system.
// Part of the drawing actions; its errors carry their revision string.
#include <resource_ids.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "common/driver_errors.h"
#include "page/rasterdraw.h"
#include "raster.h"

namespace {

constexpr const WCHAR* ism_image_name = u"raster_plotter_draw_dci_ism_image";

// Pixel data of one strip at most: 512 KiB.
constexpr std::int64_t strip_bytes_limit = 524288;
constexpr std::size_t color_table_entries = 256;
// The colour 0x574E2A as red, green, blue: RGB pixels of this colour are
// transparent.
constexpr std::uint8_t ism_key_color[3] = {0x2A, 0x4E, 0x57};
// The index that marks transparent pixels of an index strip.
constexpr std::uint8_t ism_transparent_index = 0xFE;
// Two-level strip values: ink, and the two kinds of paper.
constexpr std::uint8_t level_ink = 1;
constexpr std::uint8_t level_paper = 2;
constexpr std::uint8_t level_paper_too = 3;

// The pixel forms a strip comes in.
enum class Strip_Form { rgb, index, bitonal_bits, bitonal_levels };

struct Form_Code {
    std::int32_t pixel_kind;
    std::int16_t bits_per_pixel;
};

Form_Code code_of(Strip_Form form) {
    switch (form) {
    case Strip_Form::rgb:
        return {3, 32};
    case Strip_Form::index:
        return {1, 8};
    case Strip_Form::bitonal_bits:
        return {0, 1};
    case Strip_Form::bitonal_levels:
        break;
    }
    return {1, 2};
}

bool light_background(const RASTER_Driver& device) { return (device.m_background_color & 0xFFFFFFu) != 0; }

// The form of the device's colour system; an unknown colour system throws.
// Bitonal pages take packed bits only for an opaque clipped image on a light
// background, one byte a pixel otherwise.
Strip_Form form_of(const RASTER_Driver& device, const Ism_Image_Source& source, bool clipped) {
    switch (device.m_color_system) {
    case HT_RGB_Color_System:
        return Strip_Form::rgb;
    case HT_Index_Color_System:
        return Strip_Form::index;
    case HT_Bitonal_Color_System:
        return light_background(device) && source.transparent == 0 && clipped ? Strip_Form::bitonal_bits
                                                                              : Strip_Form::bitonal_levels;
    default:
        throw_device_failure(IDS_INVALID_COLOR_SYSTEM, ism_image_name, unit_rasterdraw);
    }
}

// Bytes a strip row of n pixels takes in the form, as the strip size counts
// them.
std::int64_t row_bytes_of(Strip_Form form, std::int64_t n) {
    switch (form) {
    case Strip_Form::rgb:
        return 4 * n;
    case Strip_Form::bitonal_bits:
        return (n + 31) / 32 * 4;
    case Strip_Form::index:
    case Strip_Form::bitonal_levels:
        break;
    }
    return (n + 3) / 4 * 4;
}

// The next image serial: one more, never 0.
void advance_serial(RASTER_Driver& device) {
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(device.m_image_serial) + 1u);
    device.m_image_serial = next == 0 ? 1 : next;
}

std::uint8_t byte_of(std::uint32_t value, int byte) { return static_cast<std::uint8_t>((value >> (8 * byte)) & 0xFFu); }

// A colour field holding a 16-bit value (low byte first) and a byte.
void set_word_and_byte(std::uint8_t (&field)[3], std::uint16_t word, std::uint8_t byte) {
    field[0] = static_cast<std::uint8_t>(word & 0xFFu);
    field[1] = static_cast<std::uint8_t>(word >> 8);
    field[2] = byte;
}

void set_table_entry(std::uint8_t* table, std::size_t entry, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    table[3 * entry] = red;
    table[3 * entry + 1] = green;
    table[3 * entry + 2] = blue;
}

// The colours, the colour table and the pixel form of the request; the
// index and two-level forms take a serial of their own.
void fill_form(Ism_Image_Request& request, std::uint8_t* table, Strip_Form form, RASTER_Driver& device,
               const HT_Rendition& rendition, const Ism_Image_Source& source) {
    const Form_Code code = code_of(form);
    request.pixel_kind = code.pixel_kind;
    request.bits_per_pixel = code.bits_per_pixel;
    // Colour keys hold red in the low byte; host colours blue.
    const std::uint32_t background = device.m_background_color;
    const std::uint8_t background_blue = byte_of(background, 2);
    const auto source_blue = static_cast<std::uint8_t>(static_cast<std::uint32_t>(source.foreground[2]) & 0xFFu);
    constexpr std::uint8_t white = 0xFF;

    switch (form) {
    case Strip_Form::rgb:
        request.background[0] = byte_of(background, 0);
        request.background[1] = byte_of(background, 1);
        request.background[2] = background_blue;
        std::copy(std::begin(ism_key_color), std::end(ism_key_color), request.key);
        for (int k = 0; k < 3; ++k) {
            request.foreground[k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(source.foreground[k]) & 0xFFu);
        }
        return;
    case Strip_Form::index:
        advance_serial(device);
        set_word_and_byte(request.background, 0, background_blue);
        set_word_and_byte(request.key, ism_transparent_index, ism_key_color[2]);
        set_word_and_byte(request.foreground, byte_of(rendition.palette_index, 0), source_blue);
        for (std::size_t entry = 0; entry < color_table_entries; ++entry) {
            const std::uint32_t color = device.m_palette.get_entry(static_cast<std::int32_t>(entry));
            set_table_entry(table, entry, byte_of(color, 2), byte_of(color, 1), byte_of(color, 0));
        }
        return;
    case Strip_Form::bitonal_bits:
        set_word_and_byte(request.background, 0, background_blue);
        set_word_and_byte(request.key, 0, ism_key_color[2]);
        set_word_and_byte(request.foreground, 1, source_blue);
        set_table_entry(table, 0, white, white, white);
        return;
    case Strip_Form::bitonal_levels:
        advance_serial(device);
        set_word_and_byte(request.background, light_background(device) ? level_paper : level_ink, background_blue);
        set_word_and_byte(request.key, 0, ism_key_color[2]);
        set_word_and_byte(request.foreground, light_background(device) ? level_ink : level_paper, source_blue);
        set_table_entry(table, 0, white, white, white);
        set_table_entry(table, level_paper, white, white, white);
        set_table_entry(table, level_paper_too, white, white, white);
        return;
    }
}

// A sum rounded to single precision, also where the processor adds in a
// wider format (the store to memory rounds it).
float single_precision_sum(float a, float b) {
    volatile float sum = a + b;
    return sum;
}

// A clip-outline coordinate rounded half away from zero in single precision
// (negative values a hair less far); beyond the 32-bit range it is held at
// its ends, and NaN gives 0.
std::int32_t rounded_clip_coordinate(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    const float shifted = single_precision_sum(value, value >= 0.0f ? 0.5f : -0.499999f);
    const float whole = std::trunc(shifted);
    // 2^31: the first float that no longer fits a 32-bit integer.
    constexpr float int32_limit = 2147483648.0f;
    if (whole >= int32_limit) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (whole < -int32_limit) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(whole);
}

// The clip outline as integer x, y pairs, one pair per point.
std::vector<std::int32_t> clip_points_of(const HT_Contour_Set_Data& region) {
    const std::int32_t count = std::max(region.get_point_count(), 0);
    const HT_Point* points = region.get_points();
    std::vector<std::int32_t> pairs;
    pairs.reserve(2 * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && points != nullptr; ++i) {
        pairs.push_back(rounded_clip_coordinate(points[i].x));
        pairs.push_back(rounded_clip_coordinate(points[i].y));
    }
    return pairs;
}

// Where the strips of an image land: strip pixel j goes to page column
// `column` + j; only pixels [first, last) lie inside the page image.
struct Columns {
    std::int64_t column = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

Columns columns_of(const Raster_Buffer& page, std::int64_t column, std::int64_t n) {
    Columns columns;
    columns.column = column;
    columns.first = std::clamp<std::int64_t>(-column, 0, n);
    columns.last = std::clamp<std::int64_t>(static_cast<std::int64_t>(page.m_width) - column, columns.first, n);
    return columns;
}

std::int32_t page_column(const Columns& columns, std::int64_t pixel) {
    return static_cast<std::int32_t>(columns.column + pixel);
}

bool drawable_rgb(const std::uint8_t* pixel) {
    return pixel[3] != 0 &&
           !(pixel[0] == ism_key_color[0] && pixel[1] == ism_key_color[1] && pixel[2] == ism_key_color[2]);
}

// Writes one RGB row: its 4n bytes copied into the row buffer, pure black and
// pure white exchanged, the transparent pixels left out in transparent mode.
void write_rgb_row(Raster_Buffer& page, std::int32_t row, const Columns& columns, const std::uint8_t* data,
                   std::int64_t n, bool transparent, std::vector<std::uint32_t>& buffer) {
    std::memcpy(buffer.data(), data, static_cast<std::size_t>(4 * n));
    std::int64_t run = columns.first;
    for (std::int64_t j = columns.first; j < columns.last; ++j) {
        std::uint8_t pixel[4];
        std::memcpy(pixel, &buffer[static_cast<std::size_t>(j)], 4);
        if (transparent && !drawable_rgb(pixel)) {
            page.put_row32(page_column(columns, run), row, static_cast<std::int32_t>(j - run), buffer.data() + run);
            run = j + 1;
            continue;
        }
        swap_black_white(pixel[0], pixel[1], pixel[2]);
        buffer[static_cast<std::size_t>(j)] =
            static_cast<std::uint32_t>(pixel[0]) | (static_cast<std::uint32_t>(pixel[1]) << 8) |
            (static_cast<std::uint32_t>(pixel[2]) << 16) | (static_cast<std::uint32_t>(pixel[3]) << 24);
    }
    page.put_row32(page_column(columns, run), row, static_cast<std::int32_t>(columns.last - run), buffer.data() + run);
}

// Writes one index row; in transparent mode the bytes of the transparent
// index leave the page as it is.
void write_index_row(Raster_Buffer& page, std::int32_t row, const Columns& columns, const std::uint8_t* data,
                     bool transparent) {
    std::int64_t run = columns.first;
    for (std::int64_t j = columns.first; transparent && j < columns.last; ++j) {
        if (data[j] == ism_transparent_index) {
            page.put_row8(page_column(columns, run), row, static_cast<std::int32_t>(j - run), data + run);
            run = j + 1;
        }
    }
    page.put_row8(page_column(columns, run), row, static_cast<std::int32_t>(columns.last - run), data + run);
}

// Writes one row of packed bits from the byte that holds the first pixel
// inside the page.
void write_bits_row(Raster_Buffer& page, std::int32_t row, const Columns& columns, const std::uint8_t* data) {
    const std::int64_t lead = columns.first - columns.first % 8;
    if (columns.first < columns.last) {
        page.put_row1(page_column(columns, lead), row, static_cast<std::int32_t>(columns.last - lead), data + lead / 8);
    }
}

// Writes one two-level row: ink sets the bit, paper clears it, any other
// value leaves the page.
void write_levels_row(Raster_Buffer& page, std::int32_t row, const Columns& columns, const std::uint8_t* data) {
    for (std::int64_t j = columns.first; j < columns.last; ++j) {
        if (data[j] == level_ink) {
            page.put_pixel1(page_column(columns, j), row, 1);
        } else if (data[j] == level_paper || data[j] == level_paper_too) {
            page.put_pixel1(page_column(columns, j), row, 0);
        }
    }
}

// What stays the same for every strip of one image.
struct Strip_Writer {
    Raster_Buffer& page;
    Strip_Form form;
    Columns columns;
    std::int64_t pixels;  // n
    bool transparent;
    std::vector<std::uint32_t>& rgb_buffer;

    // Writes `rows` rows of the strip, strip row 0 at page row `top_row`;
    // rows outside the page are left out. False when the strip's rows cannot
    // be addressed.
    bool write(const Ism_Image_Strip& strip, std::int64_t top_row, std::int64_t rows) const {
        if (strip.pixels == nullptr) {
            return false;
        }
        if (columns.first >= columns.last) {
            return true;
        }
        for (std::int64_t i = 0; i < rows; ++i) {
            const std::uint64_t offset = static_cast<std::uint64_t>(i) * strip.stride;
            if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
                return false;
            }
            const std::int64_t row = top_row + i;
            if (row < 0 || row >= page.m_height) {
                continue;
            }
            const std::uint8_t* data = strip.pixels + static_cast<std::ptrdiff_t>(offset);
            const auto page_row = static_cast<std::int32_t>(row);
            switch (form) {
            case Strip_Form::rgb:
                write_rgb_row(page, page_row, columns, data, pixels, transparent, rgb_buffer);
                break;
            case Strip_Form::index:
                write_index_row(page, page_row, columns, data, transparent);
                break;
            case Strip_Form::bitonal_bits:
                write_bits_row(page, page_row, columns, data);
                break;
            case Strip_Form::bitonal_levels:
                write_levels_row(page, page_row, columns, data);
                break;
            }
        }
        return true;
    }
};

bool cancelled(const RASTER_Driver& device) {
    return device.m_plot_progress != nullptr && device.m_plot_progress->query(HT_Plot_Progress::query_cancelled) != 0;
}

}  // namespace

// Draws a strip-fed image with its bottom row at the point: fetches the image
// from its source strip by strip from the top down, at most 512 KiB of pixels
// a strip, and writes each strip into the page image before handing it back.
// An image narrower or lower than a pixel, or with rows above 512 KiB, is
// skipped without a request.
void raster_plotter_draw_dci_ism_image(HT_Renderer_Data* renderer, const HT_Rendition* rendition,
                                       const HT_DCI_Point* point, Ism_Image_Source* source) {
    RASTER_Driver& device = *static_cast<RASTER_Driver*>(renderer);
    const std::int64_t column = static_cast<std::int64_t>(device.m_x_offset) + point->x;
    const std::int64_t device_row = static_cast<std::int64_t>(device.m_y_offset) + point->y;
    device.set_current_device(&device);
    if (source == nullptr) {
        return;
    }

    const HT_Smart_Pointer<HT_Contour_Set_Data> clip = rendition->clip_region;
    const Strip_Form form = form_of(device, *source, static_cast<bool>(clip));
    const std::int64_t n = static_cast<std::int64_t>(source->x1) - source->x0 + 1;
    const std::int64_t height = static_cast<std::int64_t>(source->y1) - source->y0 + 1;
    const std::int64_t row_bytes = row_bytes_of(form, n);
    if (n < 1 || height < 1 || row_bytes > strip_bytes_limit || !device.m_page_image.has_write_context()) {
        return;
    }

    Ism_Image_Request request{};
    std::array<std::uint8_t, 3 * color_table_entries> color_table{};
    const std::int32_t rectangle[4] = {source->x0, source->y0, source->x1, source->y1};
    std::copy(std::begin(rectangle), std::end(rectangle), request.strip);
    std::copy(std::begin(rectangle), std::end(rectangle), request.strip_again);
    request.request_value = source->request_value;
    request.request_code = static_cast<std::uint16_t>(static_cast<std::uint32_t>(source->request_code) & 0xFFFFu);
    request.scale = 1.0;
    std::memcpy(request.request_block, source->request_block, sizeof request.request_block);
    advance_serial(device);
    request.color_table = color_table.data();
    fill_form(request, color_table.data(), form, device, *rendition, *source);
    request.serial = device.m_image_serial;

    const std::int64_t strip_rows = std::min(height, strip_bytes_limit / row_bytes);
    std::vector<std::int32_t> clip_points;
    if (clip) {
        clip_points = clip_points_of(*clip);
        request.clip_points = clip_points.empty() ? nullptr : clip_points.data();
        request.clip_contour_count = clip->get_contour_count();
        request.clip_contour_table = reinterpret_cast<std::uintptr_t>(clip->get_contour_table());
    }
    // More than 65535 strips wrap, as the record's 16 bits do.
    const auto strip_count = static_cast<std::uint16_t>((height + strip_rows - 1) / strip_rows);
    std::vector<std::uint32_t> rgb_buffer;
    if (form == Strip_Form::rgb) {
        rgb_buffer.resize(static_cast<std::size_t>(n + 1));
    }
    const Strip_Writer writer{device.m_page_image,
                              form,
                              columns_of(device.m_page_image, column, n),
                              n,
                              source->transparent == 1 || static_cast<bool>(clip),
                              rgb_buffer};

    std::int64_t rows_left = height;
    std::uint16_t strip_number = 1;
    while (rows_left >= 1) {
        std::memset(request.reserved_strip, 0, sizeof request.reserved_strip);
        request.strip_count = strip_count;
        request.strip_number = strip_number;
        const std::int64_t rows = std::min(strip_rows, rows_left);
        const auto first_y = static_cast<std::int32_t>(source->y0 + rows_left - rows);
        const auto last_y = static_cast<std::int32_t>(source->y0 + rows_left - 1);
        request.strip[1] = request.strip_again[1] = first_y;
        request.strip[3] = request.strip_again[3] = last_y;

        if (cancelled(device)) {
            return;
        }
        source->busy = 1;
        Ism_Image_Strip* strip =
            source->fetch != nullptr ? source->fetch(&request, source->user_data, &source->context) : nullptr;
        ++strip_number;

        const bool usable = strip != nullptr && strip->status[0] == 0 && strip->status[1] == 0;
        const std::int64_t top_row = static_cast<std::int64_t>(device.m_image_height) - device_row - rows_left + 1;
        const bool written = usable && writer.write(*strip, top_row, rows);
        if (strip != nullptr) {
            source->busy = 0;
            if (source->release != nullptr) {
                source->release(strip, source->user_data, source->context);
            }
        }
        if (!written) {
            return;
        }
        rows_left -= rows;
    }
}
