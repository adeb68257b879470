// German texts: the printer engine's error codes.
#include "output/engine_error_text.h"

// Each member holds the German text for one kind of engine error; designated initializers require
// them in the member order of Engine_Error_Texts.
const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"Verletzung API-Aufruf-Verfahren",
    .memory_write_failed = u"Es konnte nicht gespeichert werden.",
    .incorrect_handle = u"Falsches Handle verwendet.",
    .cause_unidentified = u"Ein Fehler ist aufgetreten. Die Ursache kann nicht festgestellt werden.",
    .spooler_error = u"Spooler-Fehler",
    .other_error = u"Anderer Fehler",
};
