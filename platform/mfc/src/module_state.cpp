// Module state of this module and the switch to another module's state.
#include <afxwin.h>

namespace {

AFX_MODULE_STATE g_static_module_state{};
// The state that AFX_MAINTAIN_STATE2 switched in for this thread; null means this module's own
// state.
thread_local AFX_MODULE_STATE* g_current_state = nullptr;

}  // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &g_static_module_state; }

AFX_MODULE_STATE* AfxGetModuleState() { return g_current_state ? g_current_state : &g_static_module_state; }

// The constructor saves the thread's current state and switches to the new one, and the destructor
// restores it. Nested switches therefore unwind in reverse order as their scopes end.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_previous(g_current_state) {
    g_current_state = state;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { g_current_state = m_previous; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

// The change goes to whichever state is current on this thread.
void AfxSetResourceHandle(HINSTANCE resource) { AfxGetModuleState()->m_hCurrentResourceHandle = resource; }

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

LPCTSTR AfxGetAppName() { return AfxGetModuleState()->m_lpszCurrentAppName; }
