// Start-up of the custom properties dialog: the working advanced-definitions
// file, the dialog palette, and the custom configuration items of the current
// resolution mode in the dialog's members and controls, with the lists
// filled and the enable rules applied.
#include <resource_ids.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "advanced_definitions.h"
#include "configured_items.h"
#include "custom_settings_controls.h"
#include "custom_settings_rules.h"
#include "dialog_palette.h"
#include "dlg_custom_settings.h"
#include "editor_files.h"
#include "editor_texts.h"

namespace {

// GetTempPathW is asked with room for this many characters.
constexpr DWORD temp_path_room = 2048;
// Room in g_temp_folder, counted in characters with the zero byte; a folder as long as this or
// longer is refused, because its terminator would not fit.
constexpr std::size_t temp_folder_room = std::size(g_temp_folder);

// The default of a long key that the configuration or the capabilities lack.
constexpr std::int32_t long_key_default = 0;
// The paper thickness falls back to 1 where every other long key falls back to 0.
constexpr std::int32_t paper_thick_default = 1;

// Colour values of a colour device's resolution/colour/memory setting.
constexpr std::int32_t four_colors = 4;
// A colour value of 4 or 256 marks a colour device, so any other value, such as 2, leaves
// m_is_color at 0.
constexpr std::int32_t palette_colors = 256;

// Sets the working file's path from the temporary folder: false, with no
// working file, when the folder cannot be had or the path would not fit.
bool set_working_file_path() {
    // Both paths are emptied first so that every refusal leaves no working file; the import checks
    // g_definitions_path[0] to know whether there is one.
    g_temp_folder[0] = 0;
    g_definitions_path[0] = 0;
    WCHAR folder[temp_path_room];
    // GetTempPathW returns the length without the zero byte, or the size it needs when the buffer
    // is too small, so a length of temp_path_room or more means the folder did not fit.
    const DWORD length = GetTempPathW(temp_path_room, folder);
    const std::size_t name_length = std::u16string_view(advanced_definitions_file_name).size();
    // The path needs folder + name + zero byte, so the sum must stay below definitions_path_size;
    // e.g. a 40-character folder and a 20-character name need 61 elements.
    if (length == 0 || length >= temp_path_room || length >= temp_folder_room ||
        length + name_length >= definitions_path_size) {
        return false;
    }
    const std::u16string_view text(folder, length);
    std::copy(text.begin(), text.end(), g_temp_folder);
    g_temp_folder[length] = 0;
    // The temporary folder ends with a backslash, so the file name is appended directly.
    const std::u16string path = std::u16string(text) + advanced_definitions_file_name;
    std::copy(path.begin(), path.end(), g_definitions_path);
    g_definitions_path[path.size()] = 0;
    return true;
}

// A long key by the start-up's rule: the configuration's item is kept (null
// when absent), and its value counts only when the custom capabilities know
// the key too; otherwise the default.
std::int32_t read_long_key(const Configured_Items& items, const WCHAR* key, HT_Smart_Pointer<HT_Custom_Item>& kept,
                           std::int32_t fallback = long_key_default) {
    // The item is stored even when the capabilities lack the key, so the slot in m_items is filled
    // whether or not its value is used.
    kept = items.item(key);
    if (!kept || !items.in_capabilities(key)) {
        return fallback;
    }
    // An item without a long value also gives the fallback.
    return long_value(kept.get()).value_or(fallback);
}

}  // namespace

