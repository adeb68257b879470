// English texts: the printer engine's error codes.
#include "output/engine_error_text.h"

// Designated initializers must follow the member order of Engine_Error_Texts; each member holds
// the English text for one kind of engine error.
const Engine_Error_Texts g_engine_error_texts{
    .call_procedure_violation = u"API Call Procedure Violation",
    .memory_write_failed = u"Failed to write to memory.",
    .incorrect_handle = u"Incorrect handle used.",
    .cause_unidentified = u"An error has occurred. The cause cannot be identified.",
    .spooler_error = u"Spooler Error",
    .other_error = u"Other Error",
};
