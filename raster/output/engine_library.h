// The printer-engine library as page output loads it for one page: the
// library of this build's processor from the engine folder, and its exports
// resolved by name. Unloaded when it goes.
#pragma once

#include <engine_api.h>
#include <windows.h>

#include <string>

struct Engine_Exports {
    Engine_InitJob_Proc init_job = nullptr;
    Engine_InitPage_Proc init_page = nullptr;
    Engine_BandOut_Proc band_out = nullptr;
    Engine_TerminatePage_Proc terminate_page = nullptr;
    Engine_DestroyJob_Proc destroy_job = nullptr;
    Engine_ResetJob_Proc reset_job = nullptr;
    Engine_TerminatePageEx_Proc terminate_page_ex = nullptr;
};

class Engine_Library {
public:
    Engine_Library() = default;
    Engine_Library(const Engine_Library&) = delete;
    Engine_Library& operator=(const Engine_Library&) = delete;
    ~Engine_Library();

    // Loads the engine library from the engine folder and resolves its seven
    // exports. Answers what is missing: empty when the library and the five
    // exports page output calls are there; else the library's file name (not
    // found, or a folder too long for the engine's path records) or the name
    // of the first called export it lacks.
    std::u16string load();
    // Frees the library when it is loaded.
    void unload();

    const Engine_Exports& exports() const noexcept { return m_exports; }

private:
    HMODULE m_module = nullptr;
    Engine_Exports m_exports;
};
