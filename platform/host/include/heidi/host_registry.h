// The host's registry and help services.
#pragma once

#include <windows.h>

#include "host_export.h"

// The name of the host's language folder, such as "en"; the text stays valid
// until the host's language changes.
HT_EXPORT const WCHAR* GetLanguage();

// Shows a topic of an HTML help file; command 0 displays the topic. Answers
// non-zero when the help was shown.
HT_EXPORT int _DoHtmlHelp(const WCHAR* help_file, const WCHAR* topic, int command);
