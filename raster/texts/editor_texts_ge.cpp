// German texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

// Twelve paper names in the same row order as the other language files, then an empty name; the
// unnamed namespace keeps the array private, so other code sees it only through the lists below.
constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"Normalpapier (Bond)"},
    {u"Normalpapier (Bond, Strichzeichnung)"},
    {u"Slimcoat Mattpapier"},
    {u"Slimcoat Mattpapier (Strichzeichnung)"},
    {u"Beschichtetes Papier in Fotoqualität"},
    {u"Softcoat Mattpapier / Keepsafe Mattpapier"},
    {u"Zeichenfolie"},
    {u"Zeichenfolie <geringe Belastung>"},
    {u"Kestrel Fotopapier glänzend (170)"},
    {u"Kestrel Fotopapier seidenmatt (170)"},
    {u"Kestrel Fotopapier glänzend"},
    {u"Kestrel Fotopapier seidenmatt"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
// Derived from the colour names by mono_paper_names with mk_mono_paper_rows rows, so editing a
// colour name above can change this list as well.
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

// The fields must be given in Editor_Texts member order, as designated initializers require; the
// newline splits the message into two lines.
const Editor_Texts g_editor_texts{
    .definitions_incorrect = u"Der Inhalt der Definitionsdatei ist fehlerhaft.\nDie Standardwerte werden verwendet.",
    .definitions_incorrect_caption = u"Fehler in benutzerdefinierten Eigenschaften",
    .quality_selection_high = u"Qualitätsauswahl: Hoch",
    .quality_selection_fast = u"Qualitätsauswahl: Schnell",
};
