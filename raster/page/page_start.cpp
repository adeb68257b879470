// The page start: the plot-progress object, the job's document name, the grey
// flags and output colour table of the colour system, a fresh page image, the
// check that the printer-engine library is installed, the paper of the page
// and the palette indexes of the colour substitution.
#include "page/page_start.h"

#include <mfcdll1.h>
#include <resource_ids.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "common/driver_errors.h"
#include "configuration/selected_entry.h"
#include "configuration/engine_folder.h"
#include "output/engine_records.h"
#include "configuration/palette.h"
#include "raster.h"

std::int32_t g_gray_rgb = 0;
std::int32_t g_gray_palette = 0;

namespace {

const WCHAR* const page_start_place = u"RASTER_Driver::begin_picture";
// The place the refusal of a colour system has always named.
const WCHAR* const color_system_place = u"raster_plotter_draw_dci_dot";
const WCHAR* const not_installed_caption = u"Serious AutoCAD error";
constexpr std::u16string_view not_installed_text = u" has not been installed.";

constexpr UINT western_code_page = 1252;
constexpr std::int32_t document_name_bytes = 96;
constexpr std::string_view drawing_extension = ".dwg";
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
    return selected_res_color_mem_entry(definition, page_start_place)->get_color_value();
}

// The plot-progress object of the definition's shoebox; null without one.
HT_Plot_Progress* plot_progress_of(const HT_Plotter_Definition* definition) {
    if (definition == nullptr) {
        return nullptr;
    }
    const HT_Smart_Pointer<HT_Shoebox> shoebox = definition->get_shoebox();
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

// `text` in code page 1252; characters without a form there become the code
// page's default character.
std::string to_western(std::u16string_view text) {
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return {};
    }
    const int wide_count = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(western_code_page, 0, text.data(), wide_count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(needed), '\0');
    const int written =
        WideCharToMultiByte(western_code_page, 0, text.data(), wide_count, out.data(), needed, nullptr, nullptr);
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

bool same_color(std::uint32_t host_color, const RASTER_Driver::Color_Bytes& color) {
    return ((host_color >> 16) & 0xFFu) == color[0] && ((host_color >> 8) & 0xFFu) == color[1] &&
           (host_color & 0xFFu) == color[2];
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
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t w = static_cast<std::int64_t>(width) + 1;
    const std::int64_t h = static_cast<std::int64_t>(height) + 1;
    if (w > largest || h > largest) {
        return false;
    }
    sides_width = static_cast<std::int32_t>(w);
    sides_height = static_cast<std::int32_t>(h);
    return true;
}

}  // namespace

