// The compiled-in texts of one language build, against the table of every
// language: the media-name suffixes the paper tables match, the names of the
// colour-correction choices, the texts of the spool-status window and the
// texts of the printer engine's error codes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "output/engine_error_text.h"
#include "output/engine_records.h"
#include "output/spool_status.h"
#include "page/paper_tables.h"

namespace {

// The texts one language build is expected to contain. Each array follows the same order as the
// matching have[] array in its test, so the two are compared index by index.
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
    // Engine errors -2, -4, -5, -10, -15 and any other code.
    std::u16string_view engine_errors[6];
};

// The expected texts of every language. Some entries keep trailing or doubled spaces, for example
// in the Chinese and Korean engine errors and in the Italian title, and the comparisons include
// them.
const Language_Texts every_language[] = {
    {"en",
     {u"_Roll_Paper_Portrait", u"_Roll_Paper_Landscape", u"_Save_Roll_Paper", u"_Auto_Sheet_Feeder", u"_Manual_Feed"},
     {u"VANTO Standard (sRGB)", u"Charts and Graphs", u"GIS", u"Standard"},
     u"Print Spool Status (%d Copies)",
     u"Current Page",
     {u"API Call Procedure Violation", u"Failed to write to memory.", u"Incorrect handle used.",
      u"An error has occurred. The cause cannot be identified.", u"Spooler Error", u"Other Error"}},
    {"fr",
     {u"_Portrait_Papier_roul.", u"_Paysage_Papier_roul.", u"_Eco._papier_roul.", u"_Bac_feuille_à_feuille",
      u"_Alim_manuelle"},
     {u"VANTO Standard (sRVB)", u"Présentations et graphiques", u"GIS", u"Standard"},
     u"Etat du spoule d'impression (%d Copies)",
     u"Page actuelle",
     {u"Violation de la procédure d'appel API", u"Echec lors de l'écriture en mémoire", u"Manipulation incorrecte",
      u"Une erreur s'est produite. La cause ne peut pas être identifiée", u"Erreur du spouleur", u"Autre erreur"}},
    {"ge",
     {u"-Rollenpapier_Hochformat", u"-Rollenpapier_Querformat", u"-Rollenpapier_sparen", u"-Automatische_Zufuhr",
      u"-Manuelle_Zufuhr"},
     {u"VANTO Standard (sRGB)", u"Diagramme und Graphiken", u"GIS", u"Standard"},
     u"Druck-Spool-Status (%d Exemplare)",
     u"Aktuelle Seite",
     {u"Verletzung API-Aufruf-Verfahren", u"Es konnte nicht gespeichert werden.", u"Falsches Handle verwendet.",
      u"Ein Fehler ist aufgetreten. Die Ursache kann nicht festgestellt werden.", u"Spooler-Fehler",
      u"Anderer Fehler"}},
    {"it",
     {u"_Rotolo_lunghezza", u"_Rotolo_larghezza", u"_Rotolo_risparmio_carta", u"_Alimentazione_Automatica",
      u"_Manuale"},
     {u"VANTO Standard (sRGB)", u"Diagrammi e grafici", u"GIS", u"Standard"},
     u"Stampa stato dello  Spool (%d Copies)",
     u"Pagina corrente",
     {u"Violazione della procedura di chiamata API", u"Scrittura su memoria fallita.",
      u"Il sistema connessione utilizzato è errato.", u"E' occorso un errore. Le cause sono sconosciute.",
      u"Errore dello Spooler", u"Altro errore"}},
    {"sp",
     {u"_Vertical_Rollo_Papel", u"_Horizontal_Rollo_Papel", u"_Ahorro_Rollo_Papel", u"_Alimentador_de_Hojas",
      u"_Alim._Manual"},
     {u"Estándar de VANTO (sRGB)", u"Diagramas y Gráficos", u"GIS", u"Estándar"},
     u"Estado Cola de Impresión (%d Copias)",
     u"Página Actual",
     {u"Violación del Procedimiento API Call", u"Fallo al escribir en la memoria.", u"Palanca usada incorrecta.",
      u"Ha ocurrido un error. No se puede identificar la causa.", u"Error de cola de espera", u"Otro Error"}},
    {"sc",
     {u"_卷纸_纵向_", u"_卷纸_横向_", u"_节省卷纸", u"_自动进纸器", u"_手动送纸_"},
     {u"VANTO标准(sRGB)", u"图表", u"GIS", u"标准"},
     u"假脱机打印状态 (%d 份数)",
     u"当前页",
     {u"违反了API 访问协议 ", u"写入内存失败。", u"处理过程错误。", u"出现错误。原因无法识别。", u"假脱机打印错误 ",
      u"其它错误 "}},
    {"tc",
     {u"_Roll_Paper_Portrait", u"_Roll_Paper_Landscape", u"_Save_Roll_Paper", u"_Auto_Sheet_Feeder", u"_Manual_Feed"},
     {u"VANTO標準(sRGB)", u"圖文整合", u"GIS", u"標準"},
     u"列印狀態 (%d 列印份數)",
     u"目前頁面",
     {u"違反 API 呼叫程序", u"無法寫入記憶體。", u"操作錯誤。", u"發生不明的錯誤。", u"列印錯誤", u"其他錯誤"}},
    {"ko",
     {u"_롤_용지(세로)", u"_롤_용지(가로)", u"_롤_용지_절약_", u"_자동_급지_장치", u"_수동_급지_"},
     {u"VANTO 표준 (sRGB)", u"도표와 그래프", u"GIS", u"표준"},
     u"인쇄 스풀 상태 (%d 복사 매수 )",
     u"현재 페이지 ",
     {u"API 호출 순서 위배 ", u"메모리에 쓰는 도중 오류가 발생 하였습니다.", u"핸들 사용이 올바르지 않습니다.",
      u"알 수 없는 오류가 발생 하였습니다.", u"스풀러  오류 ", u"기타 오류 "}},
};

