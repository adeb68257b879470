// English texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"Plain Bond Paper"},
    {u"Plain Bond Paper (line drawing)"},
    {u"Slimcoat Matte Paper"},
    {u"Slimcoat Matte Paper (line drawing)"},
    {u"Photo Quality Coated Paper"},
    {u"Softcoat Matte Paper / Keepsafe Matte Paper"},
    {u"Tracing Film Paper"},
    {u"Tracing Film Paper <Low Duty>"},
    {u"Kestrel Gloss Photo Paper (170)"},
    {u"Kestrel Satin Photo Paper (170)"},
    {u"Kestrel Gloss Photo Paper"},
    {u"Kestrel Satin Photo Paper"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

const Editor_Texts g_editor_texts{
    .definitions_incorrect = u"The contents of the definition file are incorrect.\nDefaults will be used.",
    .definitions_incorrect_caption = u"Custom Properties Error",
    .quality_selection_high = u"Quality Selection: High",
    .quality_selection_fast = u"Quality Selection: Fast",
};