void RASTER_Driver::begin_picture(HT_Document_Info* info) {
    m_plot_progress = plot_progress_of(m_plotter_definition);
    g_current_device = nullptr;

    // Document name: the file title in code page 1252 with ".dwg", at most
    // 96 bytes, then as UTF-8 cut before any character the cut would split.
    {
        std::u16string_view path;
        if (info != nullptr && info->get_document_path().c_str() != nullptr) {
            path = info->get_document_path().c_str();
        }
        std::string name = to_western(file_title(path));
        name += drawing_extension;
        if (name.size() > static_cast<std::size_t>(document_name_bytes)) {
            name.resize(document_name_bytes);
        }
        to_utf8(name.c_str());
        g_utf8_buffer[sizeof g_utf8_buffer - 1] = '\0';
        truncate_at(g_utf8_buffer, static_cast<std::int32_t>(std::strlen(g_utf8_buffer)), document_name_bytes);
        const std::size_t length = std::min(std::strlen(g_utf8_buffer), sizeof g_document_name - 1);
        std::memset(g_document_name, 0, sizeof g_document_name);
        std::memcpy(g_document_name, g_utf8_buffer, length);
    }

    g_gray_rgb = 0;
    g_gray_palette = 0;

    std::array<Atil::RgbColor, Raster_Buffer::palette_entries> image_colors{};
    switch (m_color_system) {
    case HT_RGB_Color_System:
        m_image_bits_per_pixel = Raster_Buffer::code_32_bit;
        m_image_data_type = page_data_type;
        if (configured_color_value(m_plotter_definition) < 0) {
            g_gray_rgb = 1;
        }
        break;
    case HT_Bitonal_Color_System:
        m_image_bits_per_pixel = Raster_Buffer::code_1_bit;
        m_image_data_type = page_data_type;
        break;
    case HT_Index_Color_System: {
        const bool grey = configured_color_value(m_plotter_definition) < 0;
        const bool keep_compare_entries = m_change_color != 0 && m_draw_to_black == 0;
        for (std::int32_t index = 0; index < output_color_count; ++index) {
            const std::uint32_t color = m_palette.get_entry(index);
            const auto red = static_cast<std::int32_t>((color >> 16) & 0xFFu);
            const auto green = static_cast<std::int32_t>((color >> 8) & 0xFFu);
            const auto blue = static_cast<std::int32_t>(color & 0xFFu);
            if (grey) {
                const std::int32_t level = red == green && green == blue ? red : grey_of(red, green, blue);
                g_palette_rgb[index] = Output_Color{level, level, level};
            } else {
                bool kept = false;
                for (std::int32_t pair = 0; keep_compare_entries && pair < substitution_rows; ++pair) {
                    kept = kept || (m_convert_color[pair] != 0 && same_color(color, m_compare_color[pair]));
                }
                if (!kept) {
                    g_palette_rgb[index] = Output_Color{red, green, blue};
                }
            }
            image_colors[static_cast<std::size_t>(index)] =
                Atil::RgbColor(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                               static_cast<std::uint8_t>(blue), static_cast<std::uint8_t>(opaque_alpha));
        }
        if (grey) {
            g_gray_palette = 1;
        }
        m_image_bits_per_pixel = Raster_Buffer::code_8_bit;
        m_image_data_type = page_data_type;
        break;
    }
    default:
        throw_device_failure(IDS_INVALID_COLOR_SYSTEM, color_system_place, unit_raster);
    }

    // The serial wraps like the host's counter and never takes 0.
    const auto next_serial = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_image_serial) + 1u);
    m_image_serial = next_serial == 0 ? 1 : next_serial;

    // The page image. A size beyond what the process can address is refused
    // by the buffer and reported as an invalid image.
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!image_sides(m_image_width, m_image_height, width, height)) {
        m_page_image.release();
        throw_device_failure(IDS_IMAGE_INVALID, page_start_place, unit_raster);
    }
    if (m_color_system == HT_Index_Color_System) {
        m_page_image.allocate_indexed(width, height, image_colors);
    } else {
        m_page_image.allocate(width, height, m_image_bits_per_pixel, m_image_data_type);
    }
    if (!m_page_image.image_valid()) {
        m_page_image.release();
        throw_device_failure(IDS_IMAGE_INVALID, page_start_place, unit_raster);
    }
    if (!m_page_image.has_write_context()) {
        m_page_image.release();
        throw_device_failure(IDS_WRITE_CONTEXT_FAILURE, page_start_place, unit_raster);
    }

    // Engine presence. A folder too long for the engine's path records counts
    // as an engine that is not installed. The page image is released first:
    // no page follows.
    const std::u16string engine_path = g_engine_dir + std::u16string(engine_library_name());
    HMODULE engine = nullptr;
    if (g_engine_dir.size() + engine_library_name().size() <= max_engine_dir_length) {
        engine = LoadLibraryW(engine_path.c_str());
    }
    if (engine == nullptr) {
        m_page_image.release();
        const std::u16string text = std::u16string(engine_library_name()) + std::u16string(not_installed_text);
        MessageBoxW(nullptr, text.c_str(), not_installed_caption, MB_ICONERROR);
        throw HT_Severe_Error(get_resource_module(), IDS_ERROR_DEVICE_INITIALIZATION, page_start_place, u"",
                              unit_raster.revision);
    }
    FreeLibrary(engine);

    m_output_failed = 0;
    if (m_plotter_io) {
        m_plotter_io->set_document_info(info);
    }

    read_paper_source();
    read_paper_index();
    read_color_flag();
    read_copies();

    // Paper-kind modes: MK colour, MK mono, PK colour, PK mono.
    m_paper_kind_mk = m_paper_kind_mode[m_is_color != 0 ? 0 : 1];
    m_paper_kind_pk = m_paper_kind_mode[m_is_color != 0 ? 2 : 3];

    // Colour-substitution indexes. A later pair sees an earlier pair's
    // overwrite of the output table.
    for (std::int32_t pair = 0; pair < substitution_rows; ++pair) {
        m_compare_index[pair] = no_index;
    }
    if (m_color_system != HT_Index_Color_System || m_change_color == 0) {
        return;
    }
    if (m_draw_to_black != 0) {
        const Color_Bytes black = {0, 0, 0};
        const std::int32_t found = output_index_of(black);
        m_black_index = found != no_index ? found : 1;
        return;
    }
    for (std::int32_t pair = 0; pair < substitution_rows; ++pair) {
        m_swap_index[pair] = no_index;
    }
    for (std::int32_t pair = 0; pair < substitution_rows; ++pair) {
        if (m_convert_color[pair] == 0) {
            continue;
        }
        m_compare_index[pair] = palette_index_of(m_palette, m_compare_color[pair]);
        if (m_compare_index[pair] == no_index) {
            continue;
        }
        m_swap_index[pair] = output_index_of(m_swap_color[pair]);
        if (m_swap_index[pair] == no_index) {
            const Color_Bytes& swap = m_swap_color[pair];
            g_palette_rgb[m_compare_index[pair]] = Output_Color{swap[0], swap[1], swap[2]};
            m_swap_index[pair] = m_compare_index[pair];
        }
    }
}
