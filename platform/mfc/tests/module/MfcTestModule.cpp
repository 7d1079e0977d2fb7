// A shared library with an application object of its own, as the suite's dialog library is.
#include <cstring>

#include "mfc/CDataExchange.h"
#include "mfc/CNotSupportedException.h"
#include "mfc/CWinApp.h"

namespace {

int g_initCount = 0;
void (*g_exitObserver)() = nullptr;

class CTestModuleApp : public CWinApp {
public:
    CTestModuleApp() : CWinApp("MfcTestModule.dll") {}
    BOOL InitInstance() override
    {
        ++g_initCount;
        return TRUE;
    }
    int ExitInstance() override
    {
        if (g_exitObserver)
            g_exitObserver();
        return CWinApp::ExitInstance();
    }
};

CTestModuleApp theApp;

void CopyOut(const CString& text, char* buffer, int size)
{
    std::strncpy(buffer, text, static_cast<size_t>(size));
    buffer[size - 1] = '\0';
}

}  // namespace

// How often the library's application object started and ended (its counters outlive neither).
extern "C" __attribute__((visibility("default"))) int ModuleInitCount() { return g_initCount; }

// Called by ExitInstance, which runs as the library is unloaded.
extern "C" __attribute__((visibility("default"))) void ModuleSetExitObserver(void (*observer)()) { g_exitObserver = observer; }

// A string of the library's own resources, found through its module state.
extern "C" __attribute__((visibility("default"))) int ModuleLoadString(unsigned id, char* buffer, int size)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text;
    text.LoadString(id);
    CopyOut(text, buffer, size);
    return AfxGetApp() == &theApp ? 1 : 0;
}

// The class library's range message as this library has it.
extern "C" __attribute__((visibility("default"))) void ModuleRangeMessage(char* buffer, int size)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString message;
    LPCSTR bounds[2] = {"1", "100"};
    AfxFormatStrings(message, AfxLoadFrameworkString(AFX_IDP_PARSE_INT_RANGE), bounds, 2);
    CopyOut(message, buffer, size);
}

// An export whose work throws: the class library's exception is caught at the boundary and the
// caller's module state is back.
extern "C" __attribute__((visibility("default"))) int ModuleFailingExport()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        AfxThrowNotSupportedException();
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}
