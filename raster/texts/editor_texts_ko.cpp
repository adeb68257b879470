// Korean texts of the custom properties editor: the paper-type names, the
// message about an incorrect advanced-definitions file with its caption and
// the quality selection's labels.
#include "editor_texts.h"

namespace {

constexpr std::array<Paper_Name, mk_color_paper_rows> color_paper_names = {{
    {u"일반 본드지"},
    {u"일반 본드지 (선화)"},
    {u"Slimcoat 무광지"},
    {u"Slimcoat 무광지 (선화)"},
    {u"사진 품질 코팅지"},
    {u"Softcoat 무광지 / Keepsafe 무광지"},
    {u"트레이싱 필름"},
    {u"트레이싱 필름 <저부하>"},
    {u"Kestrel 광택 인화지 (170)"},
    {u"Kestrel 새틴 인화지 (170)"},
    {u"Kestrel 광택 인화지"},
    {u"Kestrel 새틴 인화지"},
    {u""},
}};

}  // namespace

const std::array<Paper_Name, mk_color_paper_rows> paper_names_mk_color = color_paper_names;
const std::array<Paper_Name, mk_mono_paper_rows> paper_names_mk_mono = mono_paper_names(color_paper_names);
const std::array<Paper_Name, 1> paper_names_pk_color = {{{u""}}};
const std::array<Paper_Name, 1> paper_names_pk_mono = {{{u""}}};

const Editor_Texts g_editor_texts{
    .definitions_incorrect = u"정의 파일의 내용이 올바르지 않습니다.\n기본값이 사용됩니다.",
    .definitions_incorrect_caption = u"사용자 지정 속성 오류",
    .quality_selection_high = u"품질 선택: 높음",
    .quality_selection_fast = u"품질 선택: 빠름",
};
