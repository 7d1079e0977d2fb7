/*
 * Registers a window class whose windows each create a COM control named by their own window text
 * and keep it until they are destroyed. WM_CREATE makes the control and stores one counted
 * reference in the window's extra bytes, WM_SIZE fits it to the client area, and WM_DESTROY takes
 * it down. AtlAxWinInit must run before such a window is created, and COM must be initialised on
 * the creating thread, or the host stays empty.
 */
#include "com/AxHost.h"

#include <string>

#include "com/CComPtr.h"
#include "com/ComRuntime.h"
#include "com/ControlWindow.h"
#include "win/WinMessage.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinWindow.h"

namespace {

constexpr char kHostClass[] = "AtlAxWin";
constexpr int kControlSlot = 0;  // the window's extra bytes hold the control's IUnknown

IUnknown* HostedControl(HWND host) { return reinterpret_cast<IUnknown*>(GetWindowLongPtrA(host, kControlSlot)); }

// The control named by the host's text, with its window in the host's client area.
void CreateHostedControl(HWND host, const char* name, int width, int height)
{
    if (!name || !*name)
        return;
    const std::u16string wide = win::Utf8ToUtf16(name);
    CLSID clsid;
    // A leading brace means a class ID in text form; other text, such as "Demo.View", is looked up
    // as a ProgID.
    const HRESULT named = wide.front() == u'{' ? CLSIDFromString(wide.c_str(), &clsid) : CLSIDFromProgID(wide.c_str(), &clsid);
    if (FAILED(named))
        return;
    CComPtr<IUnknown> control;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control))))
        return;
    CComPtr<IControlWindow> placement;
    if (FAILED(control.QueryInterface(&placement)))
        return;
    const RECT area{0, 0, width, height};
    HWND window = nullptr;
    if (FAILED(placement->CreateControlWindow(host, &area, 0, WS_CHILD | WS_VISIBLE, &window)))
        return;
    // Stored last, so the slot is non-zero only when the control's window exists. Detach hands
    // over the reference without releasing it; ReleaseHostedControl gives it back.
    SetWindowLongPtrA(host, kControlSlot, reinterpret_cast<LONG_PTR>(control.Detach()));
}

void ReleaseHostedControl(HWND host)
{
    IUnknown* control = HostedControl(host);
    if (!control)
        return;
    // Cleared before the control is called, so that a message arriving during teardown finds no
    // control.
    SetWindowLongPtrA(host, kControlSlot, 0);
    CComPtr<IControlWindow> placement;
    if (SUCCEEDED(control->QueryInterface(IID_IControlWindow, reinterpret_cast<void**>(&placement))))
        placement->DestroyControlWindow();
    // Given back early, so that the next Release drops the last reference the host holds.
    placement.Release();
    control->Release();
}

LRESULT HostProcedure(HWND host, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        CreateHostedControl(host, create->lpszName, create->cx, create->cy);
        return 0;
    }
    case WM_SIZE:
        if (IUnknown* control = HostedControl(host)) {
            CComPtr<IControlWindow> placement;
            if (SUCCEEDED(control->QueryInterface(IID_IControlWindow, reinterpret_cast<void**>(&placement)))) {
                // The low word is the width and the high word the height: 0x00C80140 gives 320 by
                // 200.
                const RECT area{0, 0, LOWORD(lParam), HIWORD(lParam)};
                placement->MoveControlWindow(&area);
            }
        }
        return 0;
    case WM_DESTROY: ReleaseHostedControl(host); return 0;
    default: return DefWindowProcA(host, message, wParam, lParam);
    }
}

}  // namespace

BOOL AtlAxWinInit()
{
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(nullptr, kHostClass, &existing))
        return TRUE;
    WNDCLASSEXA hostClass{};
    hostClass.cbSize = sizeof hostClass;
    hostClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
    hostClass.lpfnWndProc = HostProcedure;
    hostClass.cbWndExtra = sizeof(LONG_PTR);
    hostClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    hostClass.lpszClassName = kHostClass;
    // The second lookup covers another thread registering the class after the first check.
    return RegisterClassExA(&hostClass) != 0 || GetClassInfoExA(nullptr, kHostClass, &existing);
}

HRESULT AtlAxGetControl(HWND host, IUnknown** control)
{
    if (!control)
        return E_POINTER;
    *control = nullptr;
    // One byte more than the name and its zero need. "AtlAxWin80" is cut to "AtlAxWin8" and still
    // differs; a 9-byte buffer would cut it to a false match.
    char className[sizeof kHostClass + 1] = {};
    if (!IsWindow(host) || GetClassNameA(host, className, sizeof className) == 0 ||
        std::string(className) != kHostClass)
        return E_FAIL;
    IUnknown* hosted = HostedControl(host);
    if (!hosted)
        return E_FAIL;
    hosted->AddRef();
    *control = hosted;
    return S_OK;
}