// Returns the first row whose code equals TEXTS_LANGUAGE. When no row matches, it records a
// non-fatal failure and returns the English row, so that every test still runs and reports its
// differences instead of stopping.
const Language_Texts& expected() {
    for (const Language_Texts& texts : every_language) {
        if (texts.language == TEXTS_LANGUAGE) {
            return texts;
        }
    }
    ADD_FAILURE() << "no texts expected for " << TEXTS_LANGUAGE;
    return every_language[0];
}

// Turns a possibly null text pointer into a string and maps null to "(null)". A null pointer
// therefore never equals an expected empty text, which matters for the list terminators checked
// below.
std::u16string text(const WCHAR* value) { return value != nullptr ? std::u16string(value) : u"(null)"; }

}  // namespace

// The order of have[] must match the order of suffixes: roll portrait, roll landscape, save roll,
// sheet feeder, manual.
TEST(Language_Texts, MediaNameSuffixes) {
    const Language_Texts& want = expected();
    const WCHAR* const have[] = {g_paper_names.roll_portrait, g_paper_names.roll_landscape, g_paper_names.save_roll,
                                 g_paper_names.sheet_feeder, g_paper_names.manual};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(text(have[i]), want.suffixes[i]) << "suffix " << i;
    }
}

// Checks both the translated name of each choice and the engine code it carries. The codes, 0 and
// 12 for colour and 90 and 13 for mono, are the same in every language build.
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

// The title is compared as a format string with its %d left unformatted, so the placeholder has to
// appear exactly once and unchanged.
TEST(Language_Texts, SpoolStatusWindowTexts) {
    const Language_Texts& want = expected();
    EXPECT_EQ(text(g_spool_status_texts.copies_title), want.copies_title);
    EXPECT_EQ(text(g_spool_status_texts.current_page), want.current_page);
}

// The order of have[] follows the error codes -2, -4, -5, -10 and -15, then the text for any other
// code, matching engine_errors.
TEST(Language_Texts, EngineErrorTexts) {
    const Language_Texts& want = expected();
    const WCHAR* const have[] = {g_engine_error_texts.call_procedure_violation,
                                 g_engine_error_texts.memory_write_failed,
                                 g_engine_error_texts.incorrect_handle,
                                 g_engine_error_texts.cause_unidentified,
                                 g_engine_error_texts.spooler_error,
                                 g_engine_error_texts.other_error};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(text(have[i]), want.engine_errors[i]) << "engine error text " << i;
    }
}
