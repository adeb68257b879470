// The page start: the plot-progress object, the job's document name, the grey
// flags and output colour table of the colour system, a fresh page image, the
// check that the printer-engine library is installed, the paper of the page
// and the palette indexes of the colour substitution.
#include "page/page_start.h"

#include <mfcdll1.h>
#include <resource_ids.h>

#include <array>
#include <string>
#include <string_view>

#include "common/code_page_text.h"
#include "common/color_formats.h"
#include "common/definition_parts.h"
#include "common/driver_errors.h"
#include "common/int32_range.h"
#include "configuration/engine_folder.h"
#include "configuration/palette.h"
#include "output/engine_records.h"
#include "raster.h"

std::int32_t g_gray_rgb = 0;
std::int32_t g_gray_palette = 0;

namespace {

const WCHAR* const page_start_place = u"RASTER_Driver::begin_picture";
// The place the refusal of a colour system has always named.
const WCHAR* const color_system_place = u"raster_plotter_draw_dci_dot";
const WCHAR* const not_installed_caption = u"Serious AutoCAD error";
constexpr std::u16string_view not_installed_text = u" has not been installed.";

constexpr std::u16string_view drawing_extension = u".dwg";
constexpr std::int32_t opaque_alpha = 255;
// The imaging library's data type of every page image.
constexpr std::int32_t page_data_type = 3;

// Grey level of a colour: the luminance weights 30, 59 and 11 percent.
std::int32_t grey_of(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return (red * 30 + green * 59 + blue * 11) / 100;
}

// The colour value of the configured resolution/colour/memory entry;
// negative for grey output. A missing part or a selected entry outside the
// capabilities throws HT_Error 101.
std::int32_t configured_color_value(const HT_Plotter_Definition* definition) {
    return Definition_Parts::required(definition, page_start_place).selected_res_color_mem_entry()->get_color_value();
}

// The plot-progress object of the definition's shoebox; null without one.
HT_Plot_Progress* plot_progress_of(const HT_Plotter_Definition* definition) {
    const HT_Smart_Pointer<HT_Shoebox> shoebox = Definition_Parts::optional(definition).shoebox();
    if (!shoebox) {
        return nullptr;
    }
    return shoebox->get_plot_object()->get_plot_progress();
}

// The file-name part of a Windows path, without folder, drive or extension.
std::u16string_view file_title(std::u16string_view path) {
    const std::size_t separator = path.find_last_of(u"\\/:");
    if (separator != std::u16string_view::npos) {
        path.remove_prefix(separator + 1);
    }
    const std::size_t dot = path.rfind(u'.');
    if (dot != std::u16string_view::npos) {
        path = path.substr(0, dot);
    }
    return path;
}

bool same_color(std::uint32_t palette_color, const RASTER_Driver::Color_Bytes& color) {
    return rgb_of_host_color(palette_color) == rgb_of_bytes(color);
}

bool same_color(const Output_Color& output, const RASTER_Driver::Color_Bytes& color) {
    return output.red == color[0] && output.green == color[1] && output.blue == color[2];
}

// The first output-table index holding the colour; -1 when none does.
std::int32_t output_index_of(const RASTER_Driver::Color_Bytes& color) {
    for (std::int32_t index = 0; index < output_color_count; ++index) {
        if (same_color(g_palette_rgb[index], color)) {
            return index;
        }
    }
    return RASTER_Driver::no_index;
}

// The first palette index holding the colour; -1 when none does.
std::int32_t palette_index_of(const HT_Palette& palette, const RASTER_Driver::Color_Bytes& color) {
    for (std::int32_t index = 0; index < output_color_count; ++index) {
        if (same_color(palette.get_entry(index), color)) {
            return index;
        }
    }
    return RASTER_Driver::no_index;
}

// Page-image sides: one more than the page extents; none when that does not
// fit an int32.
bool image_sides(std::int32_t width, std::int32_t height, std::int32_t& sides_width, std::int32_t& sides_height) {
    const std::int64_t w = static_cast<std::int64_t>(width) + 1;
    const std::int64_t h = static_cast<std::int64_t>(height) + 1;
    if (w > int32_max || h > int32_max) {
        return false;
    }
    sides_width = static_cast<std::int32_t>(w);
    sides_height = static_cast<std::int32_t>(h);
    return true;
}

// The job's document name: the file title of the document in code page 1252
// with ".dwg", at most 96 bytes, then as UTF-8 cut to whole characters.
void store_document_name(RASTER_Driver& device, const HT_Document_Info* info) {
    std::u16string_view path;
    if (info != nullptr && info->get_document_path().c_str() != nullptr) {
        path = info->get_document_path().c_str();
    }
    std::u16string name(file_title(path));
    name += drawing_extension;
    store_utf8_text(device, western_text(name, document_name_bytes), document_name_bytes, g_document_name);
}

// The output colour table of an indexed page from the device's palette:
// grey levels for grey output, else the palette's colours but for the entries
// an active substitution pair compares against, which keep their colours.
// Answers the page image's palette, the device palette's colours.
std::array<Atil::RgbColor, Raster_Buffer::palette_entries> build_output_colors(const RASTER_Driver& device, bool grey) {
    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> image_colors{};
    const bool keep_compare_entries = device.m_change_color != 0 && device.m_draw_to_black == 0;
    for (std::int32_t index = 0; index < output_color_count; ++index) {
        const std::uint32_t color = device.m_palette.get_entry(index);
        const Rgb_Bytes rgb = rgb_of_host_color(color);
        if (grey) {
            const std::int32_t level =
                rgb.red == rgb.green && rgb.green == rgb.blue ? rgb.red : grey_of(rgb.red, rgb.green, rgb.blue);
            g_palette_rgb[index] = Output_Color{level, level, level};
        } else {
            bool kept = false;
            for (std::int32_t pair = 0; keep_compare_entries && pair < RASTER_Driver::substitution_rows; ++pair) {
                kept = kept || (device.m_convert_color[pair] != 0 && same_color(color, device.m_compare_color[pair]));
            }
            if (!kept) {
                g_palette_rgb[index] = Output_Color{rgb.red, rgb.green, rgb.blue};
            }
        }
        image_colors[static_cast<std::size_t>(index)] =
            Atil::RgbColor(rgb.red, rgb.green, rgb.blue, static_cast<std::uint8_t>(opaque_alpha));
    }
    return image_colors;
}

// The page image's format and the grey flags of the device's colour system,
// and for an indexed page the output colour table. Answers the indexed page
// image's palette. An unknown colour system throws HT_Severe_Error 102.
std::array<Atil::RgbColor, Raster_Buffer::palette_entries> set_up_colors(RASTER_Driver& device) {
    g_gray_rgb = 0;
    g_gray_palette = 0;
    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> image_colors{};
    switch (device.m_color_system) {
    case HT_RGB_Color_System:
        device.m_image_bits_per_pixel = Raster_Buffer::code_32_bit;
        device.m_image_data_type = page_data_type;
        if (configured_color_value(device.m_plotter_definition) < 0) {
            g_gray_rgb = 1;
        }
        break;
    case HT_Bitonal_Color_System:
        device.m_image_bits_per_pixel = Raster_Buffer::code_1_bit;
        device.m_image_data_type = page_data_type;
        break;
    case HT_Index_Color_System: {
        const bool grey = configured_color_value(device.m_plotter_definition) < 0;
        image_colors = build_output_colors(device, grey);
        if (grey) {
            g_gray_palette = 1;
        }
        device.m_image_bits_per_pixel = Raster_Buffer::code_8_bit;
        device.m_image_data_type = page_data_type;
        break;
    }
    default:
        throw_device_failure(IDS_INVALID_COLOR_SYSTEM, color_system_place, unit_raster);
    }
    return image_colors;
}

// The next image serial: it wraps like the host's counter and never takes 0.
void advance_image_serial(RASTER_Driver& device) {
    const auto next_serial = static_cast<std::int32_t>(static_cast<std::uint32_t>(device.m_image_serial) + 1u);
    device.m_image_serial = next_serial == 0 ? 1 : next_serial;
}

// A fresh page image of the device's extents and format. A size beyond what
// the process can address is refused by the buffer and reported as an invalid
// image; every failure releases the image and throws HT_Severe_Error 102.
void allocate_page_image(RASTER_Driver& device,
                         const std::array<Atil::RgbColor, Raster_Buffer::palette_entries>& image_colors) {
    Raster_Buffer& image = device.m_page_image;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!image_sides(device.m_image_width, device.m_image_height, width, height)) {
        image.release();
        throw_device_failure(IDS_IMAGE_INVALID, page_start_place, unit_raster);
    }
    if (device.m_color_system == HT_Index_Color_System) {
        image.allocate_indexed(width, height, image_colors);
    } else {
        image.allocate(width, height, device.m_image_bits_per_pixel, device.m_image_data_type);
    }
    if (!image.image_valid()) {
        image.release();
        throw_device_failure(IDS_IMAGE_INVALID, page_start_place, unit_raster);
    }
    if (!image.has_write_context()) {
        image.release();
        throw_device_failure(IDS_WRITE_CONTEXT_FAILURE, page_start_place, unit_raster);
    }
}

