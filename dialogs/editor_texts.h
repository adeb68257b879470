// The custom properties editor's texts that each language build carries in
// its own language: the paper-type name lists, the message about an incorrect
// advanced-definitions file with its caption and the labels of the quality
// selection. (The dialog's caption lives in the dialog template.)
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>

// One row of a paper-type name list: a name padded with zeros. A row whose
// first character is zero ends the list. A name's position is the paper
// index the PaperKindMode keys store.
inline constexpr std::size_t paper_name_length = 60;
struct Paper_Name {
    WCHAR text[paper_name_length];
};

inline constexpr std::size_t mk_color_paper_rows = 13;  // twelve names and the ending row
inline constexpr std::size_t mk_mono_paper_rows = 9;    // eight names and the ending row

// The names of a colour device with CartrigeOpt 0; the mono list holds the
// first eight of them, in the same order.
extern const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color;
extern const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono;
// The lists of a device with a non-zero CartrigeOpt hold only their ending row.
extern const std::array<Paper_Name, 1> paper_names_pk_color;
extern const std::array<Paper_Name, 1> paper_names_pk_mono;

// The mono list of a language: the first eight names of its colour list.
constexpr std::array<Paper_Name, mk_mono_paper_rows> mono_paper_names(
    const std::array<Paper_Name, mk_color_paper_rows>& color_names) {
    std::array<Paper_Name, mk_mono_paper_rows> names{};
    for (std::size_t row = 0; row + 1 < mk_mono_paper_rows; ++row) {
        names[row] = color_names[row];
    }
    return names;
}

struct Editor_Texts {
    // Shown when the working file does not validate at the dialog's start,
    // and the caption of that message box.
    const WCHAR* definitions_incorrect;
    const WCHAR* definitions_incorrect_caption;
    // The quality group's label in the Quality mode and in the Speed mode.
    const WCHAR* quality_selection_high;
    const WCHAR* quality_selection_fast;
};
extern const Editor_Texts g_editor_texts;
