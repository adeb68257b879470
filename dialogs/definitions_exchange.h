// Export and import of the advanced-definitions working file, as the custom
// properties dialog's "Export..." and "Import..." buttons run them: the file
// dialogs, the refusals in message boxes owned by the dialog, and the
// imported values of the selected paper shown at once.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <span>

// Copies the working file (g_definitions_path) as "vantoRMK42K62.px_" into a
// folder the user chooses. Refused while g_export_allowed is 0, for the
// temporary folder (g_temp_folder), for a folder or file name the path cannot
// hold, and reported when the copy fails.
void export_advanced_definitions(CWnd& dialog);

// The selected paper of the custom properties dialog.
struct Selected_Paper {
    std::int32_t paper_kind_mk;  // the paper's index without a cartridge option
    std::int32_t paper_kind_pk;  // its index with one
    std::int32_t cartridge_option;
    float x_resolution;
    std::int32_t is_color;
};

// Replaces the working file with an advanced-definitions file the user
// chooses, exported before. The chosen file must be named
// "vantoRMK42K62.px_", must not be the working file itself and must hold a
// complete advanced-definitions text within the working text's limit. Then
// the forty entry buffers take its entries, and the selected paper's values of
// the current mode go into the gamma index, the bidirectional value and
// g_current_definition; the dialog's gamma list (1012) selects the gamma
// index and its "Bidirectional Printing" box (1028) shows a value of 0 or 1.
// Without a working file (g_definitions_path empty) no file is written.
// True when the file was imported.
bool import_advanced_definitions(CWnd& dialog, const Selected_Paper& paper, std::int32_t& gamma_mode,
                                 std::int32_t& both_side_process);

// Takes the bytes of a file chosen for import: true when they are a complete
// advanced-definitions text of fewer than 40960 bytes without a zero byte,
// whose forty entries are then in g_paper_entry_buffers; false, with nothing
// changed, otherwise.
bool take_imported_definitions(std::span<const char> bytes);
