// Spanish texts: the printer engine's error codes.
#include "output/engine_error_text.h"

// Each member holds the Spanish text for one kind of engine error; designated initializers must
// keep them in Engine_Error_Texts member order.
const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"Violación del Procedimiento API Call",
    .memory_write_failed = u"Fallo al escribir en la memoria.",
    .incorrect_handle = u"Palanca usada incorrecta.",
    .cause_unidentified = u"Ha ocurrido un error. No se puede identificar la causa.",
    .spooler_error = u"Error de cola de espera",
    .other_error = u"Otro Error",
};
