// The controls of the custom properties dialog (template 101) by id, and the
// groups the dialog's code walks through: the three substitution rows and
// the six colour lists with their configuration keys.
#pragma once

#include <resource_ids.h>
#include <windows.h>

#include <array>

#include "configuration/custom_config_keys.h"

namespace control_id {
inline constexpr int apply_color_conversion = IDC_APPLY_COLOR_CONVERSION;
inline constexpr int paper_type = IDC_PAPER_TYPE;
inline constexpr int help = IDC_CUSTOM_HELP;
inline constexpr int original_color1 = IDC_ORIGINAL_COLOR1;
inline constexpr int convert_all_to_black = IDC_CONVERT_ALL_TO_BLACK;
inline constexpr int original_color2 = IDC_ORIGINAL_COLOR2;
inline constexpr int original_color3 = IDC_ORIGINAL_COLOR3;
inline constexpr int converted_color1 = IDC_CONVERTED_COLOR1;
inline constexpr int converted_color2 = IDC_CONVERTED_COLOR2;
inline constexpr int converted_color3 = IDC_CONVERTED_COLOR3;
inline constexpr int quality = IDC_QUALITY;
inline constexpr int gamma = IDC_GAMMA;
inline constexpr int apply1 = IDC_APPLY1;
inline constexpr int apply2 = IDC_APPLY2;
inline constexpr int apply3 = IDC_APPLY3;
inline constexpr int paper_type_label = IDC_PAPER_TYPE_LABEL;
inline constexpr int gamma_label = IDC_GAMMA_LABEL;
inline constexpr int bidirectional = IDC_BIDIRECTIONAL;
inline constexpr int quality_label = IDC_QUALITY_LABEL;
inline constexpr int paper_config = IDC_PAPER_CONFIG;
inline constexpr int import_button = IDC_IMPORT;
inline constexpr int export_button = IDC_EXPORT;
inline constexpr int mode_settings = IDC_MODE_SETTINGS;
}  // namespace control_id

// A substitution row: its Apply box and its two colour lists.
struct Substitution_Row_Controls {
    int apply;
    int compare_list;
    int swap_list;
};
inline constexpr int substitution_row_count = 3;
inline constexpr std::array<Substitution_Row_Controls, substitution_row_count> substitution_rows = {{
    {control_id::apply1, control_id::original_color1, control_id::converted_color1},
    {control_id::apply2, control_id::original_color2, control_id::converted_color2},
    {control_id::apply3, control_id::original_color3, control_id::converted_color3},
}};

// The six colour lists in slot order: compare colours 1 to 3, swap colours 1
// to 3, with the key each one holds.
inline constexpr int color_slot_count = 6;
inline constexpr int first_swap_slot = 3;
inline constexpr std::array<int, color_slot_count> color_slot_controls = {
    control_id::original_color1,  control_id::original_color2,  control_id::original_color3,
    control_id::converted_color1, control_id::converted_color2, control_id::converted_color3,
};
inline constexpr std::array<const WCHAR*, color_slot_count> color_slot_keys = {
    custom_keys::substitution_rows[0].compare, custom_keys::substitution_rows[1].compare,
    custom_keys::substitution_rows[2].compare, custom_keys::substitution_rows[0].swap,
    custom_keys::substitution_rows[1].swap,    custom_keys::substitution_rows[2].swap,
};
