// Export and import of the advanced-definitions working file.
#include "definitions_exchange.h"

#include <afxdlgs.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "advanced_definitions.h"
#include "editor_files.h"
#include "editor_state.h"

namespace {

// The messages of export and import are the same, in English, in every
// language build.
constexpr WCHAR error_caption[] = u"Custom Properties Error";
constexpr WCHAR export_not_allowed[] =
    u"You cannot export until the Custom Properties settings have been set.\n\n"
    u"Push the OK button to close Custom Properties,\nthen re-open Custom Properties to export.";
constexpr WCHAR folder_refused[] = u"The selected folder cannot be used for export.";
constexpr WCHAR working_file_refused[] = u"You cannot import the selected file.";
constexpr WCHAR file_kind_refused[] = u"You cannot import this kind of file.";
constexpr WCHAR file_unreadable[] = u"The selected file cannot be read.";
constexpr WCHAR file_incorrect[] = u"Contents of the selected file are incorrect.";

constexpr WCHAR export_title[] = u"Select Folder";
constexpr WCHAR import_title[] = u"Select Advanced Definitions File to Import";
constexpr WCHAR import_file_pattern[] = u"*.px_";
constexpr WCHAR definitions_extension[] = u"px_";
constexpr WCHAR initial_folder[] = u"c:\\";

// The gamma list and the "Bidirectional Printing" box of the custom
// properties dialog.
constexpr int gamma_list_id = 1012;
constexpr int bidirectional_box_id = 1028;

void report(CWnd& dialog, LPCTSTR text) { dialog.MessageBox(text, error_caption, MB_OK | MB_ICONERROR); }

// A path of the editor's state, up to its zero or the end of its room.
CString editor_path(const WCHAR (&path)[definitions_path_size]) {
    return CString(path, static_cast<int>(wcsnlen(path, definitions_path_size)));
}

// The file dialog of both buttons: one type, "Advanced Definitions
// (vantoRMK42K62.px_)" matching "*.px_", starting in "c:\", with room for a
// chosen path as long as the editor's own paths.
class Definitions_File_Dialog : public CFileDialog {
public:
    Definitions_File_Dialog(BOOL open, LPCTSTR file_name, DWORD flags, LPCTSTR title, const CString& filter)
        : CFileDialog(open, definitions_extension, file_name, flags, filter, nullptr, 0, TRUE) {
        wcsncpy_s(m_path, definitions_path_size, file_name, _TRUNCATE);
        m_ofn.lpstrFile = m_path;
        m_ofn.nMaxFile = definitions_path_size;
        m_ofn.lpstrInitialDir = initial_folder;
        m_ofn.lpstrTitle = title;
    }

private:
    WCHAR m_path[definitions_path_size]{};
};

CString definitions_filter() {
    CString filter;
    filter.Format(u"Advanced Definitions (%s)|*.px_||", advanced_definitions_file_name);
    return filter;
}

// The drive and folder of a chosen path, ending with a backslash; nothing
// when its folder or its file name is longer than 255 characters.
std::optional<CString> folder_of_choice(const CString& path) {
    WCHAR drive[_MAX_DRIVE];
    WCHAR folder[_MAX_DIR];
    WCHAR name[_MAX_FNAME];
    WCHAR extension[_MAX_EXT];
    if (_wsplitpath_s(path, drive, _MAX_DRIVE, folder, _MAX_DIR, name, _MAX_FNAME, extension, _MAX_EXT) != 0) {
        return std::nullopt;
    }
    return CString(drive) + folder;
}

}  // namespace

void export_advanced_definitions(CWnd& dialog) {
    if (g_export_allowed == 0) {
        report(dialog, export_not_allowed);
        return;
    }
    Definitions_File_Dialog chooser(FALSE, advanced_definitions_file_name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                    export_title, definitions_filter());
    if (chooser.DoModal() != IDOK) {
        return;
    }
    // Whatever name was typed, the copy takes the working file's name.
    const std::optional<CString> folder = folder_of_choice(chooser.GetPathName());
    if (!folder || folder->CompareNoCase(editor_path(g_temp_folder)) == 0) {
        report(dialog, folder_refused);
        return;
    }
    const CString target = *folder + advanced_definitions_file_name;
    if (!CopyFileW(editor_path(g_definitions_path), target, FALSE)) {
        report(dialog, folder_refused);
    }
}

bool take_imported_definitions(std::span<const char> bytes) {
    if (bytes.size() >= definitions_text_size || std::find(bytes.begin(), bytes.end(), '\0') != bytes.end()) {
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (validate_advanced_definitions(text.c_str()) == 0) {
        return false;
    }
    extract_paper_entries(text.c_str());
    return true;
}

bool import_advanced_definitions(CWnd& dialog, const Selected_Paper& paper, std::int32_t& gamma_mode,
                                 std::int32_t& both_side_process) {
    Definitions_File_Dialog chooser(TRUE, import_file_pattern, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, import_title,
                                    definitions_filter());
    if (chooser.DoModal() != IDOK) {
        return false;
    }
    const CString path = chooser.GetPathName();
    if (path.CompareNoCase(editor_path(g_definitions_path)) == 0) {
        report(dialog, working_file_refused);
        return false;
    }
    if (chooser.GetFileName().CompareNoCase(advanced_definitions_file_name) != 0) {
        report(dialog, file_kind_refused);
        return false;
    }
    std::vector<char> text(definitions_text_size);
    const Text_Read read = read_text_file(path, text);
    if (read.status == Text_Read_Status::cannot_open) {
        report(dialog, file_unreadable);
        return false;
    }
    if (read.status != Text_Read_Status::read || !take_imported_definitions({text.data(), read.length})) {
        report(dialog, file_incorrect);
        return false;
    }
    // The working file takes the bytes just validated, whole or not at all; when
    // it cannot, the entry buffers still hold them and OK rewrites the file.
    // Without a working file (no usable temporary folder) nothing is written.
    if (g_definitions_path[0] != 0) {
        replace_file_contents(editor_path(g_definitions_path), text.data(), static_cast<DWORD>(read.length));
    }

    const std::int32_t paper_index = paper.cartridge_option != 0 ? paper.paper_kind_pk : paper.paper_kind_mk;
    Current_Definition& current = g_current_definition;
    load_paper_definition(paper_index, paper.x_resolution, paper.cartridge_option, &gamma_mode, &both_side_process,
                          &current.inkdensity, &current.inkdensity2, &current.feedoffset, &current.vacuum,
                          &current.rolltension, &current.paperthick, &current.gap, &current.pagedrying, paper.is_color);
    dialog.SendDlgItemMessage(gamma_list_id, CB_SETCURSEL, static_cast<WPARAM>(gamma_mode));
    if (both_side_process == 0 || both_side_process == 1) {
        dialog.CheckDlgButton(bidirectional_box_id, both_side_process == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    return true;
}
