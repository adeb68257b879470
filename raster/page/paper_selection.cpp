// The paper of a page: at every page start the device reads the paper source,
// the row of the paper table that describes the configured media, whether it
// prints in colour and the number of copies from the host's media and
// resolution/colour/memory configuration.
#include <resource_ids.h>

#include <cstddef>
#include <string_view>

#include "common/driver_errors.h"
#include "page/paper_tables.h"
#include "raster.h"

namespace {

// Colour values of the current setting that mean a colour device.
constexpr std::int32_t four_colors = 4;
constexpr std::int32_t palette_colors = 256;

// A media name beginning with this (case-sensitive) is the user's own size.
constexpr std::u16string_view user_media_prefix = u"User-";

// A part of the device's definition that an operation needs is missing:
// HT_Error 101 naming the operation.
[[noreturn]] void refuse_missing_part(const WCHAR* place) {
    throw_driver_error(IDS_ERROR_NULL_POINTER, place, unit_raster.file, unit_raster);
}

HT_Smart_Pointer<HT_Plotter_Configuration> configuration_of(const HT_Plotter_Definition* definition,
                                                            const WCHAR* place) {
    HT_Smart_Pointer<HT_Plotter_Configuration> configuration;
    if (definition != nullptr) {
        configuration = definition->get_plotter_configuration();
    }
    if (!configuration) {
        refuse_missing_part(place);
    }
    return configuration;
}

// The media configuration of the device's definition.
HT_Smart_Pointer<HT_Media_Configuration> media_of(const HT_Plotter_Definition* definition, const WCHAR* place) {
    HT_Smart_Pointer<HT_Media_Configuration> media = configuration_of(definition, place)->get_media_configuration();
    if (!media) {
        refuse_missing_part(place);
    }
    return media;
}

std::u16string_view view_of(const HT_String& text) { return {text.c_str(), text.length()}; }

}  // namespace

void RASTER_Driver::read_color_flag() {
    const WCHAR* const place = u"RASTER_Driver::read_color_flag";
    const HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm_configuration =
        configuration_of(m_plotter_definition, place)->get_res_color_mem_configuration();
    if (!rcm_configuration) {
        refuse_missing_part(place);
    }
    const HT_Smart_Pointer<HT_ResColorMem_Setting> setting = rcm_configuration->get_current_setting();
    if (!setting) {
        refuse_missing_part(place);
    }
    const std::int32_t colors = setting->get_color_value();
    m_is_color = colors == four_colors || colors == palette_colors ? 1 : 0;
}

void RASTER_Driver::read_paper_source() {
    const HT_Smart_Pointer<HT_Media_Configuration> media =
        media_of(m_plotter_definition, u"RASTER_Driver::read_paper_source");
    m_paper_source = paper_source_roll;
    m_bin_code = 0;
    for (const Paper_Source_Key& source : paper_source_keys) {
        if (media->get_paper_source() == source.key) {
            m_paper_source = source.paper_source;
            m_bin_code = source.bin_code;
        }
    }
}

void RASTER_Driver::read_paper_index() {
    const HT_Smart_Pointer<HT_Media_Configuration> media =
        media_of(m_plotter_definition, u"RASTER_Driver::read_paper_index");
    std::u16string_view name = view_of(media->get_media_name());
    if (name.starts_with(user_media_prefix)) {
        name = user_defined_paper_key;
    }
    const Paper_Table table = paper_table(m_device_id, m_paper_source);
    if (table.empty()) {
        return;
    }

    // At most one row matches; should several, the last one counts.
    std::int32_t matched = no_index;
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (name.starts_with(table[row].key)) {
            matched = static_cast<std::int32_t>(row);
        }
    }
    if (matched != no_index) {
        m_paper_index = matched;
        return;
    }
    // No row matches: an earlier page's row stays while it lies in this
    // table; otherwise (first page, or a table with fewer rows) the media is
    // the user-defined row, the last of every table.
    if (m_paper_index < 0 || static_cast<std::size_t>(m_paper_index) >= table.size()) {
        m_paper_index = static_cast<std::int32_t>(table.size() - 1);
    }
}

void RASTER_Driver::read_copies() {
    m_copies = media_of(m_plotter_definition, u"RASTER_Driver::read_copies")->get_copies();
}
