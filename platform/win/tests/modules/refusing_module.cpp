// A library whose start-up refuses the load.
#include "module_journal.h"

WINAPI_EXPORT BOOL DllMain(HMODULE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        report_dll_main(module, u"refuse");
        return FALSE;
    }
    report_dll_main(module, u"detach");
    return TRUE;
}