// The working file is read before the base initialisation, and the pending colour is reset before
// any control is filled.
BOOL CDlgCustomSettings::OnInitDialog() {
    open_working_file();
    m_pending_other_color = -1;
    // The base class runs the data exchange, so the controls exist for every fill and message that
    // follows.
    CDialog::OnInitDialog();
    build_dialog_palette();

    // The colour flag and the resolution of the configured setting.
    const HT_Plotter_Definition* definition = m_definition.get();
    const HT_Smart_Pointer<HT_Plotter_Configuration> configuration =
        definition != nullptr ? definition->get_plotter_configuration() : nullptr;
    const HT_Smart_Pointer<HT_ResColorMem_Configuration> rcm_configuration =
        configuration ? configuration->get_res_color_mem_configuration() : nullptr;
    const HT_Smart_Pointer<HT_ResColorMem_Setting> setting =
        rcm_configuration ? rcm_configuration->get_current_setting() : nullptr;
    // Without a current setting, m_is_color and m_x_resolution keep the values they already had.
    if (setting) {
        const std::int32_t colors = setting->get_color_value();
        m_is_color = colors == four_colors || colors == palette_colors ? 1 : 0;
        m_x_resolution = setting->get_resolution().x;
    }
    // The colour flag is copied to a global, which the dialog's other routines can read.
    g_dialog_is_color = m_is_color;

    // The order matters: the paper list needs the cartridge option, the colour flag and the paper
    // kinds, and it sets the quality mode that the label and the mode keys of the current values
    // depend on.
    const Configured_Items items(definition);
    read_color_slots(items);
    read_conversion_switches(items);
    read_device_and_paper(items);
    fill_paper_list();
    read_quality_selection(items);
    // Quality mode (1) shows the high-quality text; Speed mode (0) shows the fast one.
    SetDlgItemText(control_id::quality_label,
                   m_quality_mode == 1 ? g_editor_texts.quality_selection_high : g_editor_texts.quality_selection_fast);
    read_current_values(items);

    // The row of the advanced definitions for the paper, resolution, cartridge option and colour
    // in use.
    g_current_definition_row = advanced_definition_row(paper_in_use(), m_x_resolution, m_cartridge_option, m_is_color);
    // Member values are pushed into the controls; TRUE lets the system place the focus.
    UpdateData(FALSE);
    return TRUE;
}

// The working file is read and validated, or replaced by the default file,
// and cut into the forty entry buffers.
void CDlgCustomSettings::open_working_file() {
    // The file counts as invalid until validation succeeds.
    g_definitions_valid = 0;
    // Without a working file path, the defaults are built in memory and cut into entries; nothing
    // is read or written, and the file stays invalid.
    if (!set_working_file_path()) {
        build_default_definitions();
        extract_paper_entries(g_definitions_text);
        return;
    }
    const Text_Read read = read_text_file(g_definitions_path, g_definitions_text);
    // A file that cannot be opened is replaced silently; one that was opened but could not be read
    // whole or failed validation is reported first.
    if (read.status != Text_Read_Status::cannot_open) {
        g_definitions_valid =
            read.status == Text_Read_Status::read ? validate_advanced_definitions(g_definitions_text) : 0;
        if (g_definitions_valid == 0) {
            MessageBox(g_editor_texts.definitions_incorrect, g_editor_texts.definitions_incorrect_caption,
                       MB_ICONERROR | MB_OK);
        }
    }
    if (g_definitions_valid == 0) {
        write_default_definitions();
    }
    // The entries are cut from whatever text is now in g_definitions_text.
    extract_paper_entries(g_definitions_text);
}

void CDlgCustomSettings::read_color_slots(const Configured_Items& items) {
    // Every item from item_change_color through item_swap3 is cleared, so a key missing from the
    // configuration leaves a null item.
    for (int index = item_change_color; index <= item_swap3; ++index) {
        m_items[index] = nullptr;
    }
    for (int slot = 0; slot < slot_count; ++slot) {
        ColorSlot& color_slot = m_color_slots[slot];
        color_slot.other_item_index = 0;
        color_slot.text.LoadString(IDS_COLOR_WHITE);
        // Resetting it for each slot means a slot without an item records -1 below, not the
        // previous slot's value.
        m_pending_other_color = -1;
        color_slot.combo.m_other_color = -1;
        HT_Smart_Pointer<HT_Custom_Item>& kept = m_items[item_compare1 + slot];
        kept = items.item(color_slot_keys[slot]);
        if (kept) {
            // A value that is not a long leaves the slot's colour key unchanged.
            color_slot.color_key = long_value(kept.get()).value_or(color_slot.color_key);
            const auto key = static_cast<std::uint32_t>(color_slot.color_key);
            // Slots before first_swap_slot use the original-colour list; the rest use the
            // converted-colour list.
            if (slot < first_swap_slot) {
                fill_original_color_combo(color_slot.combo, key, color_slot.text);
            } else {
                fill_converted_color_combo(color_slot.combo, key, color_slot.text);
            }
            // Only slots with a configured item point at the other-colours item; the rest keep 0.
            color_slot.other_item_index = other_colors_item;
        }
        m_committed_other_colors[slot] = m_pending_other_color;
    }
}

