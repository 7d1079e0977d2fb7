// System metrics: one table of the classic values of a 96-dpi screen.
#include <cstring>

#include "win/WinError.h"
#include "win/WinMetrics.h"

namespace {

// Every screen-sized answer in this file derives from this size, which SetScreenSize can replace
// at run time.
SIZE g_screen{1024, 768};
RECT g_workArea{0, 0, 0, 0};  // empty: the whole screen

}  // namespace

// The screen-sized answers are worked out from g_screen on each call, so they follow
// SetScreenSize, while the rest are constants. An index without a case gives 0 and sets no error,
// so it looks the same as a real 0 such as the virtual screen's origin.
int GetSystemMetrics(int index)
{
    const int cx = g_screen.cx;
    const int cy = g_screen.cy;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return cy;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return cx;
    // The screen height less one caption: 768 - 19 = 749 by default. The 19 must stay equal to
    // SM_CYCAPTION above.
    case SM_CYFULLSCREEN: return cy - 19;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    case SM_ARRANGE: return 8;  // ARW_HIDE
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMAXTRACK: return cx + 12;
    case SM_CYMAXTRACK: return cy + 12;
    // Larger than the screen by twice the 4 of SM_CXFRAME: 1024 + 8 = 1032 by default.
    case SM_CXMAXIMIZED: return cx + 8;
    case SM_CYMAXIMIZED: return cy + 8;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_CMONITORS: return 1;
    case SM_SAMEDISPLAYFORMAT: return 1;
    default: return 0;
    }
}

// Answers the work area alone; another action or a null buffer fails with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT, LPVOID pvParam, UINT)
{
    if (action == SPI_GETWORKAREA && pvParam) {
        // A rectangle without width or height stands for the full screen, so the default work area
        // follows a later change of size.
        const bool whole = g_workArea.right <= g_workArea.left || g_workArea.bottom <= g_workArea.top;
        *static_cast<RECT*>(pvParam) = whole ? RECT{0, 0, g_screen.cx, g_screen.cy} : g_workArea;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

DWORD GetVersion()
{
    // Low byte major, next byte minor, high word the build number (high bit clear: an NT system).
    return 5u | (0u << 8) | (2195u << 16);
}

// The caller must fill in dwOSVersionInfoSize first; a larger structure passes too. The numbers
// must agree with those packed by GetVersion.
BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 2195;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(info->szCSDVersion, "Service Pack 4");
    return TRUE;
}

namespace win {

// Resets the work area even when the size is refused, so SetWorkArea has to be called after this.
void SetScreenSize(int width, int height)
{
    if (width > 0 && height > 0)
        g_screen = SIZE{width, height};
    g_workArea = RECT{0, 0, 0, 0};
}

void SetWorkArea(const RECT& area) { g_workArea = area; }

SIZE ScreenSize() { return g_screen; }

}  // namespace win
