// The plug-in's application object: finds and loads the per-language resource
// library when the host loads the plug-in and frees it when the host unloads it.
#pragma once

#include <afxwin.h>

class CMfcdll1App : public CWinApp {
public:
    CMfcdll1App();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The loaded resource library; null until InitInstance succeeds.
    HMODULE m_resource_module;

    DECLARE_MESSAGE_MAP()
};

extern CMfcdll1App theApp;

// The resource library of the running plug-in: message texts, the " - by %s"
// format, the spool-status dialogs and their bitmaps, and the module of every
// error the driver throws.
HMODULE get_resource_module();
