// Library start-up and shut-down of a framework module.
#include <afxwin.h>

#include <string>

#include "handle_maps.h"

namespace {

std::u16string g_app_name;
bool g_started = false;

// Traces the result of a start-up or shut-down step to the debugger.
void trace_result(const char16_t* step, int result) {
    const CWinApp* app = AfxGetStaticModuleState()->m_pCurrentWinApp;
    std::u16string line = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : u"";
    line += u": ";
    line += step;
    line += u" returned ";
    for (const char digit : std::to_string(result)) {
        line += static_cast<char16_t>(digit);
    }
    OutputDebugStringW(line.c_str());
}

// The file stem of the module: the application's name when it was given none.
std::u16string module_stem(HMODULE module) {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(u"\\/");
    std::u16string stem = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = stem.rfind(u'.');
    return dot == std::u16string::npos ? stem : stem.substr(0, dot);
}

BOOL process_attach(HMODULE module) {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    state->m_hCurrentInstanceHandle = module;
    state->m_hCurrentResourceHandle = module;
    CWinApp* app = state->m_pCurrentWinApp;
    if (app == nullptr) {
        return TRUE;
    }
    app->m_hInstance = module;
    if (app->m_pszAppName == nullptr) {
        g_app_name = module_stem(module);
        app->m_pszAppName = g_app_name.c_str();
    }
    state->m_lpszCurrentAppName = app->m_pszAppName;
    const BOOL started = app->InitInstance();
    trace_result(u"InitInstance", started);
    if (!started) {
        // A refused start-up still gets its shut-down, then fails the load.
        trace_result(u"ExitInstance", app->ExitInstance());
        return FALSE;
    }
    g_started = true;
    return TRUE;
}

// Shuts the application down and frees the module's handle maps.
void process_detach() {
    CWinApp* app = AfxGetStaticModuleState()->m_pCurrentWinApp;
    if (app != nullptr && g_started) {
        trace_result(u"ExitInstance", app->ExitInstance());
    }
    g_started = false;
    afxmaps::release_window_maps();
    afxmaps::release_gdi_wrappers();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HMODULE module, DWORD reason, void* /*reserved*/) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return process_attach(module);
    case DLL_PROCESS_DETACH:
        process_detach();
        return TRUE;
    default:
        return TRUE;
    }
}
