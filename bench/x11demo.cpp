// Windows of the suite's window system on the desktop's display, for a person to try: a frame with
// standard controls, a GL view that turns, a drop-down list, a pop-up menu (right click), a message
// box (the button) and files dropped from a file manager (listed in the list box).
//   DISPLAY=:0 build/release/bench/x11demo
#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "wgl/WinGL.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinSysColor.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/X11Presenter.h"

namespace {

// Each id travels to CreateWindowExA as the child's menu handle. Frame later reads back kButton in
// WM_COMMAND and kList in WM_DROPFILES.
constexpr int kButton = 101, kList = 102, kCombo = 103, kEdit = 104;
constexpr UINT_PTR kTurnTimer = 1;

// GlView sets these in WM_CREATE, draws with them in WM_PAINT and gives them up in WM_DESTROY. The
// context stays null when no pixel format could be set, and painting then skips GL.
HGLRC g_context = nullptr;
HDC g_glDC = nullptr;
float g_angle = 0;

LRESULT GlView(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        g_glDC = GetDC(window);
        PIXELFORMATDESCRIPTOR d{};
        // Pixel formats count from 1. The format has to be set before wglCreateContext, which
        // builds the context for the DC's current format.
        if (DescribePixelFormat(g_glDC, 1, sizeof d, &d) && SetPixelFormat(g_glDC, 1, &d))
            g_context = wglCreateContext(g_glDC);
        // A tick every 30 ms adds 2 degrees, so a full turn takes 180 ticks, about 5.4 seconds.
        SetTimer(window, kTurnTimer, 30, nullptr);
        return 0;
    }
    case WM_TIMER:
        g_angle += 2;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // GL draws through g_glDC, yet BeginPaint and EndPaint are still needed: they validate the
        // window, without which WM_PAINT would keep coming.
        BeginPaint(window, &ps);
        if (g_context && wglMakeCurrent(g_glDC, g_context)) {
            RECT client;
            GetClientRect(window, &client);
            glViewport(0, 0, client.right, client.bottom);
            glClearColor(0.1f, 0.2f, 0.4f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            // Without the reset, glRotatef would multiply onto the previous frame's matrix and the
            // turn would speed up, since g_angle is already the total.
            glLoadIdentity();
            glRotatef(g_angle, 0, 0, 1);
            glBegin(GL_TRIANGLES);
            glColor3f(1, 0, 0);
            glVertex2f(-0.7f, -0.6f);
            glColor3f(0, 1, 0);
            glVertex2f(0.7f, -0.6f);
            glColor3f(0, 0, 1);
            glVertex2f(0, 0.7f);
            glEnd();
            SwapBuffers(g_glDC);
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY:
        KillTimer(window, kTurnTimer);
        // The context is made non-current before it is deleted, and the DC goes last because the
        // context was drawing to it.
        wglMakeCurrent(nullptr, nullptr);
        if (g_context)
            wglDeleteContext(g_context);
        ReleaseDC(window, g_glDC);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT Frame(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        auto make = [window](const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
            return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, window,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        };
        make("Edit", "Type here", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 220, 24, kEdit);
        make("Button", "Ask...", BS_PUSHBUTTON, 240, 10, 90, 24, kButton);
        // For a drop-down list the height of 160 includes the opened list, not just the closed
        // field.
        HWND combo = make("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 44, 220, 160, kCombo);
        for (const char* item : {"First choice", "Second choice", "Third choice"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        HWND list = make("ListBox", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 78, 320, 150, kList);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Drop files on the window"));
        CreateWindowExA(0, "X11DemoGlView", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 340, 10, 240, 218, window, nullptr,
                        nullptr, nullptr);
        // WM_DROPFILES reaches the frame only after this call.
        DragAcceptFiles(window, TRUE);
        return 0;
    }
    case WM_COMMAND:
        // The low word holds the control's id. Notifications from the other controls, and the ids
        // 1 and 2 of the pop-up menu, arrive here too and do nothing.
        if (LOWORD(wParam) == kButton)
            MessageBoxA(window, "The presenter shows this box above its owner.", "X11 demo", MB_OKCANCEL | MB_ICONINFORMATION);
        return 0;
    case WM_RBUTTONUP: {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "A pop-up menu");
        AppendMenuA(menu, MF_STRING, 2, "at the pointer");
        // The message carries client coordinates, which can be negative, hence the signed macros.
        // TrackPopupMenu wants screen coordinates.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &at);
        // The call returns once the menu has closed, so the menu can be destroyed right after it.
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
        DestroyMenu(menu);
        return 0;
    }
    case WM_DROPFILES: {
        auto drop = reinterpret_cast<HDROP>(wParam);
        HWND list = GetDlgItem(window, kList);
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[1024];
            DragQueryFileA(drop, i, name, sizeof name);
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        }
        // Frees the memory of the drop, so no name may be queried after it.
        DragFinish(drop);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

int main()
{
    win::X11Presenter presenter;
    // The display is opened before the first window is created; on failure the program ends with
    // 1.
    if (!presenter.Open()) {
        std::fprintf(stderr, "x11demo: %s\n", presenter.Error().c_str());
        return 1;
    }
    WNDCLASSA c{};
    c.lpfnWndProc = Frame;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // A system colour stands in for a brush as its index plus one, so that index 0 is not taken
    // for no brush.
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    c.lpszClassName = "X11DemoFrame";
    RegisterClassA(&c);
    // The structure is reused, so the view keeps the arrow cursor. With CS_OWNDC it has one DC for
    // its lifetime, which the pixel format and the context stay tied to.
    c.style = CS_OWNDC;
    c.lpfnWndProc = GlView;
    c.hbrBackground = nullptr;
    c.lpszClassName = "X11DemoGlView";
    RegisterClassA(&c);
    // Frame's WM_CREATE runs inside this call and creates the GL view, so both classes must be
    // registered by now.
    HWND frame = CreateWindowExA(0, "X11DemoFrame", "Suite windows on X11", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                 100, 610, 280, nullptr, nullptr, nullptr, nullptr);
    if (!frame)
        return 1;
    MSG message;
    // GetMessageA answers 0 for the WM_QUIT that closing the frame posts and -1 on an error; both
    // end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return presenter.DisplayLost() ? 2 : 0;
}
