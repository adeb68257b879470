// The custom properties editor's texts of one language build: the paper-type
// lists (twelve colour names, the mono list the first eight of them, the PK
// lists empty), the message about an incorrect file and the quality labels.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor_texts.h"

namespace {

std::u16string text(const WCHAR* value) { return value != nullptr ? std::u16string(value) : u"(null)"; }

TEST(Editor_Texts, PaperListsEndWithAnEmptyRowAndTheMonoListIsTheFirstEightColourNames) {
    std::set<std::u16string> names;
    for (std::size_t row = 0; row < 12; ++row) {
        const std::u16string name = paper_names_mk_color[row].text;
        EXPECT_FALSE(name.empty()) << row;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 12u) << "a paper is chosen by its name, so every name is distinct";
    EXPECT_EQ(paper_names_mk_color[12].text[0], u'\0');
    for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(std::u16string(paper_names_mk_mono[row].text), paper_names_mk_color[row].text) << row;
    }
    EXPECT_EQ(paper_names_mk_mono[8].text[0], u'\0');
    EXPECT_EQ(paper_names_pk_color[0].text[0], u'\0');
    EXPECT_EQ(paper_names_pk_mono[0].text[0], u'\0');
}

TEST(Editor_Texts, MessageAndLabels) {
    EXPECT_EQ(text(g_editor_texts.definitions_incorrect),
              u"The contents of the definition file are incorrect.\nDefaults will be used.");
    EXPECT_FALSE(text(g_editor_texts.quality_selection_high).empty());
    EXPECT_NE(text(g_editor_texts.quality_selection_high), text(g_editor_texts.quality_selection_fast));
    if (std::string(TEXTS_LANGUAGE) == "en") {
        EXPECT_EQ(text(g_editor_texts.quality_selection_high), u"Quality Selection: High");
        EXPECT_EQ(text(g_editor_texts.quality_selection_fast), u"Quality Selection: Fast");
        const char16_t* english[12] = {u"Plain Bond Paper",
                                       u"Plain Bond Paper (line drawing)",
                                       u"Slimcoat Matte Paper",
                                       u"Slimcoat Matte Paper (line drawing)",
                                       u"Photo Quality Coated Paper",
                                       u"Softcoat Matte Paper / Keepsafe Matte Paper",
                                       u"Tracing Film Paper",
                                       u"Tracing Film Paper <Low Duty>",
                                       u"Kestrel Gloss Photo Paper (170)",
                                       u"Kestrel Satin Photo Paper (170)",
                                       u"Kestrel Gloss Photo Paper",
                                       u"Kestrel Satin Photo Paper"};
        for (std::size_t row = 0; row < 12; ++row) {
            EXPECT_EQ(std::u16string(paper_names_mk_color[row].text), english[row]) << row;
        }
    }
}

}  // namespace
