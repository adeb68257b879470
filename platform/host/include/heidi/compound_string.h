// Compound strings: one property value that holds two texts, written
//     "first";"second"
// (each part in double quotes, a doubled quote standing for one quote, the
// parts separated by a semicolon, blanks allowed around the parts).
#pragma once

#include <windows.h>

#include "host_export.h"
#include "ht_string.h"

// Splits a compound string into its two parts; false, with first and second
// left as they are, when value is null or not in that form.
HT_EXPORT bool extract_compound_str_ex(const WCHAR* value, HT_String& first, HT_String& second);
