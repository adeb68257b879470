// The custom properties dialog's handlers of its check boxes, of the
// quality-selection, gamma and paper-type lists, of "Bidirectional Printing"
// and of the Paper Config, Export and Import buttons; and the control states
// they share with the start-up.
#include <cstdint>

#include "advanced_definitions.h"
#include "custom_settings_controls.h"
#include "custom_settings_rules.h"
#include "definitions_exchange.h"
#include "dlg_custom_settings.h"
#include "dlg_detail_setting.h"

// ---------------------------------------------------------------- shared states

std::int32_t CDlgCustomSettings::paper_in_use() const {
    // A nonzero cartridge option means the PK paper kind, zero the MK kind; with option 1 and
    // m_paper_kind_pk 3 the paper in use is 3.
    return m_cartridge_option != 0 ? m_paper_kind_pk : m_paper_kind_mk;
}

// Returns a reference to the same member paper_in_use() reads, so OnCbnSelchangePaperType can
// assign the chosen paper to whichever kind is in use.
std::int32_t& CDlgCustomSettings::paper_in_use_member() {
    return m_cartridge_option != 0 ? m_paper_kind_pk : m_paper_kind_mk;
}

bool CDlgCustomSettings::quality_selection_in_use() const {
    return quality_selection_offered(m_is_color, m_cartridge_option, m_print_mode_row);
}

void CDlgCustomSettings::show_quality_selection(bool empty_when_unused) {
    // Recomputed from the colour flag, cartridge option and print-mode row on each call, so those
    // must already hold their new values.
    m_quality_selection_enabled = quality_selection_in_use() ? 1 : 0;
    if (m_quality_selection_enabled != 0) {
        if (m_is_color != 0) {
            insert_choice_names(*this, control_id::quality, color_correct_choices_color);
        } else {
            insert_choice_names(*this, control_id::quality, color_correct_choices_mono);
        }
        // The stored mode is used directly as the item index of the names just inserted.
        SendDlgItemMessage(control_id::quality, CB_SETCURSEL, static_cast<WPARAM>(m_color_correct_mode));
        enable_control(*this, control_id::quality, true);
        return;
    }
    // Without emptying, an unoffered list keeps its old items and only turns disabled; the
    // paper-type change asks for it to be emptied.
    if (empty_when_unused) {
        SendDlgItemMessage(control_id::quality, CB_RESETCONTENT);
    }
    enable_control(*this, control_id::quality, false);
}

void CDlgCustomSettings::fill_gamma_list() {
    insert_choice_names(*this, control_id::gamma, gamma_choices);
    // The gamma mode is the item index in the list.
    SendDlgItemMessage(control_id::gamma, CB_SETCURSEL, static_cast<WPARAM>(m_gamma_mode));
}

