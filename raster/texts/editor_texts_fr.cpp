// French texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

// Twelve paper names in the row order shared by every language file here, then an empty name; the
// unnamed namespace keeps the array local, so other code reaches these names only through the
// lists below.
constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"Papier bond ordinaire"},
    {u"Papier bond ordinaire (dessin au trait)"},
    {u"Papier mat Slimcoat"},
    {u"Papier mat Slimcoat (dessin au trait)"},
    {u"Papier couché qualité photo"},
    {u"Papier mat Softcoat / Papier mat Keepsafe"},
    {u"Film calque"},
    {u"Film calque <usage léger>"},
    {u"Papier photo brillant Kestrel (170)"},
    {u"Papier photo satiné Kestrel (170)"},
    {u"Papier photo brillant Kestrel"},
    {u"Papier photo satiné Kestrel"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
// The mono list is built from these colour names by mono_paper_names and sized by
// mk_mono_paper_rows rather than the colour row count, so it depends on the array above.
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

// Designated initializers must keep the member order of Editor_Texts; the newline puts the
// sentence about defaults on a line of its own.
const Editor_Texts g_editor_texts{
    .definitions_incorrect =
        u"Le contenu du fichier de définition est incorrect.\nLes valeurs par défaut seront utilisées.",
    .definitions_incorrect_caption = u"Erreur des propriétés personnalisées",
    .quality_selection_high = u"Sélection de la qualité : Haute",
    .quality_selection_fast = u"Sélection de la qualité : Rapide",
};
