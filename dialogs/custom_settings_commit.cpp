// OK of the custom properties dialog: every setting goes into the custom
// configuration items of the current resolution mode, the current paper's
// values into its entry and the working file, and the selected paper's values
// of the other mode from its entry into the other mode's items.
#include <cstdint>

#include "advanced_definitions.h"
#include "configured_items.h"
#include "custom_settings_rules.h"
#include "dlg_custom_settings.h"

namespace {

// The ten per-mode items and their keys, in the order the other mode's items
// are written.
struct Per_Mode_Item {
    CDlgCustomSettings::Item item;
    const custom_keys::Mode_Pair* keys;
};
constexpr Per_Mode_Item per_mode_items[] = {
    {CDlgCustomSettings::item_gamma_mode, &custom_keys::gamma_mode},
    {CDlgCustomSettings::item_both_side_process, &custom_keys::both_side_process},
    {CDlgCustomSettings::item_roll_tension_mode, &custom_keys::roll_tension_mode},
    {CDlgCustomSettings::item_feed_offset, &custom_keys::feed_offset},
    {CDlgCustomSettings::item_ink_density, &custom_keys::ink_density},
    {CDlgCustomSettings::item_ink_density2, &custom_keys::ink_density2},
    {CDlgCustomSettings::item_page_drying_time, &custom_keys::page_drying_time},
    {CDlgCustomSettings::item_paper_thick, &custom_keys::paper_thick},
    {CDlgCustomSettings::item_vacuum_index, &custom_keys::vacuum_index},
    {CDlgCustomSettings::item_platen_gap_mode, &custom_keys::platen_gap_mode},
};

}  // namespace

void CDlgCustomSettings::OnOK() {
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration =
        m_definition ? m_definition->get_plotter_configuration() : nullptr;
    if (!UpdateData(TRUE)) {
        return;
    }
    g_export_allowed = 1;
    write_current_settings();

    Current_Definition& current = g_current_definition;
    store_paper_definition(paper_in_use(), m_x_resolution, m_cartridge_option, m_gamma_mode, m_both_side_process,
                           current.inkdensity, current.inkdensity2, current.feedoffset, current.vacuum,
                           current.rolltension, current.paperthick, current.gap, current.pagedrying, m_is_color);
    if (g_definitions_path[0] != 0) {
        rewrite_definitions_file();
    }

    // Without an entry for the selected paper in the other mode, that mode's
    // items keep their values.
    if (read_other_mode_entry()) {
        repoint_per_mode_items(configuration);
        write_per_mode_items();
    }
    EndDialog(IDOK);
}

// The colour lists, the switches and the long items of the current mode.
void CDlgCustomSettings::write_current_settings() {
    for (int slot = 0; slot < slot_count; ++slot) {
        CColorComboBox& list = m_color_slots[slot].combo;
        list.m_other_color = m_committed_other_colors[slot];
        const HT_Smart_Pointer<HT_Custom_Item>& item = m_items[item_compare1 + slot];
        const int selected = list.GetSafeHwnd() != nullptr ? list.GetCurSel() : CB_ERR;
        // A list without a selection holds no key to write.
        if (item && selected != CB_ERR) {
            write_long(item, static_cast<std::int32_t>(list.GetItemData(selected)));
        }
    }

    write_boolean(m_items[item_change_color], m_change_color != 0);
    write_boolean(m_items[item_draw_to_black], m_draw_to_black != 0);
    for (int row = 0; row < 3; ++row) {
        write_boolean(m_items[item_convert_color1 + row], m_convert_color[row] != 0);
    }

    const Current_Definition& current = g_current_definition;
    write_long(m_items[item_device_id], m_device_id);
    write_long(m_items[item_paper_kind_mk], m_paper_kind_mk);
    write_long(m_items[item_paper_kind_pk], m_paper_kind_pk);
    write_long(m_items[item_gamma_mode], m_gamma_mode);
    write_long(m_items[item_color_correct_mode], m_color_correct_mode);
    write_long(m_items[item_both_side_process], m_both_side_process);
    write_long(m_items[item_cartridge_option], m_cartridge_option);
    write_long(m_items[item_color4_mode], m_color4_mode);
    write_long(m_items[item_roll_tension_mode], current.rolltension);
    write_long(m_items[item_feed_offset], current.feedoffset);
    write_long(m_items[item_ink_density], current.inkdensity);
    write_long(m_items[item_ink_density2], current.inkdensity2);
    write_long(m_items[item_page_drying_time], current.pagedrying);
    write_long(m_items[item_paper_thick], current.paperthick);
    write_long(m_items[item_vacuum_index], current.vacuum);
    write_long(m_items[item_platen_gap_mode], current.gap);
}

// The selected paper's entry of the other mode becomes the current values;
// false, with nothing changed, when the paper has no complete entry there.
bool CDlgCustomSettings::read_other_mode_entry() {
    if (m_cartridge_option != 0) {
        return false;
    }
    const float other_resolution = m_x_resolution == speed_resolution ? quality_resolution : speed_resolution;
    Advanced_Definition working{};
    if (!load_paper_definition(m_paper_kind_mk, other_resolution, m_cartridge_option, &working.gamma, &working.bothway,
                               &working.inkdensity, &working.inkdensity2, &working.feedoffset, &working.vacuum,
                               &working.rolltension, &working.paperthick, &working.gap, &working.pagedrying,
                               m_is_color)) {
        return false;
    }
    m_gamma_mode = working.gamma;
    m_both_side_process = working.bothway;
    g_current_definition = Current_Definition{
        .inkdensity = working.inkdensity,
        .inkdensity2 = working.inkdensity2,
        .feedoffset = working.feedoffset,
        .vacuum = working.vacuum,
        .rolltension = working.rolltension,
        .paperthick = working.paperthick,
        .gap = working.gap,
        .pagedrying = working.pagedrying,
    };
    return true;
}

// The per-mode entries of the items refer to the other mode's keys from now
// on (null where the configuration lacks one).
void CDlgCustomSettings::repoint_per_mode_items(const HT_Smart_Pointer<HT_Plotter_Configuration>& configuration) {
    const HT_Smart_Pointer<HT_Custom_Configurations> custom = custom_configurations_of(configuration.get());
    const std::int32_t other_mode = m_x_resolution == speed_resolution ? quality_mode : speed_mode;
    for (const Per_Mode_Item& entry : per_mode_items) {
        m_items[entry.item] = custom ? custom->get_item(mode_key(*entry.keys, other_mode)) : nullptr;
    }
}

void CDlgCustomSettings::write_per_mode_items() {
    const Current_Definition& current = g_current_definition;
    const std::int32_t values[] = {
        m_gamma_mode,        m_both_side_process, current.rolltension, current.feedoffset, current.inkdensity,
        current.inkdensity2, current.pagedrying,  current.paperthick,  current.vacuum,     current.gap,
    };
    static_assert(std::size(values) == std::size(per_mode_items));
    for (std::size_t index = 0; index < std::size(per_mode_items); ++index) {
        write_long(m_items[per_mode_items[index].item], values[index]);
    }
}