// The printer-engine library must be installed in the engine folder. A folder
// too long for the engine's path records counts as an engine that is not
// installed. Without the engine the page image is released (no page follows),
// the user is told and HT_Severe_Error 102 is thrown.
void check_engine_installed(RASTER_Driver& device) {
    const std::u16string engine_path = g_engine_dir + std::u16string(engine_library_name());
    HMODULE engine = nullptr;
    if (g_engine_dir.size() + engine_library_name().size() <= max_engine_dir_length) {
        engine = LoadLibraryW(engine_path.c_str());
    }
    if (engine == nullptr) {
        device.m_page_image.release();
        const std::u16string text = std::u16string(engine_library_name()) + std::u16string(not_installed_text);
        MessageBoxW(nullptr, text.c_str(), not_installed_caption, MB_ICONERROR);
        throw HT_Severe_Error(get_resource_module(), IDS_ERROR_DEVICE_INITIALIZATION, page_start_place, u"",
                              unit_raster.revision);
    }
    FreeLibrary(engine);
}

// The paper-kind indexes of the page by the colour flag, from the modes MK
// colour, MK mono, PK colour, PK mono.
void select_paper_kinds(RASTER_Driver& device) {
    device.m_paper_kind_mk = device.m_paper_kind_mode[device.m_is_color != 0 ? 0 : 1];
    device.m_paper_kind_pk = device.m_paper_kind_mode[device.m_is_color != 0 ? 2 : 3];
}

