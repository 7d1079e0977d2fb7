#include "CtkApplication.h"

IMPLEMENT_DYNCREATE(CtkApplication, CWinApp)

CtkApplication::CtkApplication(LPCSTR appName) : CWinApp(appName) {}

CtkApplication::~CtkApplication() = default;

void CtkBeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CtkEndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}
