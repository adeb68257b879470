// Loading the printer-engine library for a page and resolving its exports.
#include "output/engine_library.h"

#include "configuration/engine_folder.h"
#include "output/engine_records.h"

namespace {

// An export of the library as the function type the page output calls it by.
template <typename Function>
Function resolve(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace

Engine_Library::~Engine_Library() { unload(); }

std::u16string Engine_Library::load() {
    unload();
    std::u16string library_name(engine_library_name());
    if (g_engine_dir.size() + library_name.size() > max_engine_dir_length) {
        return library_name;
    }
    m_module = LoadLibraryW((g_engine_dir + library_name).c_str());
    if (m_module == nullptr) {
        return library_name;
    }
    Engine_Exports& e = m_exports;
    e.init_job = resolve<Engine_InitJob_Proc>(m_module, "InitJob");
    e.init_page = resolve<Engine_InitPage_Proc>(m_module, "InitPage");
    e.band_out = resolve<Engine_BandOut_Proc>(m_module, "BandOut");
    e.terminate_page = resolve<Engine_TerminatePage_Proc>(m_module, "TerminatePage");
    e.destroy_job = resolve<Engine_DestroyJob_Proc>(m_module, "DestroyJob");
    e.reset_job = resolve<Engine_ResetJob_Proc>(m_module, "ResetJob");
    e.terminate_page_ex = resolve<Engine_TerminatePageEx_Proc>(m_module, "TerminatePageEx");
    // TerminatePage and ResetJob are resolved but never called: a library
    // without them still prints.
    if (e.init_job == nullptr) {
        return u"InitJob";
    }
    if (e.init_page == nullptr) {
        return u"InitPage";
    }
    if (e.band_out == nullptr) {
        return u"BandOut";
    }
    if (e.terminate_page_ex == nullptr) {
        return u"TerminatePageEx";
    }
    if (e.destroy_job == nullptr) {
        return u"DestroyJob";
    }
    return {};
}

void Engine_Library::unload() {
    if (m_module != nullptr) {
        FreeLibrary(m_module);
        m_module = nullptr;
    }
    m_exports = Engine_Exports{};
}
