// The compiled-in texts of one language build, against the table of every
// language: the media-name suffixes the paper tables match, the names of the
// colour-correction choices and the texts of the spool-status window.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "output/engine_records.h"
#include "output/spool_status.h"
#include "page/paper_tables.h"

namespace {

struct Language_Texts {
    std::string_view language;
    // Media-name suffixes: roll portrait, roll landscape, save roll, sheet
    // feeder, manual.
    std::u16string_view suffixes[5];
    // Colour-correction names: colour rows 0 and 1, mono rows 0 and 1.
    std::u16string_view color_correct[4];
    // Spool-status window: the title format with copies, the page label.
    std::u16string_view copies_title;
    std::u16string_view current_page;
};

const Language_Texts every_language[] = {
    {"en",
     {u"_Roll_Paper_Portrait", u"_Roll_Paper_Landscape", u"_Save_Roll_Paper", u"_Auto_Sheet_Feeder", u"_Manual_Feed"},
     {u"VANTO Standard (sRGB)", u"Charts and Graphs", u"GIS", u"Standard"},
     u"Print Spool Status (%d Copies)",
     u"Current Page"},
    {"fr",
     {u"_Portrait_Papier_roul.", u"_Paysage_Papier_roul.", u"_Eco._papier_roul.", u"_Bac_feuille_à_feuille",
      u"_Alim_manuelle"},
     {u"VANTO Standard (sRVB)", u"Présentations et graphiques", u"GIS", u"Standard"},
     u"Etat du spoule d'impression (%d Copies)",
     u"Page actuelle"},
    {"ge",
     {u"-Rollenpapier_Hochformat", u"-Rollenpapier_Querformat", u"-Rollenpapier_sparen", u"-Automatische_Zufuhr",
      u"-Manuelle_Zufuhr"},
     {u"VANTO Standard (sRGB)", u"Diagramme und Graphiken", u"GIS", u"Standard"},
     u"Druck-Spool-Status (%d Exemplare)",
     u"Aktuelle Seite"},
    {"it",
     {u"_Rotolo_lunghezza", u"_Rotolo_larghezza", u"_Rotolo_risparmio_carta", u"_Alimentazione_Automatica",
      u"_Manuale"},
     {u"VANTO Standard (sRGB)", u"Diagrammi e grafici", u"GIS", u"Standard"},
     u"Stampa stato dello  Spool (%d Copies)",
     u"Pagina corrente"},
    {"sp",
     {u"_Vertical_Rollo_Papel", u"_Horizontal_Rollo_Papel", u"_Ahorro_Rollo_Papel", u"_Alimentador_de_Hojas",
      u"_Alim._Manual"},
     {u"Estándar de VANTO (sRGB)", u"Diagramas y Gráficos", u"GIS", u"Estándar"},
     u"Estado Cola de Impresión (%d Copias)",
     u"Página Actual"},
    {"sc",
     {u"_卷纸_纵向_", u"_卷纸_横向_", u"_节省卷纸", u"_自动进纸器", u"_手动送纸_"},
     {u"VANTO标准(sRGB)", u"图表", u"GIS", u"标准"},
     u"假脱机打印状态 (%d 份数)",
     u"当前页"},
    {"tc",
     {u"_Roll_Paper_Portrait", u"_Roll_Paper_Landscape", u"_Save_Roll_Paper", u"_Auto_Sheet_Feeder", u"_Manual_Feed"},
     {u"VANTO標準(sRGB)", u"圖文整合", u"GIS", u"標準"},
     u"列印狀態 (%d 列印份數)",
     u"目前頁面"},
    {"ko",
     {u"_롤_용지(세로)", u"_롤_용지(가로)", u"_롤_용지_절약_", u"_자동_급지_장치", u"_수동_급지_"},
     {u"VANTO 표준 (sRGB)", u"도표와 그래프", u"GIS", u"표준"},
     u"인쇄 스풀 상태 (%d 복사 매수 )",
     u"현재 페이지 "},
};

const Language_Texts& expected() {
    for (const Language_Texts& texts : every_language) {
        if (texts.language == TEXTS_LANGUAGE) {
            return texts;
        }
    }
    ADD_FAILURE() << "no texts expected for " << TEXTS_LANGUAGE;
    return every_language[0];
}

std::u16string text(const WCHAR* value) { return value != nullptr ? std::u16string(value) : u"(null)"; }

}  // namespace

TEST(Language_Texts, MediaNameSuffixes) {
    const Language_Texts& want = expected();
    const WCHAR* const have[] = {g_paper_names.roll_portrait, g_paper_names.roll_landscape, g_paper_names.save_roll,
                                 g_paper_names.sheet_feeder, g_paper_names.manual};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text(have[i]), want.suffixes[i]) << "suffix " << i;
    }
}

TEST(Language_Texts, ColorCorrectionChoicesKeepTheirEngineCodes) {
    const Language_Texts& want = expected();
    EXPECT_EQ(text(color_correct_choices_color[0].name), want.color_correct[0]);
    EXPECT_EQ(text(color_correct_choices_color[1].name), want.color_correct[1]);
    EXPECT_EQ(text(color_correct_choices_mono[0].name), want.color_correct[2]);
    EXPECT_EQ(text(color_correct_choices_mono[1].name), want.color_correct[3]);
    EXPECT_EQ(color_correct_choices_color[0].value, 0);
    EXPECT_EQ(color_correct_choices_color[1].value, 12);
    EXPECT_EQ(color_correct_choices_mono[0].value, 90);
    EXPECT_EQ(color_correct_choices_mono[1].value, 13);
    // Both lists end with an empty row.
    EXPECT_EQ(text(color_correct_choices_color[2].name), u"");
    EXPECT_EQ(text(color_correct_choices_mono[2].name), u"");
}

TEST(Language_Texts, SpoolStatusWindowTexts) {
    const Language_Texts& want = expected();
    EXPECT_EQ(text(g_spool_status_texts.copies_title), want.copies_title);
    EXPECT_EQ(text(g_spool_status_texts.current_page), want.current_page);
}