void CDlgCustomSettings::show_bidirectional() {
    // Any value other than 0 or 1 leaves the check box as it was.
    if (m_both_side_process == 0 || m_both_side_process == 1) {
        SendDlgItemMessage(control_id::bidirectional, BM_SETCHECK,
                           m_both_side_process == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CDlgCustomSettings::enable_substitution_row(int row) {
    const Substitution_Row_Controls& controls = substitution_rows[row];
    const bool applied = m_convert_color[row] != 0;
    // The Apply box is always enabled here, while the two lists follow the row's own Apply flag.
    enable_control(*this, controls.apply, true);
    enable_control(*this, controls.compare_list, applied);
    enable_control(*this, controls.swap_list, applied);
}

void CDlgCustomSettings::disable_color_lists() {
    for (const int list : color_slot_controls) {
        enable_control(*this, list, false);
    }
}

void CDlgCustomSettings::disable_substitution_rows() {
    for (const Substitution_Row_Controls& row : substitution_rows) {
        enable_control(*this, row.apply, false);
    }
    // All six colour lists belong to the three rows, so disabling them covers every row's lists.
    disable_color_lists();
}

void CDlgCustomSettings::toggle_substitution_row(int row) {
    // The state lives in the member and the check box is set to mirror it rather than being read
    // back from the control.
    BOOL& applied = m_convert_color[row];
    applied = applied == 0 ? TRUE : FALSE;
    const Substitution_Row_Controls& controls = substitution_rows[row];
    SendDlgItemMessage(controls.apply, BM_SETCHECK, applied ? BST_CHECKED : BST_UNCHECKED);
    enable_control(*this, controls.compare_list, applied != 0);
    enable_control(*this, controls.swap_list, applied != 0);
}

// ---------------------------------------------------------------- check boxes

void CDlgCustomSettings::OnBnClickedApplyColorConversion() {
    m_change_color = m_change_color == 0 ? TRUE : FALSE;
    SendDlgItemMessage(control_id::apply_color_conversion, BM_SETCHECK, m_change_color ? BST_CHECKED : BST_UNCHECKED);
    enable_substitution_controls();
}

// Three cases: conversion off disables everything including "convert all to black"; conversion on
// with draw-to-black enables only that box; otherwise each row follows its Apply flag.
void CDlgCustomSettings::enable_substitution_controls() {
    if (!m_change_color) {
        disable_color_lists();
        enable_control(*this, control_id::convert_all_to_black, false);
        for (const Substitution_Row_Controls& row : substitution_rows) {
            enable_control(*this, row.apply, false);
        }
        return;
    }
    enable_control(*this, control_id::convert_all_to_black, true);
    if (m_draw_to_black) {
        disable_substitution_rows();
        return;
    }
    for (int row = 0; row < substitution_row_count; ++row) {
        enable_substitution_row(row);
    }
}

void CDlgCustomSettings::OnBnClickedConvertAllToBlack() {
    m_draw_to_black = m_draw_to_black == 0 ? TRUE : FALSE;
    SendDlgItemMessage(control_id::convert_all_to_black, BM_SETCHECK, m_draw_to_black ? BST_CHECKED : BST_UNCHECKED);
    // Drawing everything to black makes the substitution rows meaningless, so their Apply boxes
    // and lists are disabled; clearing it restores each row from its flag.
    if (m_draw_to_black) {
        disable_color_lists();
        for (const Substitution_Row_Controls& row : substitution_rows) {
            enable_control(*this, row.apply, false);
        }
        return;
    }
    for (int row = 0; row < substitution_row_count; ++row) {
        enable_substitution_row(row);
    }
}

void CDlgCustomSettings::OnBnClickedApply1() { toggle_substitution_row(0); }

void CDlgCustomSettings::OnBnClickedApply2() { toggle_substitution_row(1); }

void CDlgCustomSettings::OnBnClickedApply3() { toggle_substitution_row(2); }

void CDlgCustomSettings::OnBnClickedBidirectional() {
    // The value comes from the control itself, unlike the other check boxes, which toggle their
    // member.
    m_both_side_process = IsDlgButtonChecked(control_id::bidirectional) != 0 ? 1 : 0;
    UpdateData(TRUE);
    // Every edit of a per-paper value clears the export permission, which OnOK sets back to 1.
    g_export_allowed = 0;
}

// ---------------------------------------------------------------- lists

void CDlgCustomSettings::OnCbnEditchangeQuality() { UpdateData(TRUE); }

void CDlgCustomSettings::OnCbnEditupdateQuality() { UpdateData(TRUE); }

void CDlgCustomSettings::OnCbnSelchangeQuality() {
    const auto selected = static_cast<int>(SendDlgItemMessage(control_id::quality, CB_GETCURSEL));
    // Without a selection the mode keeps its value; unlike gamma, a quality change leaves the
    // export permission alone.
    if (selected != CB_ERR) {
        m_color_correct_mode = selected;
    }
}

void CDlgCustomSettings::OnCbnEditchangeGamma() {
    UpdateData(TRUE);
    g_export_allowed = 0;
}

void CDlgCustomSettings::OnCbnEditupdateGamma() {
    UpdateData(TRUE);
    g_export_allowed = 0;
}

void CDlgCustomSettings::OnCbnSelchangeGamma() {
    const auto selected = static_cast<int>(SendDlgItemMessage(control_id::gamma, CB_GETCURSEL));
    if (selected != CB_ERR) {
        m_gamma_mode = selected;
    }
    g_export_allowed = 0;
}

void CDlgCustomSettings::OnCbnEditchangePaperType() {
    UpdateData(TRUE);
    g_export_allowed = 0;
}

void CDlgCustomSettings::OnCbnEditupdatePaperType() {
    UpdateData(TRUE);
    g_export_allowed = 0;
}

// The values of the paper in use go into its entry, and those of the chosen
// paper come out of its entry; the lists follow the new paper.
void CDlgCustomSettings::OnCbnSelchangePaperType() {
    const auto selected = static_cast<int>(SendDlgItemMessage(control_id::paper_type, CB_GETCURSEL));
    // Without a selection nothing is stored or loaded.
    if (selected == CB_ERR) {
        return;
    }
    Current_Definition& current = g_current_definition;
    // Stored also when the same paper is chosen again, so that nothing edited
    // since the last load is lost.
    store_paper_definition(paper_in_use(), m_x_resolution, m_cartridge_option, m_gamma_mode, m_both_side_process,
                           current.inkdensity, current.inkdensity2, current.feedoffset, current.vacuum,
                           current.rolltension, current.paperthick, current.gap, current.pagedrying, m_is_color);
    // The switch must come after the store, or the old paper's values would be written into the
    // new paper's entry.
    paper_in_use_member() = selected;
    // The new paper's values land in the same fields that were just stored, so the lists below
    // show them.
    load_paper_definition(selected, m_x_resolution, m_cartridge_option, &m_gamma_mode, &m_both_side_process,
                          &current.inkdensity, &current.inkdensity2, &current.feedoffset, &current.vacuum,
                          &current.rolltension, &current.paperthick, &current.gap, &current.pagedrying, m_is_color);
    fill_gamma_list();
    // Must precede show_quality_selection, which reads m_print_mode_row to decide whether the
    // quality list is offered.
    m_print_mode_row = print_mode_row(selected, m_quality_mode);
    show_quality_selection(true);
    show_bidirectional();
    g_export_allowed = 0;
}

// ---------------------------------------------------------------- buttons

void CDlgCustomSettings::OnBnClickedPaperConfig() {
    // The row of the paper in use is set before the detail dialog opens; only OK there clears the
    // export permission, Cancel leaves it.
    g_current_definition_row = advanced_definition_row(paper_in_use(), m_x_resolution, m_cartridge_option, m_is_color);
    CDlgDetailSetting paper_config(nullptr);
    if (paper_config.DoModal() == IDOK) {
        g_export_allowed = 0;
    }
}

void CDlgCustomSettings::OnBnClickedExport() { export_advanced_definitions(*this); }

// An imported file shows the selected paper's gamma and bidirectional values
// at once; the other values take effect at OK.
void CDlgCustomSettings::OnBnClickedImport() {
    // Gamma mode and both-side process are passed as members that the import may change.
    import_advanced_definitions(*this,
                                {m_paper_kind_mk, m_paper_kind_pk, m_cartridge_option, m_x_resolution, m_is_color},
                                m_gamma_mode, m_both_side_process);
}
