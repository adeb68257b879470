// Italian texts: the printer engine's error codes.
#include "output/engine_error_text.h"

// Each member holds the Italian text for one kind of engine error, given in Engine_Error_Texts
// member order as designated initializers require.
const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"Violazione della procedura di chiamata API",
    .memory_write_failed = u"Scrittura su memoria fallita.",
    .incorrect_handle = u"Il sistema connessione utilizzato è errato.",
    .cause_unidentified = u"E' occorso un errore. Le cause sono sconosciute.",
    .spooler_error = u"Errore dello Spooler",
    .other_error = u"Altro errore",
};
