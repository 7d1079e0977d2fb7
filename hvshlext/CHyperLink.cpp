/*
 * Draws a clickable text in a window of its own and follows the pointer by capturing the mouse.
 * Create registers the window class if no link window exists, makes the window and then puts
 * WindowProcedure in place; SetLink must follow to supply text, target, cursor and font. Mouse
 * messages move the link between idle, hovering and pressed, and Paint picks the colour from that
 * state. The text width Paint measures also bounds the area where the pointer counts as over the
 * link. A module-wide count of live windows decides when the class may be unregistered.
 */
#include "hvshlext/CHyperLink.h"

#include "hvshlext/HvShlExtServer.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"
#include "win/WinShell.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowValues.h"

namespace {

constexpr char kWindowClass[] = "URL Link";
constexpr UINT kHandCursor = 227;
constexpr int kLongestText = 2048;

// The class's procedure lies in this module, which the shell may unload: the class lives while
// link windows do. A class cannot go while a window of it is being destroyed, so the last link
// object to go unregisters it, once its window is gone.
int g_links = 0;

void UnregisterLinkClass()
{
    // A failed Create also comes through here, to take back a class it has just registered.
    if (g_links == 0)
        UnregisterClassA(kWindowClass, hvshlext::ResourceModule());
}

bool RegisterLinkClass()
{
    if (g_links > 0)
        return true;
    WNDCLASSEXA linkClass{};
    linkClass.cbSize = sizeof linkClass;
    linkClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    // The default procedure serves during creation; Create swaps in the real one once the object
    // is attached.
    linkClass.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); };
    linkClass.hInstance = hvshlext::ResourceModule();
    linkClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    linkClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    linkClass.lpszClassName = kWindowClass;
    return RegisterClassExA(&linkClass) != 0;
}

}  // namespace

CHyperLink::~CHyperLink()
{
    // DestroyWindow sends WM_NCDESTROY before it returns, and that lowers g_links, so
    // unregistering must come after it. If the parent has already destroyed the window, m_hWnd is
    // null and this step is skipped.
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    if (m_created)
        UnregisterLinkClass();
    if (m_font)
        DeleteObject(m_font);
    if (m_hand)
        DestroyCursor(m_hand);
}

bool CHyperLink::Create(HWND parent, const RECT& rect, UINT id)
{
    if (m_hWnd || !RegisterLinkClass())
        return false;
    HWND window = CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), hvshlext::ResourceModule(),
                                  nullptr);
    if (!window) {
        UnregisterLinkClass();
        return false;
    }
    ++g_links;
    m_created = true;
    m_hWnd = window;
    // The object goes in before the procedure that reads it. The count raised above pairs with the
    // decrement at WM_NCDESTROY.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CHyperLink::WindowProcedure));
    return true;
}

void CHyperLink::SetLink(const char* text, const char* target)
{
    m_target = target ? target : "";
    if (m_hWnd)
        SetWindowTextA(m_hWnd, text ? text : "");
    m_textWidth = 0;
    if (!m_hand)
        m_hand = LoadCursorA(hvshlext::ResourceModule(), MAKEINTRESOURCEA(kHandCursor));
    if (!m_font) {
        // A stock font cannot be changed, so its description is copied, underlined and made into a
        // font the link owns.
        LOGFONTA font{};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        font.lfUnderline = TRUE;
        m_font = CreateFontIndirectA(&font);
    }
}

void CHyperLink::SetColour(COLORREF colour)
{
    m_colour = colour;
    if (m_hWnd)
        Repaint(false);
}

void CHyperLink::SetHoverColour(COLORREF colour)
{
    m_hoverColour = colour;
    if (m_hWnd)
        Repaint(false);
}

void CHyperLink::Repaint(bool now)
{
    InvalidateRect(m_hWnd, nullptr, FALSE);
    if (now)
        UpdateWindow(m_hWnd);
}

LRESULT CHyperLink::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CHyperLink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    // The window's last message, which also comes when the parent destroys it. Clearing m_hWnd
    // keeps the destructor from destroying a window that is gone.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        --g_links;
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT CHyperLink::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    // Reports the erasing as done; Paint fills the background itself, which avoids flicker between
    // the two.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        if (m_hovering) {
            SetCursor(m_hand);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE: MouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_LBUTTONDOWN:
        if (m_hovering) {
            // Dropping the hover returns the text to its normal colour, while m_pressed keeps
            // MouseMove from starting a new hover until the button is released.
            m_pressed = true;
            m_hovering = false;
            Repaint(true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_pressed) {
            Repaint(true);
            ShellExecuteA(nullptr, "open", m_target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            m_pressed = false;
        }
        // The capture taken for the hover would otherwise keep the dialog's other controls from
        // the pointer until it passed over the text again.
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
        return 0;
    default: break;
    }
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CHyperLink::MouseMove(POINT point)
{
    if (m_hovering) {
        RECT area;
        GetClientRect(m_hWnd, &area);
        // With a text 80 pixels wide, x from 0 to 79 is inside and 80 ends the hover. The capture
        // is what delivers moves beyond the window, with negative coordinates too.
        if (m_textWidth > 0)
            area.right = area.left + m_textWidth;
        const bool inside =
            point.x >= area.left && point.x < area.right && point.y >= area.top && point.y < area.bottom;
        if (!inside) {
            m_hovering = false;
            ReleaseCapture();
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            Repaint(false);
        }
        return;
    }
    // While pressed the capture is the button's; beyond the text the link is not hit.
    if (m_pressed || (m_textWidth > 0 && point.x > m_textWidth))
        return;
    m_hovering = true;
    SetCursor(m_hand);
    SetCapture(m_hWnd);
    Repaint(false);
}

void CHyperLink::Paint(HDC given)
{
    char text[kLongestText + 1] = {};
    const int length = GetWindowTextA(m_hWnd, text, sizeof text);
    PAINTSTRUCT paint{};
    HDC dc = given ? given : BeginPaint(m_hWnd, &paint);
    SetBkMode(dc, OPAQUE);
    const HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    SetTextColor(dc, m_hovering ? m_hoverColour : m_colour);
    // Measured after the font is selected, since the width depends on it. An empty text stays at
    // 0, and MouseMove then takes the full window as the link.
    if (m_textWidth == 0) {
        SIZE extent{};
        GetTextExtentPoint32A(dc, text, length, &extent);
        m_textWidth = extent.cx;
    }
    RECT area;
    GetClientRect(m_hWnd, &area);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(GetParent(m_hWnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd)));
    if (brush)
        FillRect(dc, &area, brush);
    TextOutA(dc, 0, 0, text, length);
    if (oldFont)
        SelectObject(dc, oldFont);
    // Pairs with BeginPaint, which also validates the window; a DC passed in belongs to the
    // caller.
    if (!given)
        EndPaint(m_hWnd, &paint);
}
