// The application object and its command-target bases.
#include <afxwin.h>

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return 0; }

CWinApp::CWinApp(LPCTSTR app_name) : m_pszAppName(app_name), m_hInstance(nullptr) {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    state->m_pCurrentWinApp = this;
    state->m_lpszCurrentAppName = app_name;
}

CWinApp::~CWinApp() {
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    if (state->m_pCurrentWinApp == this) {
        state->m_pCurrentWinApp = nullptr;
    }
}

// A library's application has nothing to start unless it overrides this.
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

int AfxMessageBox(LPCTSTR text, UINT type, UINT /*help_id*/) {
    return MessageBoxW(GetActiveWindow(), text, AfxGetAppName(), type);
}
