// What a window does with a message its procedure leaves to the system.
#include <cstring>

#include "WindowManager.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinWindowTree.h"

using namespace win::detail;

namespace {

// Names the part of the window under a screen point. The tests run in order and the first match
// wins: outside, client area, sizing frame, caption, menu bar, scroll bars, and border for the
// rest.
LRESULT HitTest(Window& w, POINT screen)
{
    const RECT r = WindowRectOnScreen(w);
    if (!Contains(r, screen))
        return HTNOWHERE;
    const POINT p{screen.x - r.left, screen.y - r.top};  // window coordinates
    if (w.region && !PtInRegion(w.region, p.x, p.y))
        return HTNOWHERE;
    // `client` is in window coordinates, like p. Testing it first means that the tests below see
    // only points of the frame.
    if (Contains(w.client, p))
        return HTCLIENT;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (w.style & WS_THICKFRAME) {
        const int frame = GetSystemMetrics(SM_CXFRAME);
        // With a width of 200 and a frame of 4, x from 0 to 3 is left and from 196 to 199 right.
        // Top and bottom are asked first and look at the sides, so x = 2, y = 2 gives HTTOPLEFT.
        const bool left = p.x < frame, right = p.x >= width - frame;
        const bool top = p.y < frame, bottom = p.y >= height - frame;
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask must match; a
    // plain border is no caption.
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        const int frame = (w.style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
        const int caption = GetSystemMetrics((w.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        if (p.y >= frame && p.y < frame + caption) {
            const int button = GetSystemMetrics(SM_CXSIZE);
            // With a width of 200, a frame of 4 and buttons of 18, x from 178 on closes, x below
            // 22 is the system menu, and the caption lies between.
            if ((w.style & WS_SYSMENU) && p.x >= width - frame - button)
                return HTCLOSE;
            if ((w.style & WS_SYSMENU) && p.x < frame + button)
                return HTSYSMENU;
            return HTCAPTION;
        }
        if (w.menu && p.y >= frame + caption && p.y < frame + caption + GetSystemMetrics(SM_CYMENU))
            return HTMENU;
    }
    // WM_NCCALCSIZE takes the bars out of the client area, so they begin just where it ends.
    if ((w.style & WS_VSCROLL) && p.x >= w.client.right && p.y >= w.client.top && p.y < w.client.bottom)
        return HTVSCROLL;
    if ((w.style & WS_HSCROLL) && p.y >= w.client.bottom && p.x >= w.client.left && p.x < w.client.right)
        return HTHSCROLL;
    return HTBORDER;
}

}  // namespace

// Calls that pass a message on go through Send, so the receiving window's own procedure sees it
// first and may answer otherwise. A handle that is no longer a window gives 0.
LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The name may be a resource number instead of a pointer, and that must not be read as
        // text.
        if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName))
            StoreText(*w, create->lpszName);
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // wParam FALSE: lParam is the window rectangle, turned into the client rectangle.
        RECT* r = reinterpret_cast<RECT*>(lParam);
        // In this form the first of the three rectangles is the one to turn from window into
        // client area.
        if (wParam)
            r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
        if (!r)
            return 0;
        if (!w->minimized) {
            // Insets of 4, 23, 4 and 4 turn {100, 100, 300, 200} into {104, 123, 296, 196}; a
            // vertical bar of 16 then moves the right edge to 280. A child window gets no room for
            // a menu.
            const RECT insets = FrameInsets(w->style, w->exStyle, w->menu && !(w->style & WS_CHILD));
            r->left += insets.left;
            r->top += insets.top;
            r->right -= insets.right;
            r->bottom -= insets.bottom;
            if (w->style & WS_VSCROLL)
                r->right -= GetSystemMetrics(SM_CXVSCROLL);
            if (w->style & WS_HSCROLL)
                r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
            // A window smaller than its frame gets an empty client area, never one of negative
            // size.
            if (r->right < r->left)
                r->right = r->left;
            if (r->bottom < r->top)
                r->bottom = r->top;
        } else {
            // A minimized window has an empty client area at its top left corner.
            r->right = r->left;
            r->bottom = r->top;
        }
        return 0;
    }
    case WM_NCHITTEST: return HitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintFrame(*w); return 0;
    case WM_NCACTIVATE:
        InvalidateFrame(*w);
        return TRUE;
    case WM_SETTEXT:
        StoreText(*w, reinterpret_cast<const char*>(lParam));
        // Only a caption shows the text, so other windows need no new frame.
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            InvalidateFrame(*w);
        return TRUE;
    case WM_GETTEXT: return CopyWindowText(*w, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Nothing is drawn, but the pair marks the area as painted; without it WM_PAINT would keep
        // coming.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The class brush, or (HBRUSH)(COLOR_x + 1) for a system colour; none leaves the erasing to the painter.
        const RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        const HBRUSH background = w->windowClass->background;
        return background && FillRect(reinterpret_cast<HDC>(wParam), &client, background) ? 1 : 0;
    }
    case WM_CLOSE: DestroyWindow(handle); return 0;
    // WM_MOVE and WM_SIZE start here, so a procedure that handles this message without passing it
    // on gets neither of them from it.
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        if (!(pos->flags & SWP_NOCLIENTMOVE)) {
            // The position is that of the client area: with the window at 100 and the client area
            // 4 inside it, 104 is sent.
            POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
            Send(*w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        }
        // The WM_MOVE handler may have destroyed the window, so it is looked up again.
        if (!(pos->flags & SWP_NOCLIENTSIZE) && Find(handle)) {
            const WPARAM kind = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
            Send(*w, WM_SIZE, kind, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        }
        return 0;
    }
    case WM_GETMINMAXINFO: return 0;
    case WM_SETCURSOR: {
        // A parent may decide the cursor for its children.
        if ((w->style & WS_CHILD) && w->parent && Send(*w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // Hit codes can be negative, so the word is read as signed.
        const int hit = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        if (hit == HTCLIENT && w->windowClass->cursor) {
            SetCursor(w->windowClass->cursor);
            return FALSE;
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent) {
            // A parent that answers 0 leaves the decision to the default.
            const LRESULT answer = Send(*w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer)
                return answer;
        }
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
        // The wheel climbs from parent to parent until a window uses it or the top-level window is
        // reached.
        if ((w->style & WS_CHILD) && w->parent)
            return Send(*w->parent, WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized, and then it takes no focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
            SetFocus(handle);
        return 0;
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_CONTEXTMENU carries screen coordinates. WM_RBUTTONUP has client ones and needs
        // converting, while WM_NCRBUTTONUP below already has screen ones.
        ClientToScreen(handle, &p);
        Send(*w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), MAKELPARAM(p.x, p.y));
        return 0;
    }
    case WM_NCRBUTTONUP:
        Send(*w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), lParam);
        return 0;
    case WM_CONTEXTMENU:
        // wParam is passed unchanged, so a parent can still tell which window was clicked.
        if ((w->style & WS_CHILD) && w->parent)
            Send(*w->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_KEYF1: {
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.iCtrlId = static_cast<int>(w->id);
        help.hItemHandle = handle;
        GetCursorPos(&help.MousePos);
        // Sent to the window itself first; the WM_HELP case then passes it up the parents until
        // one answers.
        Send(*w, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        return 0;
    }
    case WM_HELP:
        if ((w->style & WS_CHILD) && w->parent)
            return Send(*w->parent, WM_HELP, wParam, lParam);
        return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // Only a first press closes; the second press of a double click does not ask again.
        if (wParam == HTCLOSE && message == WM_NCLBUTTONDOWN) {
            Send(*w, WM_SYSCOMMAND, SC_CLOSE, lParam);
        } else if (wParam == HTMENU) {
            // The mouse position is on the screen, but the menu bar is searched in window
            // coordinates.
            const RECT r = WindowRectOnScreen(*w);
            TrackMenuBar(*w, MenuBarItemAt(*w, POINT{GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top}));
        }
        else if (wParam == HTHSCROLL || wParam == HTVSCROLL)
            TrackWindowScrollBar(*w, static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its children has the keyboard; F10
        // opens the first menu of its menu bar.
        if (wParam == VK_F4 && (lParam & (1 << 29))) {
            // Posted, not sent, so this key message is finished before the window closes.
            if (HWND root = GetAncestor(handle, GA_ROOT))
                PostMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wParam == VK_F10) {
            if (auto root = Find(GetAncestor(handle, GA_ROOT)))
                TrackMenuBar(*root, 0);
        }
        return 0;
    case WM_SYSCHAR:
        // Alt and an access key open that menu of the top-level window's menu bar.
        if (lParam & (1 << 29))
            if (auto root = Find(GetAncestor(handle, GA_ROOT))) {
                const int item = MenuBarItemOfKey(*root, static_cast<UINT>(wParam));
                // A negative index means that no menu has this key. The beep is kept for windows
                // with a menu bar.
                if (item >= 0)
                    TrackMenuBar(*root, item);
                else if (root->menu)
                    MessageBeep(MB_OK);
            }
        return 0;
    case WM_SYSCOMMAND:
        // A disabled window is not closed, minimized or maximized by a system command.
        if ((w->style & WS_DISABLED) && ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_MINIMIZE ||
                                         (wParam & 0xFFF0) == SC_MAXIMIZE))
            return 0;
        // The low four bits of a system command are reserved, so 0xF062 must count as SC_CLOSE,
        // 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Goes through WM_CLOSE, so the program can ask or refuse; only the default answer to
            // that destroys the window.
            if (!(w->windowClass->style & CS_NOCLOSE))
                Send(*w, WM_CLOSE, 0, 0);
            return 0;
        case SC_MINIMIZE: ShowWindow(handle, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(handle, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(handle, SW_RESTORE); return 0;
        default: return 0;
        }
    // A list box that wants the keyboard asks its owner first: an owner that leaves the key to
    // the list answers -1, as 0 would move the list to its first item.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_CANCELMODE:
        // Another window's capture is left alone.
        if (Manager().capture == handle)
            ReleaseCapture();
        return 0;
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam ? w->bigIcon : w->smallIcon);
    case WM_SETICON: {
        // Nonzero wParam means the big icon. The reference lets one path read the old handle,
        // store the new one and return the old to the sender.
        HICON& slot = wParam ? w->bigIcon : w->smallIcon;
        const HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        InvalidateFrame(*w);
        return reinterpret_cast<LRESULT>(old);
    }
    default: return 0;
    }
}
