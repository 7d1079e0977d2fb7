/*
 * Keeps one AFX_MODULE_STATE for each loaded module that has been asked about, keyed by the
 * dynamic linker's link map, and a per-thread choice of the current one. The application, name and
 * handle getters read the thread's current state, which falls back to the program's own when the
 * thread has chosen none. States are made on first request under the registry's mutex and are
 * owned by the registry until AfxForgetModuleState drops them.
 */
#include "mfc/AfxModuleState.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <memory>
#include <mutex>

#include "ModuleStates.h"
#include "mfc/CWinApp.h"
#include "win/WinModule.h"

namespace {

struct Registry {
    std::mutex mutex;
    std::map<const void*, std::unique_ptr<AFX_MODULE_STATE>> states;  // by link map of the module
};

Registry& States()
{
    // Never deleted, so code that runs in static destructors still finds it.
    static Registry* registry = new Registry;  // application objects are made during static initialisation
    return *registry;
}

thread_local AFX_MODULE_STATE* t_current = nullptr;

const void* ProgramLinkMap()
{
    // A null name gives the handle of the program itself. The C library uses the link map's
    // address as that handle, so it compares equal to what dladdr1 answers for the program.
    static const void* program = dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
    return program;
}

AFX_MODULE_STATE* StateOfLinkMap(const void* linkMap)
{
    Registry& r = States();
    std::lock_guard lock(r.mutex);
    auto& slot = r.states[linkMap];
    if (!slot) {
        slot = std::make_unique<AFX_MODULE_STATE>();
        auto module = static_cast<HINSTANCE>(const_cast<void*>(linkMap));
        slot->m_hCurrentInstanceHandle = module;
        slot->m_hCurrentResourceHandle = module;
        slot->m_bDLL = linkMap != ProgramLinkMap();
    }
    return slot.get();
}

}  // namespace

AFX_MODULE_STATE* AfxModuleStateOf(const void* addressInModule)
{
    Dl_info info;
    void* linkMap = nullptr;
    // An address that lies in no known module falls back to the program's state.
    if (!addressInModule || !dladdr1(addressInModule, &info, &linkMap, RTLD_DL_LINKMAP) || !linkMap)
        return AfxGetAppModuleState();
    return StateOfLinkMap(linkMap);
}

AFX_MODULE_STATE* AfxGetAppModuleState() { return StateOfLinkMap(ProgramLinkMap()); }

AFX_MODULE_STATE* AfxGetModuleState() { return t_current ? t_current : AfxGetAppModuleState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state)
{
    // Answers the state in effect, not the raw thread pointer. A caller that restores it may thus
    // pin the program's state where none was chosen before; setting null goes back to the
    // fallback.
    AFX_MODULE_STATE* previous = AfxGetModuleState();
    t_current = state;
    return previous;
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

LPCSTR AfxGetAppName() { return AfxGetModuleState()->m_lpszCurrentAppName; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

void AfxSetResourceHandle(HINSTANCE resources) { AfxGetModuleState()->m_hCurrentResourceHandle = resources; }

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

// Only looks: a module without a state gets null here, where AfxModuleStateOf would make one.
AFX_MODULE_STATE* AfxFindModuleState(HMODULE module)
{
    Registry& r = States();
    std::lock_guard lock(r.mutex);
    auto it = r.states.find(module);
    return it == r.states.end() ? nullptr : it->second.get();
}

void AfxForgetModuleState(AFX_MODULE_STATE* state)
{
    if (!state || !state->m_bDLL)
        return;
    // Only the calling thread's choice can be cleared from here, so no other thread may still have
    // this state current.
    if (t_current == state)
        t_current = nullptr;
    Registry& r = States();
    std::lock_guard lock(r.mutex);
    for (auto it = r.states.begin(); it != r.states.end(); ++it)
        if (it->second.get() == state) {
            r.states.erase(it);
            return;
        }
}
