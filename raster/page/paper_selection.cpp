// The paper of a page: at every page start the device reads the paper source,
// the row of the paper table that describes the configured media, whether it
// prints in colour and the number of copies from the host's media and
// resolution/colour/memory configuration.
#include <cstddef>
#include <string_view>

#include "common/definition_parts.h"
#include "page/paper_tables.h"
#include "raster.h"

namespace {

// Colour values of the current setting that mean a colour device.
constexpr std::int32_t four_colors = 4;
constexpr std::int32_t palette_colors = 256;

// A media name beginning with this (case-sensitive) is the user's own size.
constexpr std::u16string_view user_media_prefix = u"User-";

// The media configuration of the device's definition, which the operation
// `place` needs.
HT_Smart_Pointer<HT_Media_Configuration> media_of(const HT_Plotter_Definition* definition, const WCHAR* place) {
    return Definition_Parts::required(definition, place).media_configuration();
}

std::u16string_view view_of(const HT_String& text) { return {text.c_str(), text.length()}; }

}  // namespace

void RASTER_Driver::read_color_flag() {
    const HT_Smart_Pointer<HT_ResColorMem_Setting> setting =
        Definition_Parts::required(m_plotter_definition, u"RASTER_Driver::read_color_flag")
            .current_res_color_mem_setting();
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
