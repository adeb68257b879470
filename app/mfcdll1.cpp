// The plug-in's application object and its resource library.
#include "mfcdll1.h"

#include <hcreg.h>

#include <string>

#include "build_identity.h"
#include "module_path.h"

namespace {

// Loads a candidate resource library; an empty candidate is not tried.
HMODULE load_candidate(const std::u16string& path) {
    if (path.empty()) {
        return nullptr;
    }
    return LoadLibraryW(path.c_str());
}

}  // namespace

CMfcdll1App theApp;

BEGIN_MESSAGE_MAP(CMfcdll1App, CWinApp)
END_MESSAGE_MAP()

CMfcdll1App::CMfcdll1App() : CWinApp(nullptr), m_resource_module(nullptr) {}

// Loads "<plug-in stem>Res.dll", first from the host language's folder beside
// the plug-in, then from the plug-in's own folder.
BOOL CMfcdll1App::InitInstance() {
    const Module_Path_Parts plugin = split_module_path(module_file_name(m_hInstance));
    const std::u16string library_stem = plugin.stem + u"Res";

    // The language name is appended to the folder as it is; composing the path
    // puts the separator between it and the file name.
    const std::u16string language_folder = plugin.folder + GetLanguage();
    m_resource_module = load_candidate(compose_module_path(plugin.drive, language_folder, library_stem, u"dll"));
    if (m_resource_module != nullptr) {
        return TRUE;
    }

    m_resource_module = load_candidate(compose_module_path(plugin.drive, plugin.folder, library_stem, u"dll"));
    if (m_resource_module != nullptr) {
        return TRUE;
    }

    const std::u16string message = std::u16string(u"DLL not found: ") + build_resource_library_name;
    AfxMessageBox(message.c_str(), MB_OK);
    return FALSE;
}

int CMfcdll1App::ExitInstance() {
    if (m_resource_module == nullptr) {
        return 0;
    }
    FreeLibrary(m_resource_module);
    return 1;
}

HMODULE get_resource_module() { return theApp.m_resource_module; }
