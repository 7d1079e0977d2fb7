/*
 * Runs a child window that shows a text and a count, and fires events for what it was given to
 * show and where it was clicked. Show stores the values and marks the window for repainting; Paint
 * later draws them from the object. One window class serves the windows of all the objects, and
 * g_windows decides when it is registered and dropped. Messages find their object through the
 * window's user data, set after creation and cleared before destruction.
 */
#include "TestControl.h"

#include "com/CComVariant.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"

namespace {

constexpr char kWindowClass[] = "ComTestControlWindow";
// The class lives while windows of it do: its procedure is in this module, which may be unloaded.
int g_windows = 0;

// A nonzero g_windows means the class is registered already, so this must run before the count
// goes up for the new window.
bool RegisterWindowClass()
{
    if (g_windows > 0)
        return true;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Messages sent while CreateWindowExA runs get default handling; CreateControlWindow puts
    // WindowProcedure in place afterwards.
    windowClass.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); };
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassExA(&windowClass) != 0;
}

}  // namespace

const com::DispatchTable& TestControl::DispatchMembers()
{
    using Call = com::DispatchCall;
    static const com::DispatchTable table = com::MakeDispatchTable<TestControl>({
        {"Show", comtest::kShow, DISPATCH_METHOD, {VT_BSTR, VT_I4},
         [](TestControl& self, Call& call) {
             self.m_text = call.Arguments().Text(0);
             self.m_count = call.Arguments().Long(1);
             if (self.m_window)
                 InvalidateRect(self.m_window, nullptr, TRUE);
             // Listeners get the event with or without a window, and need not wait for the
             // repaint.
             self.m_events.Fire(comtest::kShown, {CComVariant(self.m_text.c_str()), CComVariant(self.m_count)});
             return S_OK;
         }},
        {"Text", comtest::kText, DISPATCH_PROPERTYGET, {},
         [](TestControl& self, Call& call) {
             call.Result().vt = VT_BSTR;
             call.Result().bstrVal = com::BstrFromUtf8(self.m_text);
             return S_OK;
         }},
    });
    return table;
}

HRESULT TestControl::CreateControlWindow(HWND parent, const RECT* rect, UINT id, DWORD style, HWND* window)
{
    if (!rect || !window)
        return E_POINTER;
    *window = nullptr;
    if (m_window)
        return E_UNEXPECTED;
    if (!RegisterWindowClass())
        return E_FAIL;
    // The rectangle holds edges but the call takes a size: left 10 and right 110 give a width of
    // 100. For a child window the menu argument carries its id.
    m_window = CreateWindowExA(0, kWindowClass, "", style | WS_CHILD, rect->left, rect->top, rect->right - rect->left,
                               rect->bottom - rect->top, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                               nullptr, nullptr);
    if (!m_window) {
        // With no other window the class was registered just now; left behind, it would make the
        // next RegisterClassExA fail as a duplicate.
        if (g_windows == 0)
            UnregisterClassA(kWindowClass, nullptr);
        return E_FAIL;
    }
    ++g_windows;
    // Set before the procedure is swapped, so that the first message WindowProcedure gets already
    // finds its object.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TestControl::WindowProcedure));
    *window = m_window;
    return S_OK;
}

HRESULT TestControl::MoveControlWindow(const RECT* rect)
{
    if (!rect)
        return E_POINTER;
    if (!m_window)
        return E_UNEXPECTED;
    return MoveWindow(m_window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE)
               ? S_OK
               : E_FAIL;
}

HRESULT TestControl::DestroyControlWindow()
{
    if (!m_window)
        return S_FALSE;
    HWND window = m_window;
    // Cleared before the window goes: a nested call then returns S_FALSE, and the messages
    // DestroyWindow sends get default handling instead of reaching an object that may be in its
    // destructor.
    m_window = nullptr;
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    if (--g_windows == 0)
        UnregisterClassA(kWindowClass, nullptr);
    return S_OK;
}

HRESULT TestControl::GetControlWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_window;
    return S_OK;
}

LRESULT TestControl::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TestControl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self) {
        switch (message) {
        case WM_PAINT: self->Paint(window); return 0;
        case WM_LBUTTONDOWN:
            self->m_events.Fire(comtest::kClicked,
                                {CComVariant(static_cast<LONG>(GET_X_LPARAM(lParam))),
                                 CComVariant(static_cast<LONG>(GET_Y_LPARAM(lParam)))});
            return 0;
        default: break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void TestControl::Paint(HWND window)
{
    // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    HBRUSH face = CreateSolidBrush(RGB(255, 250, 220));
    FillRect(dc, &area, face);
    DeleteObject(face);
    FrameRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    const std::string line = m_text + " (" + std::to_string(m_count) + ")";
    DrawTextA(dc, line.c_str(), static_cast<int>(line.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
}
