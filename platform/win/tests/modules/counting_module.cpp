// A library whose start-up and shut-down are counted, with one export.
#include "module_journal.h"

WINAPI_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        report_dll_main(module, u"attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        report_dll_main(module, u"detach");
    }
    return TRUE;
}

WINAPI_EXPORT int counting_module_answer() { return 42; }
