// Traditional Chinese texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"普通證券紙"},
    {u"普通證券紙（線條圖）"},
    {u"Slimcoat 霧面紙"},
    {u"Slimcoat 霧面紙（線條圖）"},
    {u"相片品質塗佈紙"},
    {u"Softcoat 霧面紙 / Keepsafe 霧面紙"},
    {u"描圖膠片"},
    {u"描圖膠片 <輕負荷>"},
    {u"Kestrel 光面相片紙 (170)"},
    {u"Kestrel 緞面相片紙 (170)"},
    {u"Kestrel 光面相片紙"},
    {u"Kestrel 緞面相片紙"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

const Editor_Texts g_editor_texts{
    .definitions_incorrect = u"定義檔的內容不正確。\n將使用預設值。",
    .definitions_incorrect_caption = u"自訂內容錯誤",
    .quality_selection_high = u"品質選擇：高",
    .quality_selection_fast = u"品質選擇：快速",
};
