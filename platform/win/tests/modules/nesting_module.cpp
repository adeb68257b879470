// A library that loads "resources.dll" from its own folder at start-up (and
// refuses to load without it) and frees it at shut-down.
#include <string>

#include "windows.h"

namespace {
HMODULE g_resources = nullptr;
}

WINAPI_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
        std::u16string folder(path, length);
        folder.resize(folder.rfind(u'\\') + 1);
        g_resources = LoadLibraryW((folder + u"resources.dll").c_str());
        return g_resources != nullptr;
    }
    if (reason == DLL_PROCESS_DETACH && g_resources != nullptr) {
        FreeLibrary(g_resources);
        g_resources = nullptr;
    }
    return TRUE;
}

WINAPI_EXPORT HMODULE nested_resources() { return g_resources; }
