// Simplified Chinese texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"普通证券纸"},
    {u"普通证券纸（线条图）"},
    {u"Slimcoat 亚光纸"},
    {u"Slimcoat 亚光纸（线条图）"},
    {u"照片质量涂层纸"},
    {u"Softcoat 亚光纸 / Keepsafe 亚光纸"},
    {u"描图胶片"},
    {u"描图胶片 <轻负荷>"},
    {u"Kestrel 光面照片纸 (170)"},
    {u"Kestrel 绒面照片纸 (170)"},
    {u"Kestrel 光面照片纸"},
    {u"Kestrel 绒面照片纸"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

const Editor_Texts g_editor_texts{
    .definitions_incorrect = u"定义文件的内容不正确。\n将使用默认值。",
    .definitions_incorrect_caption = u"自定义属性错误",
    .quality_selection_high = u"质量选择：高",
    .quality_selection_fast = u"质量选择：快速",
};
