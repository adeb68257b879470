// The texts of the printer engine's error codes, as page output reports them
// in HT_Error 104. Each language build compiles in its own texts from
// raster/texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct Engine_Error_Texts {
    const WCHAR* call_procedure_violation;  // -2
    const WCHAR* memory_write_failed;       // -4
    const WCHAR* incorrect_handle;          // -5
    const WCHAR* cause_unidentified;        // -10
    const WCHAR* spooler_error;             // -15
    const WCHAR* other_error;               // any other code
};
// The texts of this build's language.
extern const Engine_Error_Texts g_engine_error_texts;

// Sets `text` (out) to the text of an engine error code.
void engine_error_text(std::int32_t code, std::u16string& text);
