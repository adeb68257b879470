// Spanish texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

// Twelve paper names in the row order shared with the other language files, then an empty name;
// the unnamed namespace keeps this array local, so other code reaches it only through the lists
// below.
constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"Papel bond normal"},
    {u"Papel bond normal (dibujo lineal)"},
    {u"Papel mate Slimcoat"},
    {u"Papel mate Slimcoat (dibujo lineal)"},
    {u"Papel estucado calidad fotográfica"},
    {u"Papel mate Softcoat / Papel mate Keepsafe"},
    {u"Película de calco"},
    {u"Película de calco <uso ligero>"},
    {u"Papel fotográfico brillante Kestrel (170)"},
    {u"Papel fotográfico satinado Kestrel (170)"},
    {u"Papel fotográfico brillante Kestrel"},
    {u"Papel fotográfico satinado Kestrel"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
// Built from the colour names by mono_paper_names and sized by mk_mono_paper_rows rather than the
// colour row count, so this list depends on the array above.
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

// The members are given in Editor_Texts order, as designated initializers require, and the newline
// splits the message so that the sentence about defaults stands on its own line.
const Editor_Texts g_editor_texts{
    .definitions_incorrect =
        u"El contenido del archivo de definición no es correcto.\nSe utilizarán los valores por defecto.",
    .definitions_incorrect_caption = u"Error de propiedades personalizadas",
    .quality_selection_high = u"Selección de calidad: Alta",
    .quality_selection_fast = u"Selección de calidad: Rápida",
};
