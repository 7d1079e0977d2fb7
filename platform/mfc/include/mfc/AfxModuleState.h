// Module state: which application object, instance and resources "the current module" means.
//
// Every module (the program, or a shared library with a class-library application object of its
// own) has one state. The current one is the program's unless a shared library's export installs
// its own for the length of a call:
//
//     extern "C" int Export() { AFX_MANAGE_STATE(AfxGetStaticModuleState()); ... }
//
// AfxGetApp, AfxGetResourceHandle, CString::LoadString and the dialogs then refer to that library.
#pragma once

#include "win/WinTypes.h"

class CWinApp;
class CWnd;

struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp = nullptr;
    HINSTANCE m_hCurrentInstanceHandle = nullptr;  // the module itself
    HINSTANCE m_hCurrentResourceHandle = nullptr;  // where resources are looked up
    LPCSTR m_lpszCurrentAppName = nullptr;
    BOOL m_bDLL = FALSE;
};

// The state of the module that holds `addressInModule` (made on first use).
AFX_MODULE_STATE* AfxModuleStateOf(const void* addressInModule);
// The current state of the calling thread, and the program's.
AFX_MODULE_STATE* AfxGetModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();
// Installs a state for the thread; answers the one it replaces.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

namespace afx_detail {
// Defined in every translation unit that includes this header, so that its address lies in the
// module that unit is linked into.
[[maybe_unused]] static void ModuleAnchor() {}
}  // namespace afx_detail

// The state of the module whose code says this.
#define AfxGetStaticModuleState() (::AfxModuleStateOf(reinterpret_cast<const void*>(&::afx_detail::ModuleAnchor)))

// Installs a module state for the scope and puts the caller's back on every way out of it,
// exceptions included.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* newState) : m_previous(AfxSetModuleState(newState)) {}
    ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_previous); }
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_previous;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 afxManagedState(p)

// The current module's application object, its name, instance and resource module.
CWinApp* AfxGetApp();
LPCSTR AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);
CWnd* AfxGetMainWnd();
