// Italian texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

// Twelve paper names kept in the row order used by the other language files, closed by an empty
// name; the unnamed namespace keeps the array local, so only the lists below expose it.
constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"Carta comune"},
    {u"Carta comune (disegno al tratto)"},
    {u"Carta opaca Slimcoat"},
    {u"Carta opaca Slimcoat (disegno al tratto)"},
    {u"Carta patinata qualità fotografica"},
    {u"Carta opaca Softcoat / Carta opaca Keepsafe"},
    {u"Film da lucido"},
    {u"Film da lucido <uso leggero>"},
    {u"Carta fotografica lucida Kestrel (170)"},
    {u"Carta fotografica satinata Kestrel (170)"},
    {u"Carta fotografica lucida Kestrel"},
    {u"Carta fotografica satinata Kestrel"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
// The mono list comes from the colour names through mono_paper_names and has mk_mono_paper_rows
// rows, so it depends on the colour array above.
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

// Designated initializers have to follow Editor_Texts member order; the newline in the message
// moves the sentence about defaults onto a second line.
const Editor_Texts g_editor_texts{
    .definitions_incorrect =
        u"Il contenuto del file di definizione non è corretto.\nVerranno utilizzati i valori predefiniti.",
    .definitions_incorrect_caption = u"Errore nelle proprietà personalizzate",
    .quality_selection_high = u"Selezione qualità: Alta",
    .quality_selection_fast = u"Selezione qualità: Veloce",
};
