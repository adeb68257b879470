// The custom properties editor's texts of one language build: the paper-type
// lists (twelve colour names, the mono list the first eight of them, the PK
// lists empty), the message about an incorrect file with its caption and the
// quality labels, each in the build's language.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "editor_texts.h"

namespace {

// Turns a possibly null text pointer into a string, mapping null to the literal "(null)" so that a
// missing text fails the comparison with a readable value.
std::u16string text(const WCHAR* value) { return value != nullptr ? std::u16string(value) : u"(null)"; }

// Colour rows 0 to 11 must be non-empty and distinct, and row 12 must start with a null character,
// which ends the list; the mono list repeats colour rows 0 to 7 and ends at row 8.
TEST(Editor_Texts, PaperListsEndWithAnEmptyRowAndTheMonoListIsTheFirstEightColourNames) {
    // A set keeps one copy of each name, so any duplicate among the twelve rows leaves its size
    // below 12.
    std::set<std::u16string> names;
    for (std::size_t row = 0; row < 12; ++row) {
        const std::u16string name = paper_names_mk_color[row].text;
        EXPECT_FALSE(name.empty()) << row;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 12u) << "a paper is chosen by its name, so every name is distinct";
    EXPECT_EQ(paper_names_mk_color[12].text[0], u'\0');
    // Wrapping one side in std::u16string makes EXPECT_EQ compare the characters rather than the
    // two pointers, so equal names held in separate arrays still match.
    for (std::size_t row = 0; row < 8; ++row) {
        EXPECT_EQ(std::u16string(paper_names_mk_mono[row].text), paper_names_mk_color[row].text) << row;
    }
    EXPECT_EQ(paper_names_mk_mono[8].text[0], u'\0');
    // Both PK lists have the empty terminator as their first row, so they hold no names at all.
    EXPECT_EQ(paper_names_pk_color[0].text[0], u'\0');
    EXPECT_EQ(paper_names_pk_mono[0].text[0], u'\0');
}

// The message about an incorrect working file, its caption and the quality
// labels of every language.
struct Language_Editor_Texts {
    std::string_view language;
    std::u16string_view definitions_incorrect;
    std::u16string_view definitions_incorrect_caption;
    std::u16string_view quality_selection_high;
    std::u16string_view quality_selection_fast;
};

// One row per language code, and the build's TEXTS_LANGUAGE selects the row. Each language keeps
// its own punctuation, such as the space before the colon in the French labels and the full-width
// colon in the Chinese ones, and a test compares them character for character.
const Language_Editor_Texts every_language[] = {
    {"en", u"The contents of the definition file are incorrect.\nDefaults will be used.", u"Custom Properties Error",
     u"Quality Selection: High", u"Quality Selection: Fast"},
    {"fr", u"Le contenu du fichier de définition est incorrect.\nLes valeurs par défaut seront utilisées.",
     u"Erreur des propriétés personnalisées", u"Sélection de la qualité : Haute", u"Sélection de la qualité : Rapide"},
    {"ge", u"Der Inhalt der Definitionsdatei ist fehlerhaft.\nDie Standardwerte werden verwendet.",
     u"Fehler in benutzerdefinierten Eigenschaften", u"Qualitätsauswahl: Hoch", u"Qualitätsauswahl: Schnell"},
    {"it", u"Il contenuto del file di definizione non è corretto.\nVerranno utilizzati i valori predefiniti.",
     u"Errore nelle proprietà personalizzate", u"Selezione qualità: Alta", u"Selezione qualità: Veloce"},
    {"sp", u"El contenido del archivo de definición no es correcto.\nSe utilizarán los valores por defecto.",
     u"Error de propiedades personalizadas", u"Selección de calidad: Alta", u"Selección de calidad: Rápida"},
    {"sc", u"定义文件的内容不正确。\n将使用默认值。", u"自定义属性错误", u"质量选择：高", u"质量选择：快速"},
    {"tc", u"定義檔的內容不正確。\n將使用預設值。", u"自訂內容錯誤", u"品質選擇：高", u"品質選擇：快速"},
    {"ko", u"정의 파일의 내용이 올바르지 않습니다.\n기본값이 사용됩니다.", u"사용자 지정 속성 오류", u"품질 선택: 높음",
     u"품질 선택: 빠름"},
};

// Finds the row whose code equals TEXTS_LANGUAGE, then compares the message, the caption and the
// two labels. The loop does not stop at a match, so if a code appeared twice the last row would
// win.
TEST(Editor_Texts, MessageCaptionAndLabelsAreThoseOfTheLanguage) {
    const Language_Editor_Texts* expected = nullptr;
    for (const Language_Editor_Texts& texts : every_language) {
        if (texts.language == TEXTS_LANGUAGE) {
            expected = &texts;
        }
    }
    // ASSERT rather than EXPECT, because the comparisons below read through the pointer and must
    // not run when no row matched.
    ASSERT_NE(expected, nullptr) << "no texts listed for " << TEXTS_LANGUAGE;
    // The message holds a newline between its two sentences, and the comparison includes it.
    EXPECT_EQ(text(g_editor_texts.definitions_incorrect), expected->definitions_incorrect);
    EXPECT_EQ(text(g_editor_texts.definitions_incorrect_caption), expected->definitions_incorrect_caption);
    EXPECT_EQ(text(g_editor_texts.quality_selection_high), expected->quality_selection_high);
    EXPECT_EQ(text(g_editor_texts.quality_selection_fast), expected->quality_selection_fast);
    // Only the English build also checks the exact text of the twelve colour paper names; in the
    // other builds the first test checks only their count, order and distinctness.
    if (expected->language == "en") {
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
        // Comparing as std::u16string checks the characters, so the row index printed on failure
        // points to the first name that differs.
        for (std::size_t row = 0; row < 12; ++row) {
            EXPECT_EQ(std::u16string(paper_names_mk_color[row].text), english[row]) << row;
        }
    }
}

}  // namespace
