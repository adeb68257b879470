// French texts: the printer engine's error codes.
#include "output/engine_error_text.h"

// Each member holds the French text for one kind of engine error; as designated initializers, they
// must stay in Engine_Error_Texts member order.
const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"Violation de la procédure d'appel API",
    .memory_write_failed = u"Echec lors de l'écriture en mémoire",
    .incorrect_handle = u"Manipulation incorrecte",
    .cause_unidentified = u"Une erreur s'est produite. La cause ne peut pas être identifiée",
    .spooler_error = u"Erreur du spouleur",
    .other_error = u"Autre erreur",
};