// The palette indexes of the colour substitution of an indexed page. With
// every colour drawn black: the first black of the output table (1 without
// one). Else for each active pair the first palette entry of its compare
// colour and the first output-table entry of its swap colour; a swap colour
// the table lacks overwrites the compare entry, and a later pair sees that
// overwrite.
void find_substitution_indexes(RASTER_Driver& device) {
    constexpr std::int32_t no_index = RASTER_Driver::no_index;
    for (std::int32_t pair = 0; pair < RASTER_Driver::substitution_rows; ++pair) {
        device.m_compare_index[pair] = no_index;
    }
    if (device.m_color_system != HT_Index_Color_System || device.m_change_color == 0) {
        return;
    }
    if (device.m_draw_to_black != 0) {
        const RASTER_Driver::Color_Bytes black = {0, 0, 0};
        const std::int32_t found = output_index_of(black);
        device.m_black_index = found != no_index ? found : 1;
        return;
    }
    for (std::int32_t pair = 0; pair < RASTER_Driver::substitution_rows; ++pair) {
        device.m_swap_index[pair] = no_index;
    }
    for (std::int32_t pair = 0; pair < RASTER_Driver::substitution_rows; ++pair) {
        if (device.m_convert_color[pair] == 0) {
            continue;
        }
        device.m_compare_index[pair] = palette_index_of(device.m_palette, device.m_compare_color[pair]);
        if (device.m_compare_index[pair] == no_index) {
            continue;
        }
        device.m_swap_index[pair] = output_index_of(device.m_swap_color[pair]);
        if (device.m_swap_index[pair] == no_index) {
            const RASTER_Driver::Color_Bytes& swap = device.m_swap_color[pair];
            g_palette_rgb[device.m_compare_index[pair]] = Output_Color{swap[0], swap[1], swap[2]};
            device.m_swap_index[pair] = device.m_compare_index[pair];
        }
    }
}

}  // namespace

void RASTER_Driver::begin_picture(HT_Document_Info* info) {
    m_plot_progress = plot_progress_of(m_plotter_definition);
    g_current_device = nullptr;
    store_document_name(*this, info);
    const auto image_colors = set_up_colors(*this);
    advance_image_serial(*this);
    allocate_page_image(*this, image_colors);
    check_engine_installed(*this);

    m_output_failed = 0;
    if (m_plotter_io) {
        m_plotter_io->set_document_info(info);
    }
    read_paper_source();
    read_paper_index();
    read_color_flag();
    read_copies();
    select_paper_kinds(*this);
    find_substitution_indexes(*this);
}
