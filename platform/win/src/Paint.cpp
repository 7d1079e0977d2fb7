// The painting protocol: update areas, WM_PAINT, erasing, the frame and scrolling pixels.
#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "WindowManager.h"
#include "win/WinError.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"

namespace win::detail {

namespace {

enum class Children { None, Unclipped, All };

RECT ClientArea(const Window& w) { return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top}; }

void Invalidate(Window& window, const RECT* rect, bool erase, Children children)
{
    if (!IsVisibleInTree(window))
        return;
    const RECT area = rect ? Intersect(*rect, ClientArea(window)) : ClientArea(window);
    if (!IsEmpty(area)) {
        window.update = window.hasUpdate ? Union(window.update, area) : area;
        window.hasUpdate = true;
        window.erasePending = window.erasePending || erase;
        Manager().needPaint.insert(reinterpret_cast<uintptr_t>(window.handle));
    }
    if (children == Children::None || (children == Children::Unclipped && (window.style & WS_CLIPCHILDREN)))
        return;
    const RECT inParent = rect ? *rect : ClientArea(window);
    for (Window* child : window.children) {
        if (!(child->style & WS_VISIBLE) || IsEmpty(Intersect(child->rect, inParent)))
            continue;
        const RECT childArea = Offset(Intersect(child->rect, inParent), -(child->rect.left + child->client.left),
                                      -(child->rect.top + child->client.top));
        if (child->client.left != 0 || child->client.top != 0 ||
            child->client.right != child->rect.right - child->rect.left ||
            child->client.bottom != child->rect.bottom - child->rect.top)
            InvalidateFrame(*child);
        Invalidate(*child, &childArea, erase, children == Children::All ? Children::All : Children::Unclipped);
    }
}

// Fills a rectangle of window coordinates on the window's surface, within its visible parts.
void FillWindowRect(Window& window, const RECT& rect, COLORREF colour)
{
    POINT origin{};
    std::vector<RECT> parts = VisibleParts(window, false, origin);
    Window* top = TopLevelOf(window);
    if (!top->surface)
        return;
    const uint32_t pixel = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    const RECT target = Offset(rect, origin.x, origin.y);
    for (const RECT& part : parts) {
        const RECT r = Intersect(Intersect(target, part), RECT{0, 0, top->surface->Width(), top->surface->Height()});
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(top->surface->Row(y) + r.left, top->surface->Row(y) + r.right, pixel);
    }
}

void FillEdge(Window& w, RECT r, int colourTopLeft, int colourBottomRight)
{
    FillWindowRect(w, RECT{r.left, r.top, r.right, r.top + 1}, GetSysColor(colourTopLeft));
    FillWindowRect(w, RECT{r.left, r.top, r.left + 1, r.bottom}, GetSysColor(colourTopLeft));
    FillWindowRect(w, RECT{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(colourBottomRight));
    FillWindowRect(w, RECT{r.right - 1, r.top, r.right, r.bottom}, GetSysColor(colourBottomRight));
}

RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

}  // namespace

void InvalidateClient(Window& window, const RECT* rect, bool erase, bool children)
{
    Invalidate(window, rect, erase, children ? Children::Unclipped : Children::None);
}

void InvalidateFrame(Window& window)
{
    if (!IsVisibleInTree(window))
        return;
    window.framePending = true;
    Manager().needPaint.insert(reinterpret_cast<uintptr_t>(window.handle));
}

void RefreshPaintFlag(Window& window)
{
    if (!window.hasUpdate && !window.framePending)
        Manager().needPaint.erase(reinterpret_cast<uintptr_t>(window.handle));
}

void ValidateClient(Window& window, const RECT* rect)
{
    if (!window.hasUpdate)
        return;
    if (!rect) {
        window.hasUpdate = false;
    } else {
        RECT left{};
        for (const RECT& r : Subtract({window.update}, *rect))
            left = Union(left, r);
        window.hasUpdate = !IsEmpty(left);
        window.update = left;
    }
    if (!window.hasUpdate)
        window.erasePending = false;
    RefreshPaintFlag(window);
}

std::vector<RECT> VisibleParts(Window& window, bool clientArea, POINT& originOnSurface)
{
    originOnSurface = POINT{0, 0};
    if (!IsVisibleInTree(window))
        return {};
    Window* top = TopLevelOf(window);
    const POINT topOrigin{top->rect.left, top->rect.top};
    const RECT onScreen = clientArea ? Offset(ClientArea(window), ClientOriginOnScreen(window).x,
                                              ClientOriginOnScreen(window).y)
                                     : WindowRectOnScreen(window);
    const RECT area = Offset(onScreen, -topOrigin.x, -topOrigin.y);
    originOnSurface = POINT{area.left, area.top};
    std::vector<RECT> parts{area};
    // Ancestors clip to their client areas; siblings above clip windows that ask for it.
    for (Window* w = &window; w->parent; w = w->parent) {
        Window* parent = w->parent;
        const POINT parentOrigin = ClientOriginOnScreen(*parent);
        const RECT parentClient = Offset(ClientArea(*parent), parentOrigin.x - topOrigin.x, parentOrigin.y - topOrigin.y);
        std::vector<RECT> clipped;
        for (const RECT& r : parts)
            if (RECT i = Intersect(r, parentClient); !IsEmpty(i))
                clipped.push_back(i);
        parts = std::move(clipped);
        if (w->style & WS_CLIPSIBLINGS) {
            for (Window* sibling : parent->children) {
                if (sibling == w)
                    break;
                if (sibling->style & WS_VISIBLE)
                    parts = Subtract(parts, Offset(sibling->rect, parentOrigin.x - topOrigin.x, parentOrigin.y - topOrigin.y));
            }
        }
    }
    if (clientArea && (window.style & WS_CLIPCHILDREN)) {
        for (Window* child : window.children)
            if (child->style & WS_VISIBLE)
                parts = Subtract(parts, Offset(child->rect, originOnSurface.x, originOnSurface.y));
    }
    if (top->surface) {
        const RECT bounds{0, 0, top->surface->Width(), top->surface->Height()};
        std::vector<RECT> inside;
        for (const RECT& r : parts)
            if (RECT i = Intersect(r, bounds); !IsEmpty(i))
                inside.push_back(i);
        parts = std::move(inside);
    }
    return parts;
}

Window* NextWindowToPaint()
{
    State& state = Manager();
    for (auto it = state.needPaint.begin(); it != state.needPaint.end();) {
        auto w = Find(reinterpret_cast<HWND>(*it));
        if (!w) {
            it = state.needPaint.erase(it);
            continue;
        }
        if (!IsVisibleInTree(*w)) {
            ++it;
            continue;
        }
        bool locked = false;
        if (state.lockedWindow) {
            for (Window* a = w.get(); a; a = a->parent)
                locked = locked || a->handle == state.lockedWindow;
            locked = locked || state.lockedWindow == GetDesktopWindow();
        }
        if (locked) {
            ++it;
            continue;
        }
        // Parents paint before their children.
        Window* paint = w.get();
        for (Window* a = w->parent; a; a = a->parent)
            if (state.needPaint.count(reinterpret_cast<uintptr_t>(a->handle)))
                paint = a;
        return paint;
    }
    return nullptr;
}

// Paints the frame of a window with the classic system colours (the caption text is left to
// whoever draws text).
void PaintFrame(Window& window)
{
    const int width = window.rect.right - window.rect.left;
    const int height = window.rect.bottom - window.rect.top;
    RECT r{0, 0, width, height};
    const DWORD style = window.style;
    const DWORD ex = window.exStyle;
    if (style & WS_THICKFRAME || (style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
        const int frame = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
        for (int i = 0; i < frame; ++i) {
            const RECT ring = Inset(r, i);
            if (i == 0)
                FillEdge(window, ring, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
            else if (i == 1)
                FillEdge(window, ring, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
            else
                FillEdge(window, ring, COLOR_BTNFACE, COLOR_BTNFACE);
        }
        r = Inset(r, frame);
    } else if (style & WS_BORDER) {
        FillEdge(window, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        r = Inset(r, 1);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int caption = GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        const bool active = Manager().active == TopLevelOf(window)->handle;
        FillWindowRect(window, RECT{r.left, r.top, r.right, r.top + caption - 1},
                       GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        FillWindowRect(window, RECT{r.left, r.top + caption - 1, r.right, r.top + caption}, GetSysColor(COLOR_BTNFACE));
        r.top += caption;
    }
    if (window.menu && !(style & WS_CHILD)) {
        const int menu = GetSystemMetrics(SM_CYMENU);
        FillWindowRect(window, RECT{r.left, r.top, r.right, r.top + menu}, GetSysColor(COLOR_MENU));
        r.top += menu;
    }
    if (ex & WS_EX_CLIENTEDGE) {
        FillEdge(window, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        FillEdge(window, Inset(r, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        r = Inset(r, 2);
    }
    if (ex & WS_EX_STATICEDGE) {
        FillEdge(window, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        r = Inset(r, 1);
    }
    // Scroll bar areas (their arrows and thumbs are the scroll bar's own drawing).
    if (style & WS_VSCROLL)
        FillWindowRect(window, RECT{window.client.right, window.client.top, r.right, window.client.bottom},
                       GetSysColor(COLOR_SCROLLBAR));
    if (style & WS_HSCROLL)
        FillWindowRect(window, RECT{window.client.left, window.client.bottom, r.right, r.bottom},
                       GetSysColor(COLOR_SCROLLBAR));
}

// Fills a rectangle of a device context (its own coordinates) with a system colour.
void FillDeviceRect(HDC dc, const RECT& rect, COLORREF colour)
{
    auto context = LookupDeviceContext(dc);
    if (!context || !context->surface)
        return;
    const uint32_t pixel = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    const RECT target = Offset(rect, context->origin.x, context->origin.y);
    Surface& surface = *context->surface;
    for (const RECT& part : context->visibleParts) {
        const RECT r = Intersect(Intersect(target, part), RECT{0, 0, surface.Width(), surface.Height()});
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(surface.Row(y) + r.left, surface.Row(y) + r.right, pixel);
    }
}

// The background of a window class: a system colour (index + 1) or a brush of the GDI layer.
bool EraseWithBrush(HDC dc, const RECT& rect, HBRUSH brush)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    if (!brush)
        return false;
    if (value >= 1 && value <= 31) {
        FillDeviceRect(dc, rect, GetSysColor(static_cast<int>(value - 1)));
        return true;
    }
    if (BOOL (*fill)(HDC, const RECT*, HBRUSH) = Manager().brushFiller)
        return fill(dc, &rect, brush) != FALSE;
    return false;
}

HDC MakeClientDC(Window& window, const RECT* limit)
{
    POINT origin{};
    std::vector<RECT> parts = VisibleParts(window, true, origin);
    if (limit) {
        std::vector<RECT> limited;
        const RECT onSurface = Offset(*limit, origin.x, origin.y);
        for (const RECT& r : parts)
            if (RECT i = Intersect(r, onSurface); !IsEmpty(i))
                limited.push_back(i);
        parts = std::move(limited);
    }
    Window* top = TopLevelOf(window);
    if (!top->surface)
        EnsureSurface(*top);
    return CreateSurfaceDC(top->surface, origin, std::move(parts));
}

void EraseNow(Window& window)
{
    if (!window.erasePending)
        return;
    HDC dc = MakeClientDC(window, window.hasUpdate ? &window.update : nullptr);
    if (Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
        window.erasePending = false;
    DeleteDC(dc);
}

void PaintNow(Window& window, bool children)
{
    const HWND handle = window.handle;
    if ((window.hasUpdate || window.framePending) && IsVisibleInTree(window)) {
        if (window.hasUpdate)
            Send(window, WM_PAINT, 0, 0);
        else {
            window.framePending = false;
            Send(window, WM_NCPAINT, 1, 0);
            RefreshPaintFlag(window);
        }
    }
    auto keep = Find(handle);
    if (!keep || !children)
        return;
    std::vector<HWND> kids;
    for (Window* child : keep->children)
        kids.push_back(child->handle);
    for (HWND child : kids)
        if (auto c = Find(child))
            PaintNow(*c, true);
}

}  // namespace win::detail

using namespace win::detail;

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    auto w = FindOrFail(handle);
    if (!w || !paint)
        return nullptr;
    if (w->framePending) {
        w->framePending = false;
        Send(*w, WM_NCPAINT, 1, 0);
        if (!Find(handle))
            return nullptr;
    }
    std::memset(paint, 0, sizeof *paint);
    paint->rcPaint = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    const bool erase = w->erasePending;
    w->hasUpdate = false;
    w->erasePending = false;
    w->update = RECT{0, 0, 0, 0};
    RefreshPaintFlag(*w);
    HDC dc = MakeClientDC(*w, &paint->rcPaint);
    paint->hdc = dc;
    w->inPaint = true;
    if (erase) {
        paint->fErase = Send(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (auto w = Find(handle))
        w->inPaint = false;
    if (paint && paint->hdc)
        DeleteDC(paint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    if (!handle || handle == GetDesktopWindow()) {
        for (Window* top : Manager().topLevels) {
            InvalidateFrame(*top);
            InvalidateClient(*top, nullptr, erase != FALSE, true);
        }
        return TRUE;
    }
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    InvalidateClient(*w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    ValidateClient(*w, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    if (erase && w->hasUpdate)
        EraseNow(*w);
    return w->hasUpdate ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    PaintNow(*w, true);
    return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT* update, HRGN region, UINT flags)
{
    std::vector<HWND> targets;
    if (!handle || handle == GetDesktopWindow()) {
        for (Window* top : Manager().topLevels)
            targets.push_back(top->handle);
        update = nullptr;
    } else {
        if (!FindOrFail(handle))
            return FALSE;
        targets.push_back(handle);
    }
    if (region)
        update = nullptr;
    for (HWND target : targets) {
        auto w = Find(target);
        if (!w)
            continue;
        const Children children = (flags & RDW_ALLCHILDREN)   ? Children::All
                                  : (flags & RDW_NOCHILDREN) ? Children::None
                                                             : Children::Unclipped;
        if (flags & RDW_INVALIDATE) {
            Invalidate(*w, update, (flags & RDW_ERASE) != 0, children);
            if (flags & RDW_FRAME)
                InvalidateFrame(*w);
        }
        if (flags & RDW_VALIDATE) {
            ValidateClient(*w, update);
            if (flags & RDW_NOFRAME) {
                w->framePending = false;
                RefreshPaintFlag(*w);
            }
        }
        if (flags & RDW_NOERASE)
            w->erasePending = false;
        if (flags & RDW_ERASENOW)
            EraseNow(*w);
        if (flags & RDW_UPDATENOW)
            PaintNow(*w, children != Children::None);
    }
    return TRUE;
}

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN, LPRECT updateRect,
                   UINT flags)
{
    auto w = FindOrFail(handle);
    if (!w)
        return 0;
    const RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT area = scroll ? Intersect(*scroll, client) : client;
    if (clip)
        area = Intersect(area, *clip);
    // The pixels that stay visible move; the strip they leave is invalid.
    const RECT moved = Intersect(Offset(area, dx, dy), area);
    RECT uncovered{};
    for (const RECT& r : Subtract({area}, moved))
        uncovered = Union(uncovered, r);
    POINT origin{};
    std::vector<RECT> parts = VisibleParts(*w, true, origin);
    Window* top = TopLevelOf(*w);
    if (top->surface && !IsEmpty(moved) && !parts.empty()) {
        RECT visible{};
        for (const RECT& r : parts)
            visible = Union(visible, r);
        const RECT dest = Intersect(Offset(moved, origin.x, origin.y), visible);
        win::Surface& s = *top->surface;
        const int width = dest.right - dest.left;
        const bool down = dy > 0;
        for (int i = 0; i < dest.bottom - dest.top && width > 0; ++i) {
            const int y = down ? dest.bottom - 1 - i : dest.top + i;
            const int sy = y - dy;
            if (sy < 0 || sy >= s.Height() || dest.left - dx < 0 || dest.right - dx > s.Width())
                continue;
            std::memmove(s.Row(y) + dest.left, s.Row(sy) + dest.left - dx, static_cast<size_t>(width) * sizeof(uint32_t));
        }
    }
    if (w->hasUpdate)
        w->update = Intersect(Union(w->update, Offset(w->update, dx, dy)), client);
    if (flags & SW_SCROLLCHILDREN) {
        std::vector<HWND> kids;
        for (Window* child : w->children)
            if (!scroll || !IsEmpty(Intersect(child->rect, *scroll)))
                kids.push_back(child->handle);
        for (HWND child : kids)
            if (auto c = Find(child))
                SetWindowPos(child, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    if ((flags & SW_INVALIDATE) && !IsEmpty(uncovered))
        InvalidateClient(*w, &uncovered, (flags & SW_ERASE) != 0, true);
    if (updateRect)
        *updateRect = uncovered;
    return IsEmpty(uncovered) ? 1 : 2;  // NULLREGION, SIMPLEREGION
}

BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != 0;
}

namespace win {

bool GetWindowDrawTarget(HWND window, bool clientArea, std::shared_ptr<Surface>& surface, POINT& origin,
                         std::vector<RECT>& visibleParts)
{
    auto w = detail::FindOrFail(window);
    if (!w)
        return false;
    Window* top = TopLevelOf(*w);
    if (!top->surface)
        return false;
    surface = top->surface;
    visibleParts = VisibleParts(*w, clientArea, origin);
    return true;
}

void SetBrushFiller(BOOL (*fillRect)(HDC, const RECT*, HBRUSH)) { detail::Manager().brushFiller = fillRect; }

}  // namespace win
