// Rules the custom properties dialog applies at start-up and in its
// handlers: the resolution mode, the print-mode row of a paper and whether it
// offers the quality selection, the paper-kind keys of a device, and filling
// and enabling its controls.
#pragma once

#include <afxwin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "editor_texts.h"
#include "output/engine_records.h"

// The resolution modes: Speed at exactly 300 dpi, Quality at any other
// resolution.
inline constexpr std::int32_t speed_mode = 0;
inline constexpr std::int32_t quality_mode = 1;
inline constexpr float speed_resolution = 300.0f;
inline constexpr float quality_resolution = 600.0f;

std::int32_t quality_mode_of(float x_resolution);
// The row of the print-mode tables for a paper index: index x 2 + mode; -1
// when the row lies outside the 32-bit range.
std::int32_t print_mode_row(std::int32_t paper_index, std::int32_t mode);
// Whether the quality selection is offered: on a colour device with a
// cartridge option, or when the row's correction selector is 2 (the user's
// choice) in the colour or mono MK print-mode table. A row outside its table
// offers none.
bool quality_selection_offered(std::int32_t is_color, std::int32_t cartridge_option, std::int32_t row);

// The paper-kind keys of a colour or mono device: MK (CartrigeOpt 0) and PK.
struct Paper_Kind_Keys {
    const WCHAR* mk;
    const WCHAR* pk;
};
Paper_Kind_Keys paper_kind_keys(std::int32_t is_color);

// Enables or disables a control of the dialog; nothing when it is missing.
void enable_control(CWnd& dialog, int id, bool enable);

// Empties a list and inserts the names of a choice list, each at its index,
// up to the ending row.
template <std::size_t N>
void insert_choice_names(CWnd& dialog, int control, const Named_Value_Entry (&rows)[N]) {
    dialog.SendDlgItemMessage(control, CB_RESETCONTENT);
    for (std::size_t index = 0; index < N && rows[index].name[0] != 0; ++index) {
        dialog.SendDlgItemMessage(control, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(rows[index].name));
    }
}

// Empties a list and inserts the names of a paper-type list in the same way.
template <std::size_t N>
void insert_paper_names(CWnd& dialog, int control, const std::array<Paper_Name, N>& rows) {
    dialog.SendDlgItemMessage(control, CB_RESETCONTENT);
    for (std::size_t index = 0; index < N && rows[index].text[0] != 0; ++index) {
        dialog.SendDlgItemMessage(control, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(rows[index].text));
    }
}
