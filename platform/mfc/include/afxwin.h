// The application framework's core classes for a regular library module:
// the application object, its module state and the library start-up that
// drives it, and the application message box.
#pragma once

#include <windows.h>

class CWinApp;

// The state of one module (the plug-in, or any other library that links the
// framework): its instance handle, the module resources are read from, and
// its application object.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    CWinApp* m_pCurrentWinApp;
    LPCTSTR m_lpszCurrentAppName;
};

// This module's own state.
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The state in effect on this thread (this module's own unless switched).
AFX_MODULE_STATE* AfxGetModuleState();

// Switches to a module's state for the life of the object.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resource);
CWinApp* AfxGetApp();
LPCTSTR AfxGetAppName();

// The application message box: owned by the active window, captioned with the
// application's name.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT help_id = 0);

// Message maps: the classes here route no messages yet; the macros keep the
// declarations in the form the framework expects.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT_PTR nSig;
    void (*pfn)();
};
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                     \
protected:                                        \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                    \
        typedef baseClass TheBaseClass;                                                  \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                    \
    {0, 0, 0, 0, 0, nullptr}};                                               \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, \
                                          &_messageEntries[0]};              \
    return &messageMap;                                                      \
    }

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
};

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CWinThread : public CCmdTarget {
public:
    CWinThread() = default;
    virtual BOOL InitInstance();
    virtual int ExitInstance();
};

// The module's application object. Constructing it makes it the module's
// application; the library start-up calls InitInstance, and ExitInstance when
// start-up fails or the library unloads.
class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR app_name = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    LPCTSTR m_pszAppName;
    HINSTANCE m_hInstance;
};
