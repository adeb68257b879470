// Resource look-ups by module for the other Windows services (dialogs).
#pragma once

#include "win_resource_format.h"
#include "windows.h"

// The dialog template `id` of a loaded module (NULL: the main program); false
// when the module has none.
bool win_find_dialog_template(HMODULE module, unsigned id, winres::DialogTemplate& out);
