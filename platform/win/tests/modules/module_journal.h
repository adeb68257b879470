// Test modules report their start-up and shut-down through the message-box
// record of the Windows services: text "<event> <own module path>", caption
// "DllMain".
#pragma once

#include <string>

#include "windows.h"

inline void report_dll_main(HMODULE module, const char16_t* event) {
    WCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    const std::u16string text = std::u16string(event) + u" " + std::u16string(path, length);
    MessageBoxW(nullptr, text.c_str(), u"DllMain", MB_OK);
}
