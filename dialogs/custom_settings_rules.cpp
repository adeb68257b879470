// The custom properties dialog's rules for resolution modes, print-mode rows,
// paper-kind keys and control states.
#include "custom_settings_rules.h"

#include <span>

#include "configuration/custom_config_keys.h"

namespace {

// The correction selector that lets the user choose the colour correction.
constexpr std::int32_t user_correction = 2;

bool selector_is_users_choice(std::span<const Print_Mode_Entry> table, std::int32_t row) {
    return row >= 0 && static_cast<std::size_t>(row) < table.size() &&
           table[static_cast<std::size_t>(row)].correction_selector == user_correction;
}

}  // namespace

std::int32_t quality_mode_of(float x_resolution) {
    return x_resolution == speed_resolution ? speed_mode : quality_mode;
}

std::int32_t print_mode_row(std::int32_t paper_index, std::int32_t mode) {
    const std::int64_t row = static_cast<std::int64_t>(paper_index) * 2 + mode;
    return row >= INT32_MIN && row <= INT32_MAX ? static_cast<std::int32_t>(row) : -1;
}

bool quality_selection_offered(std::int32_t is_color, std::int32_t cartridge_option, std::int32_t row) {
    if (is_color != 0) {
        return cartridge_option != 0 || selector_is_users_choice(print_mode_mk_color, row);
    }
    return selector_is_users_choice(print_mode_mk_mono, row);
}

Paper_Kind_Keys paper_kind_keys(std::int32_t is_color) {
    // The keys are listed MK colour, MK mono, PK colour, PK mono.
    return is_color != 0 ? Paper_Kind_Keys{custom_keys::paper_kind_modes[0], custom_keys::paper_kind_modes[2]}
                         : Paper_Kind_Keys{custom_keys::paper_kind_modes[1], custom_keys::paper_kind_modes[3]};
}

void enable_control(CWnd& dialog, int id, bool enable) {
    const HWND control = ::GetDlgItem(dialog.GetSafeHwnd(), id);
    if (control != nullptr) {
        ::EnableWindow(control, enable ? TRUE : FALSE);
    }
}