void CDlgCustomSettings::read_conversion_switches(const Configured_Items& items) {
    // The item is always stored; the member changes only when the item yields a boolean, otherwise
    // it keeps its present value.
    const auto read = [&](Item index, const WCHAR* key, BOOL& member) {
        m_items[index] = items.item(key);
        if (const auto value = boolean_value(m_items[index].get())) {
            member = *value ? TRUE : FALSE;
        }
    };
    read(item_change_color, custom_keys::change_color, m_change_color);
    read(item_draw_to_black, custom_keys::draw_to_black, m_draw_to_black);
    // Each substitution row's switch goes to the item at item_convert_color1 + row.
    for (int row = 0; row < substitution_row_count; ++row) {
        read(static_cast<Item>(item_convert_color1 + row), custom_keys::substitution_rows[row].convert,
             m_convert_color[row]);
    }

    enable_substitution_controls();
}

void CDlgCustomSettings::read_device_and_paper(const Configured_Items& items) {
    // These three keys fall back to 0 when absent or unknown to the capabilities.
    m_device_id = read_long_key(items, custom_keys::device_id, m_items[item_device_id]);
    m_cartridge_option = read_long_key(items, custom_keys::cartridge_option, m_items[item_cartridge_option]);
    m_color4_mode = read_long_key(items, custom_keys::color4_mode, m_items[item_color4_mode]);
    // The keys depend on m_is_color, so this must run after the colour flag is set.
    const Paper_Kind_Keys keys = paper_kind_keys(m_is_color);
    m_paper_kind_mk = read_long_key(items, keys.mk, m_items[item_paper_kind_mk]);
    m_paper_kind_pk = read_long_key(items, keys.pk, m_items[item_paper_kind_pk]);
}

void CDlgCustomSettings::fill_paper_list() {
    // A non-zero cartridge option picks the PK list whatever the colour; otherwise colour or mono
    // picks the MK list.
    if (m_cartridge_option != 0) {
        insert_paper_names(*this, control_id::paper_type, m_is_color ? paper_names_pk_color : paper_names_pk_mono);
    } else if (m_is_color) {
        insert_paper_names(*this, control_id::paper_type, paper_names_mk_color);
    } else {
        insert_paper_names(*this, control_id::paper_type, paper_names_mk_mono);
    }
    SendDlgItemMessage(control_id::paper_type, CB_SETCURSEL, static_cast<WPARAM>(paper_in_use()));
    // E.g. 300 dpi gives Speed mode 0, so paper index 3 gets row 6; 600 dpi gives mode 1 and row
    // 7.
    m_quality_mode = quality_mode_of(m_x_resolution);
    m_print_mode_row = print_mode_row(paper_in_use(), m_quality_mode);
}

void CDlgCustomSettings::read_quality_selection(const Configured_Items& items) {
    m_color_correct_mode = read_long_key(items, custom_keys::color_correct_mode, m_items[item_color_correct_mode]);
    show_quality_selection(false);
}

void CDlgCustomSettings::read_current_values(const Configured_Items& items) {
    // Each key is made for the current mode, so the values come from the Speed or the Quality set.
    const std::int32_t mode = m_quality_mode;
    m_gamma_mode = read_long_key(items, mode_key(custom_keys::gamma_mode, mode), m_items[item_gamma_mode]);
    // The gamma list is filled only after its mode is known.
    fill_gamma_list();
    m_both_side_process =
        read_long_key(items, mode_key(custom_keys::both_side_process, mode), m_items[item_both_side_process]);
    show_bidirectional();

    // These values go to the global current definition, not to dialog members.
    Current_Definition& current = g_current_definition;
    current.rolltension =
        read_long_key(items, mode_key(custom_keys::roll_tension_mode, mode), m_items[item_roll_tension_mode]);
    current.feedoffset = read_long_key(items, mode_key(custom_keys::feed_offset, mode), m_items[item_feed_offset]);
    current.inkdensity = read_long_key(items, mode_key(custom_keys::ink_density, mode), m_items[item_ink_density]);
    current.inkdensity2 = read_long_key(items, mode_key(custom_keys::ink_density2, mode), m_items[item_ink_density2]);
    current.pagedrying =
        read_long_key(items, mode_key(custom_keys::page_drying_time, mode), m_items[item_page_drying_time]);
    current.paperthick =
        read_long_key(items, mode_key(custom_keys::paper_thick, mode), m_items[item_paper_thick], paper_thick_default);
    current.vacuum = read_long_key(items, mode_key(custom_keys::vacuum_index, mode), m_items[item_vacuum_index]);
    current.gap = read_long_key(items, mode_key(custom_keys::platen_gap_mode, mode), m_items[item_platen_gap_mode]);
}
