// Stand-ins for the Paper Config dialog and for the export and import of the
// advanced-definitions file, which are built separately: the Paper Config
// button acts as if the dialog were cancelled, and Export and Import do
// nothing.
#include <afxwin.h>

#include <cstdint>

INT_PTR run_paper_config_dialog() { return IDCANCEL; }

void export_advanced_definitions(CWnd*) {}

bool import_advanced_definitions(CWnd*, std::int32_t, float, std::int32_t, std::int32_t, std::int32_t*, std::int32_t*) {
    return false;
}
