// The painting protocol: update areas, WM_PAINT, erasing, the frame and scrolling pixels.
#include <algorithm>
#include <cstring>
#include <optional>

#include "DeviceContext.h"
#include "WindowManager.h"
#include "gdi/DrawingObjects.h"
#include "win/WinBitmap.h"
#include "win/WinDecoration.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"

namespace win::detail {

namespace {

// How far an invalidation spreads: not at all, down to the first window with WS_CLIPCHILDREN, or
// through that style as well.
enum class Children { None, Unclipped, All };

// The stored client rectangle is relative to the window's corner; this moves it to the origin. {4,
// 23, 204, 123} becomes {0, 0, 200, 100}.
RECT ClientArea(const Window& w) { return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top}; }

gdi::PixelRegion RegionOf(const RECT& r) { return gdi::PixelRegion(r.left, r.top, r.right, r.bottom); }

// Adds `given` (client coordinates) to the window's update region and, as asked, to its children's.
void Invalidate(Window& window, const gdi::PixelRegion& given, bool erase, Children children)
{
    // Hidden windows collect no update area.
    if (!IsVisibleInTree(window))
        return;
    const RECT client = ClientArea(window);
    gdi::PixelRegion area = given;
    area.IntersectRect(client.left, client.top, client.right, client.bottom);
    if (!area.Empty()) {
        window.update.Unite(area);
        window.hasUpdate = true;
        // An erase request sticks: a later call without erase does not cancel one that is still
        // waiting.
        window.erasePending = window.erasePending || erase;
        Manager().needPaint.insert(reinterpret_cast<uintptr_t>(window.handle));
    }
    // The style is tested again at each level of the recursion, so an unclipped spread stops at
    // the first window that clips its children.
    if (children == Children::None || (children == Children::Unclipped && (window.style & WS_CLIPCHILDREN)))
        return;
    for (Window* child : window.children) {
        if (!(child->style & WS_VISIBLE))
            continue;
        // Starts from the area as given, not from the part cut to this window's client area; the
        // child's rectangle does the cutting.
        gdi::PixelRegion inChild = given;
        inChild.IntersectRect(child->rect.left, child->rect.top, child->rect.right, child->rect.bottom);
        if (inChild.Empty())
            continue;
        // Goes from the parent's client coordinates to the child's. With the child at (10, 20) and
        // its client area 2 pixels in, the parent's point (15, 25) becomes (3, 3).
        inChild.Translate(-(child->rect.left + child->client.left), -(child->rect.top + child->client.top));
        // A client area that differs from the full rectangle means the child has a frame, which
        // the update region cannot describe, so it is marked separately.
        if (child->client.left != 0 || child->client.top != 0 ||
            child->client.right != child->rect.right - child->rect.left ||
            child->client.bottom != child->rect.bottom - child->rect.top)
            InvalidateFrame(*child);
        Invalidate(*child, inChild, erase, children == Children::All ? Children::All : Children::Unclipped);
    }
}

// A null rectangle stands for the whole client area.
void Invalidate(Window& window, const RECT* rect, bool erase, Children children)
{
    Invalidate(window, RegionOf(rect ? *rect : ClientArea(window)), erase, children);
}

RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

// The pixels a window covers on its top-level surface: its rectangle, cut to its shape when it
// has one (`topOrigin`: the top-level window's place on the screen).
gdi::PixelRegion Footprint(const Window& window, POINT topOrigin)
{
    const RECT r = Offset(WindowRectOnScreen(window), -topOrigin.x, -topOrigin.y);
    gdi::PixelRegion footprint(r.left, r.top, r.right, r.bottom);
    // The shape is kept relative to the window's own corner, so it is moved to the window's place
    // before the cut. A window without a shape keeps its full rectangle.
    if (auto shape = gdi::LookupObject<gdi::Region>(window.region)) {
        gdi::PixelRegion placed = shape->pixels;
        placed.Translate(r.left, r.top);
        footprint.Intersect(placed);
    }
    return footprint;
}

}  // namespace

// The font is made on the first call and the same handle is shared afterwards, so callers select
// it and put the old font back, and must not delete it.
HFONT CaptionFont()
{
    static const HFONT font = [] {
        LOGFONTA logical{};
        logical.lfHeight = -11;  // 8 points at 96 dpi
        logical.lfWeight = FW_BOLD;
        logical.lfCharSet = DEFAULT_CHARSET;
        std::strcpy(logical.lfFaceName, "Tahoma");
        return static_cast<HFONT>(gdi::RegisterObject(std::make_shared<gdi::Font>(logical), true));
    }();
    return font;
}

// Even with `children` set, the spread stops at a window with WS_CLIPCHILDREN;
// InvalidateClientTree goes past it.
void InvalidateClient(Window& window, const RECT* rect, bool erase, bool children)
{
    Invalidate(window, rect, erase, children ? Children::Unclipped : Children::None);
}

void InvalidateClientTree(Window& window) { Invalidate(window, nullptr, true, Children::All); }

void InvalidateClientRegion(Window& window, const gdi::PixelRegion& area, bool erase, bool children)
{
    Invalidate(window, area, erase, children ? Children::Unclipped : Children::None);
}

// `area` is in the parent's client coordinates. The parent is invalidated without its children
// because the loop below handles them itself, leaving out the window that moved away or was
// hidden.
void InvalidateUncovered(Window& parent, const RECT& area, const Window* uncovering)
{
    Invalidate(parent, RegionOf(area), true, Children::None);
    // The controls that lay under it show again too, also in a parent that clips its children.
    for (Window* sibling : parent.children) {
        if (sibling == uncovering || !(sibling->style & WS_VISIBLE))
            continue;
        const RECT overlap = Intersect(area, sibling->rect);
        if (IsEmpty(overlap))
            continue;
        InvalidateFrame(*sibling);
        // The overlap is shifted past the sibling's corner and its frame, into the sibling's
        // client coordinates.
        RECT inClient = Offset(overlap, -(sibling->rect.left + sibling->client.left),
                               -(sibling->rect.top + sibling->client.top));
        Invalidate(*sibling, &inClient, true, Children::Unclipped);
    }
}

// The frame has no region of its own: one flag stands for all of it, and it is repainted whole.
void InvalidateFrame(Window& window)
{
    if (!IsVisibleInTree(window))
        return;
    window.framePending = true;
    Manager().needPaint.insert(reinterpret_cast<uintptr_t>(window.handle));
}

// needPaint has to hold a window as long as an update or a frame is pending. This only takes the
// handle out, so call it after clearing either flag; the invalidating functions put it in.
void RefreshPaintFlag(Window& window)
{
    if (!window.hasUpdate && !window.framePending)
        Manager().needPaint.erase(reinterpret_cast<uintptr_t>(window.handle));
}

// Once nothing is left to paint, the waiting erase is dropped too. A pending frame is untouched
// and keeps the window in needPaint.
void ValidateClientRegion(Window& window, const gdi::PixelRegion& area)
{
    if (!window.hasUpdate)
        return;
    window.update.Subtract(area);
    window.hasUpdate = !window.update.Empty();
    if (!window.hasUpdate)
        window.erasePending = false;
    RefreshPaintFlag(window);
}

void ValidateClient(Window& window, const RECT* rect)
{
    ValidateClientRegion(window, RegionOf(rect ? *rect : ClientArea(window)));
}

// Gives the rectangles, in coordinates of the top-level window's surface, where drawing for this
// window may show. originOnSurface is the area's corner before clipping, so it can lie outside the
// returned parts. A hidden window yields no rectangles and the origin (0, 0).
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
    // From screen to surface coordinates: the surface begins at the top-level window's corner.
    const RECT area = Offset(onScreen, -topOrigin.x, -topOrigin.y);
    originOnSurface = POINT{area.left, area.top};
    gdi::PixelRegion parts(area.left, area.top, area.right, area.bottom);
    // The window's own shape cuts its client area as well, not just its frame.
    parts.Intersect(Footprint(window, topOrigin));
    // Ancestors clip to their client areas and shapes; siblings above clip windows that ask for it.
    for (Window* w = &window; w->parent; w = w->parent) {
        Window* parent = w->parent;
        const POINT parentOrigin = ClientOriginOnScreen(*parent);
        const RECT parentClient = Offset(ClientArea(*parent), parentOrigin.x - topOrigin.x, parentOrigin.y - topOrigin.y);
        parts.IntersectRect(parentClient.left, parentClient.top, parentClient.right, parentClient.bottom);
        parts.Intersect(Footprint(*parent, topOrigin));
        // The style is read from the window at this step of the walk, so an ancestor with
        // WS_CLIPSIBLINGS also protects its own siblings' pixels from its descendants.
        if (w->style & WS_CLIPSIBLINGS) {
            for (Window* sibling : parent->children) {
                // The children run from front to back: those before this one lie above it, and
                // those after it take nothing away.
                if (sibling == w)
                    break;
                if (sibling->style & WS_VISIBLE)
                    parts.Subtract(Footprint(*sibling, topOrigin));
            }
        }
    }
    if (clientArea && (window.style & WS_CLIPCHILDREN)) {
        for (Window* child : window.children)
            if (child->style & WS_VISIBLE)
                parts.Subtract(Footprint(*child, topOrigin));
    }
    // The surface can differ in size from the window, and drawing must stay inside it.
    if (top->surface)
        parts.IntersectRect(0, 0, top->surface->Width(), top->surface->Height());
    std::vector<RECT> rects;
    for (const pixman_box32_t& b : parts.Boxes())
        rects.push_back(RECT{b.x1, b.y1, b.x2, b.y2});
    return rects;
}

// Picks the next window for WM_PAINT without changing its state; the window leaves needPaint when
// its painting or validation clears its flags. Handles of ended windows are weeded out on the way,
// while hidden and locked windows stay in the set for later.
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
        // A lock holds for the locked window and its descendants, and a lock on the desktop holds
        // for all windows.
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
        // The walk continues to the top, so the outermost waiting ancestor wins. It needs no lock
        // test of its own: a lock on it would have covered this window too.
        for (Window* a = w->parent; a; a = a->parent)
            if (state.needPaint.count(reinterpret_cast<uintptr_t>(a->handle)))
                paint = a;
        return paint;
    }
    return nullptr;
}

// Paints the frame of a window in the classic style: its edges, the caption with its text, the
// menu bar and the scroll bars' ground (the bars draw themselves).
void PaintFrame(Window& window)
{
    // A fresh context for the whole window, so the settings a program keeps in the window's own
    // context neither affect the frame nor get changed by it.
    HDC dc = GetWindowContext(window, false, nullptr, true);
    const RECT whole{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
    // What is left inside the parts drawn so far. Each step draws at its edge and shrinks it, so
    // the order of the steps fixes the layout.
    RECT r = whole;
    const DWORD style = window.style;
    const DWORD ex = window.exStyle;
    if (style & WS_THICKFRAME || (style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
        const int frame = (style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge has already taken 2 pixels on each side, hence the start at 2. A sizing
        // frame of 4 gets two more rings, a dialog frame of 3 gets one.
        for (int ring = 2; ring < frame; ++ring) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            r = Inset(r, 1);
        }
    } else if (style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        r = Inset(r, 1);
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together; testing for either alone would
    // give a caption to windows that merely have a border.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int caption = GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The top-level window decides, so a child with a caption looks active whenever the window
        // around it is.
        const bool active = Manager().active == TopLevelOf(window)->handle;
        // The last row of the caption height is kept for a line in the face color: of 19 rows, 18
        // get the caption color.
        const RECT bar{r.left, r.top, r.right, r.top + caption - 1};
        FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        const RECT line{r.left, bar.bottom, r.right, r.top + caption};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
        // The text keeps clear of the close box, which the hit test places at the right end.
        RECT text{bar.left + 2, bar.top, bar.right - ((style & WS_SYSMENU) ? GetSystemMetrics(SM_CXSIZE) + 2 : 2),
                  bar.bottom};
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextA(dc, window.text.c_str(), static_cast<int>(window.text.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The shared font must be out of the context before the context is released.
        SelectObject(dc, oldFont);
        r.top += caption;
    }
    // For a child window Win32 uses the menu value as the control's id, so it does not mean a menu
    // bar.
    if (window.menu && !(style & WS_CHILD)) {
        PaintMenuBar(window, dc);
        r.top += GetSystemMetrics(SM_CYMENU);
    }
    if (ex & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (ex & WS_EX_STATICEDGE)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (style & (WS_VSCROLL | WS_HSCROLL))
        PaintWindowScrollBars(window, dc);
    ReleaseWindowContext(dc);
}

// Makes or reuses a context for the window and points it at the top-level window's surface,
// creating the surface on first use. Each call needs a matching ReleaseWindowContext. `limit`, in
// coordinates of the chosen area, narrows where drawing shows; null leaves it unlimited.
HDC GetWindowContext(Window& window, bool clientArea, const gdi::PixelRegion* limit, bool cache)
{
    Window* top = TopLevelOf(window);
    if (!top->surface)
        EnsureSurface(*top);
    // The lasting context of a CS_OWNDC class serves the client area only; `cache` asks for a
    // separate one even then.
    const bool own = clientArea && !cache && (window.windowClass->style & CS_OWNDC);
    std::shared_ptr<DeviceContext> context;
    if (own && window.ownDC)
        context = LookupHandleAs<DeviceContext>(reinterpret_cast<HANDLE>(window.ownDC));
    // Reached for an ordinary context, for the first use of an own one, and when the stored handle
    // no longer leads to a context.
    if (!context) {
        context = std::make_shared<DeviceContext>(DeviceContext::Kind::Surface);
        context->window = window.handle;
        context->clientArea = clientArea;
        context->ownedByWindow = own;
        gdi::RegisterObject(context);
        if (own)
            window.ownDC = static_cast<HDC>(context->Handle());
    }
    // A reused context may still carry the limit of an earlier use, so a missing limit has to be
    // reset explicitly.
    if (limit)
        context->areaLimit = *limit;
    else
        context->areaLimit.reset();
    // Comes after the limit is set, so that the context takes it into account.
    context->FollowWindow();
    return static_cast<HDC>(context->Handle());
}

// An own context survives with its settings and loses just its limit; other contexts end here.
// Returns false for a handle that is no window's context.
bool ReleaseWindowContext(HDC dc)
{
    auto context = LookupHandleAs<DeviceContext>(reinterpret_cast<HANDLE>(dc));
    if (!context || !context->window)
        return false;
    if (context->ownedByWindow)
        context->areaLimit.reset();
    else
        ReleaseHandle(reinterpret_cast<HANDLE>(dc));
    return true;
}

void DeleteOwnContext(Window& window)
{
    if (!window.ownDC)
        return;
    // Ends the ownership first, so that code still holding the context no longer takes it for the
    // window's lasting one.
    if (auto context = LookupHandleAs<DeviceContext>(reinterpret_cast<HANDLE>(window.ownDC)))
        context->ownedByWindow = false;
    ReleaseHandle(reinterpret_cast<HANDLE>(window.ownDC));
    window.ownDC = nullptr;
}

// Erases outside BeginPaint. The request is cleared only if the handler answers nonzero; otherwise
// it stays, and BeginPaint will ask again.
void EraseNow(Window& window)
{
    if (!window.erasePending)
        return;
    // Limited to the update region if there is one, so that pixels already painted are not wiped.
    HDC dc = GetWindowContext(window, true, window.hasUpdate ? &window.update : nullptr, false);
    if (Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
        window.erasePending = false;
    ReleaseWindowContext(dc);
}

// Paints by sending messages directly, without the queue: waiting ancestors, then the window, then
// its children on request. Handlers may destroy windows, so handles are kept across the sends and
// looked up again after them.
void PaintNow(Window& window, bool children)
{
    const HWND handle = window.handle;
    if (window.hasUpdate && IsVisibleInTree(window)) {
        // Parents paint before their children, as in the queue's order: a parent that waits to be
        // painted, painted afterwards, would cover a child that it does not clip.
        std::vector<HWND> waiting;
        // Collected from the nearest ancestor outward and walked backwards below: for a button in
        // a panel in a dialog the list is panel, dialog, and the dialog paints first. Each one is
        // tested again, since an earlier paint may have ended or validated it.
        for (Window* a = window.parent; a; a = a->parent)
            if (a->hasUpdate)
                waiting.push_back(a->handle);
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
            if (auto a = Find(*it); a && a->hasUpdate && IsVisibleInTree(*a))
                Send(*a, WM_PAINT, 0, 0);
    }
    const auto self = Find(handle);  // the parents' paint may have ended it
    if (!self)
        return;
    if ((self->hasUpdate || self->framePending) && IsVisibleInTree(*self)) {
        // With an update pending, WM_PAINT is enough, because BeginPaint sends the frame's message
        // itself. The other branch serves a window whose frame alone is waiting.
        if (self->hasUpdate)
            Send(*self, WM_PAINT, 0, 0);
        else {
            // Cleared before the send, so a frame invalidated by the handler stays pending.
            self->framePending = false;
            Send(*self, WM_NCPAINT, 1, 0);
            RefreshPaintFlag(*self);
        }
    }
    auto keep = Find(handle);
    if (!keep || !children)
        return;
    // A copy of the handles, because the children's handlers may change the list during the walk.
    std::vector<HWND> kids;
    for (Window* child : keep->children)
        kids.push_back(child->handle);
    for (HWND child : kids)
        if (auto c = Find(child))
            PaintNow(*c, true);
}

}  // namespace win::detail

using namespace win::detail;
namespace gdi = win::gdi;

// Takes over the pending update: the frame is painted first, then the region is copied and
// cleared, and last the background is erased through the new context. Returns null for an unknown
// window, a null structure, or a window ended by its frame's handler.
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
    // Copied because the window's region is cleared just below. Without an update the copy is
    // empty, and the context then gets an empty limit rather than none.
    const gdi::PixelRegion update = w->hasUpdate ? w->update : gdi::PixelRegion();
    paint->rcPaint = update.Bounds();
    const bool erase = w->erasePending;
    // The state is cleared before the erase message and the caller's drawing, so what is
    // invalidated during them counts as a new update and is not lost.
    w->hasUpdate = false;
    w->erasePending = false;
    w->update.Clear();
    RefreshPaintFlag(*w);
    HDC dc = GetWindowContext(*w, true, &update, false);
    paint->hdc = dc;
    w->inPaint = true;
    if (erase) {
        // fErase tells the caller that the background still has to be erased: it is TRUE when the
        // handler answered 0.
        paint->fErase = Send(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    return dc;
}

// Releases the context even when the window has ended during painting. For a CS_OWNDC window this
// just lifts the paint limit.
BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (auto w = Find(handle))
        w->inPaint = false;
    if (paint && paint->hdc)
        ReleaseWindowContext(paint->hdc);
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    // Without a window, or for the desktop, the top-level windows are invalidated whole, frames
    // included, and `rect` is ignored.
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

// The rectangle shows the update as it was before the erase, while the return value is read
// afterwards, since the erase handler may change the update.
BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->hasUpdate ? w->update.Bounds() : RECT{0, 0, 0, 0};
    if (erase && w->hasUpdate)
        EraseNow(*w);
    return w->hasUpdate ? TRUE : FALSE;
}

// Paints at once what is pending in the window and its descendants; windows with nothing pending
// get no message.
BOOL UpdateWindow(HWND handle)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    PaintNow(*w, true);
    return TRUE;
}

// Applies the flags in a fixed order to each target: invalidate, validate, drop the erase, erase
// now, paint now. Later steps therefore act on the result of earlier ones within the same call.
BOOL RedrawWindow(HWND handle, const RECT* update, HRGN region, UINT flags)
{
    // Handles, not pointers: painting one target may destroy another before its turn.
    std::vector<HWND> targets;
    if (!handle || handle == GetDesktopWindow()) {
        for (Window* top : Manager().topLevels)
            targets.push_back(top->handle);
        update = nullptr;
        region = nullptr;
    } else {
        if (!FindOrFail(handle))
            return FALSE;
        targets.push_back(handle);
    }
    std::optional<gdi::PixelRegion> area;  // client coordinates; none: the whole client area
    // The region wins when both a region and a rectangle are given.
    if (region) {
        auto given = gdi::LookupObject<gdi::Region>(region);
        if (!given) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        area = given->pixels;
    } else if (update) {
        area = RegionOf(*update);
    }
    for (HWND target : targets) {
        auto w = Find(target);
        if (!w)
            continue;
        // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither, WS_CLIPCHILDREN decides.
        const Children children = (flags & RDW_ALLCHILDREN)   ? Children::All
                                  : (flags & RDW_NOCHILDREN) ? Children::None
                                                             : Children::Unclipped;
        // Worked out for each target, because the client sizes differ when several windows are
        // redrawn.
        const gdi::PixelRegion whole = area ? *area : RegionOf(ClientArea(*w));
        if (flags & RDW_INVALIDATE) {
            Invalidate(*w, whole, (flags & RDW_ERASE) != 0, children);
            if (flags & RDW_FRAME)
                InvalidateFrame(*w);
        }
        // Validates the target alone; `children` has no effect here.
        if (flags & RDW_VALIDATE) {
            ValidateClientRegion(*w, whole);
            if (flags & RDW_NOFRAME) {
                w->framePending = false;
                RefreshPaintFlag(*w);
            }
        }
        // Runs after the invalidation, so it also cancels an erase asked for by RDW_ERASE in this
        // call or left from an earlier one.
        if (flags & RDW_NOERASE)
            w->erasePending = false;
        if (flags & RDW_ERASENOW)
            EraseNow(*w);
        if (flags & RDW_UPDATENOW)
            PaintNow(*w, children != Children::None);
    }
    return TRUE;
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL erase)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    // A null region means the whole client area, whereas a handle that is not a region is an
    // error.
    if (!region) {
        InvalidateClient(*w, nullptr, erase != FALSE, true);
        return TRUE;
    }
    auto given = gdi::LookupObject<gdi::Region>(region);
    if (!given) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    InvalidateClientRegion(*w, given->pixels, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRgn(HWND handle, HRGN region)
{
    auto w = FindOrFail(handle);
    if (!w)
        return FALSE;
    if (!region) {
        ValidateClient(*w, nullptr);
        return TRUE;
    }
    auto given = gdi::LookupObject<gdi::Region>(region);
    if (!given) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ValidateClientRegion(*w, given->pixels);
    return TRUE;
}

// Replaces the contents of an existing region, which the caller must have created, and answers its
// kind, or ERROR.
int GetUpdateRgn(HWND handle, HRGN region, BOOL erase)
{
    auto w = FindOrFail(handle);
    if (!w)
        return ERROR;
    auto target = gdi::LookupObject<gdi::Region>(region);
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    target->pixels = w->hasUpdate ? w->update : gdi::PixelRegion();
    if (erase && w->hasUpdate) {
        // The frame is painted before the background, as in BeginPaint, and its handler may end
        // the window.
        if (w->framePending) {
            w->framePending = false;
            Send(*w, WM_NCPAINT, 1, 0);
            if (!Find(handle))
                return ERROR;
        }
        EraseNow(*w);
    }
    // Describes the copy taken above, even if the erase has changed the window's update since.
    return target->pixels.Kind();
}

namespace {

// Both regions are in device coordinates and stay empty when nothing could be scrolled.
struct Scrolled {
    gdi::PixelRegion uncovered;  // left to repaint: where the pixels left, and where they came from nowhere
    gdi::PixelRegion arrived;  // where moved pixels landed
};

// Moves the pixels of `source` by (dx, dy) on the context, touching only `clipArea` (device
// coordinates both).
Scrolled ScrollContext(HDC dc, const RECT& source, const RECT& clipArea, int dx, int dy)
{
    auto context = win::LookupDeviceContext(dc);
    if (!context || IsEmpty(clipArea))
        return {};
    // What the context shows, in device coordinates.
    gdi::PixelRegion visible = context->DrawableArea();
    // The drawable area is in the target's coordinates; taking off the offset brings it to device
    // coordinates, where the other regions are.
    const POINT offset = context->TargetOffset();
    visible.Translate(-offset.x, -offset.y);

    // Cut to the visible area before the shift and again after it, as a pixel must be visible at
    // both ends to have moved. A source {0, 0, 100, 100} with dy = -10 and the same clip lands on
    // {0, 0, 100, 90}.
    gdi::PixelRegion moved = RegionOf(source);
    moved.Intersect(visible);
    moved.Translate(dx, dy);
    moved.IntersectRect(clipArea.left, clipArea.top, clipArea.right, clipArea.bottom);
    moved.Intersect(visible);

    // The clip and blit calls take logical coordinates, so the device ones are converted back.
    POINT logical[2] = {{clipArea.left, clipArea.top}, {clipArea.right, clipArea.bottom}};
    DPtoLP(dc, logical, 2);
    POINT from{source.left, source.top};
    DPtoLP(dc, &from, 1);
    // Saved so that the narrower clip for the blit does not stay in the caller's context.
    SaveDC(dc);
    IntersectClipRect(dc, logical[0].x, logical[0].y, logical[1].x, logical[1].y);
    BitBlt(dc, from.x + dx, from.y + dy, source.right - source.left, source.bottom - source.top, dc, from.x, from.y,
           SRCCOPY);
    RestoreDC(dc, -1);

    Scrolled result;
    // The old and new places together, within the clip, less what arrived. In the example above
    // that leaves the strip {0, 90, 100, 100}.
    result.uncovered = RegionOf(source);
    result.uncovered.Unite(RegionOf(Offset(source, dx, dy)));
    result.uncovered.IntersectRect(clipArea.left, clipArea.top, clipArea.right, clipArea.bottom);
    result.uncovered.Subtract(moved);
    result.arrived = std::move(moved);
    return result;
}

// Hands a scroll's region to the caller's region and rectangle; answers the region's kind.
int AnswerScroll(const gdi::PixelRegion& update, HRGN region, LPRECT rect)
{
    if (auto target = gdi::LookupObject<gdi::Region>(region))
        target->pixels = update;
    if (rect)
        *rect = update.Bounds();
    return update.Kind();
}

}  // namespace

// Moves the pixels, then the pending update, then the children if asked, and last invalidates what
// was uncovered. The update region and rectangle report the uncovered part whether or not
// SW_INVALIDATE is given.
int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   LPRECT updateRect, UINT flags)
{
    auto w = FindOrFail(handle);
    if (!w)
        return ERROR;
    // Checked before the pixels move, so a wrong handle leaves the window unchanged.
    if (updateRegion && !gdi::LookupObject<gdi::Region>(updateRegion)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    const RECT client = ClientArea(*w);
    const RECT source = scroll ? Intersect(*scroll, client) : client;
    // Also cut to the scrolled rectangle, so pixels outside it do not change even when `clip` is
    // larger.
    const RECT clipArea = clip ? Intersect(*clip, source) : source;
    // A fresh context, so that a mapping or clip region set in the window's own context does not
    // disturb the scroll.
    HDC dc = GetWindowContext(*w, true, nullptr, true);
    const Scrolled scrolled = ScrollContext(dc, source, clipArea, dx, dy);
    ReleaseWindowContext(dc);

    // What was waiting to be painted moves with the pixels it stands for.
    if (w->hasUpdate) {
        // With dy = -10 a pending {0, 50, 100, 60} becomes {0, 40, 100, 50}. Only the part that
        // lands where pixels arrived is kept.
        gdi::PixelRegion carried = w->update;
        carried.Translate(dx, dy);
        carried.Intersect(scrolled.arrived);
        // The order matters: the arrived area first loses its old marks, as it now shows other
        // pixels, and then receives the marks that came along with them.
        w->update.Subtract(scrolled.arrived);
        w->update.Unite(carried);
        w->hasUpdate = !w->update.Empty();
        RefreshPaintFlag(*w);
    }
    if (flags & SW_SCROLLCHILDREN) {
        std::vector<HWND> kids;
        // With a scroll rectangle, only children that touch it move; without one, all of them do.
        for (Window* child : w->children)
            if (!scroll || !IsEmpty(Intersect(child->rect, *scroll)))
                kids.push_back(child->handle);
        for (HWND child : kids)
            if (auto c = Find(child))
                SetWindowPos(child, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    // Moving the children may run handlers that end this window.
    if (!Find(handle))
        return ERROR;
    // Done after the children have moved, so that the area is spread to them at their new places.
    if (flags & SW_INVALIDATE)
        InvalidateClientRegion(*w, scrolled.uncovered, (flags & SW_ERASE) != 0, true);
    return AnswerScroll(scrolled.uncovered, updateRegion, updateRect);
}

// Children move along only when the whole client area scrolls; with a rectangle they stay where
// they are.
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

// Scrolls on the context alone: no window is invalidated, and repainting the reported area is left
// to the caller.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, LPRECT updateRect)
{
    auto context = win::FindDeviceContext(dc);
    if (!context || (updateRegion && !gdi::LookupObject<gdi::Region>(updateRegion))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Logical rectangles in, device ones out; without a clip rectangle the whole drawable area may change.
    auto toDevice = [&](const RECT& r) {
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        LPtoDP(dc, corners, 2);
        // Sorts the corners, because a mapping mode whose y axis points up swaps top and bottom.
        return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                    std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
    };
    RECT box{};
    GetClipBox(dc, &box);
    const RECT clipArea = toDevice(clip ? *clip : box);
    // Without a scroll rectangle the source is the clip area, already in device coordinates.
    const RECT source = scroll ? toDevice(*scroll) : clipArea;
    AnswerScroll(ScrollContext(dc, source, clipArea, dx, dy).uncovered, updateRegion, updateRect);
    return TRUE;
}

HDC GetDCEx(HWND handle, HRGN clip, DWORD flags)
{
    // No window means the desktop, served by a separate context rather than an own one.
    const bool screen = !handle || handle == GetDesktopWindow();
    auto w = FindOrFail(screen ? GetDesktopWindow() : handle);
    if (!w)
        return nullptr;
    std::shared_ptr<win::gdi::Region> region;
    // The region is looked up before a context is made, so this failure leaves no context to
    // release.
    if (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) {
        region = win::gdi::LookupObject<win::gdi::Region>(clip);
        if (!region) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    const bool clientArea = !(flags & DCX_WINDOW);
    HDC dc = GetWindowContext(*w, clientArea, nullptr, screen || (flags & DCX_CACHE));
    if (region) {
        auto context = win::LookupHandleAs<win::DeviceContext>(reinterpret_cast<HANDLE>(dc));
        // The caller's region is in screen coordinates; taking off the area's place on the screen
        // makes it relative to the area.
        const POINT areaOrigin = clientArea ? ClientOriginOnScreen(*w) : POINT{WindowRectOnScreen(*w).left, WindowRectOnScreen(*w).top};
        win::gdi::PixelRegion limit = region->pixels;
        limit.Translate(-static_cast<int64_t>(areaOrigin.x), -static_cast<int64_t>(areaOrigin.y));
        // The context knows only an area where drawing is allowed, so an exclusion is turned
        // round: a 200 by 100 area without {0, 0, 50, 100} leaves {50, 0, 200, 100}.
        if (flags & DCX_EXCLUDERGN) {
            const RECT extent = clientArea ? ClientArea(*w) : Offset(w->rect, -w->rect.left, -w->rect.top);
            win::gdi::PixelRegion rest(extent.left, extent.top, extent.right, extent.bottom);
            rest.Subtract(limit);
            limit = std::move(rest);
        }
        context->areaLimit = std::move(limit);
        // GetWindowContext has already called this without the limit, so it is needed again.
        context->FollowWindow();
    }
    return dc;
}

// For a CS_OWNDC class repeated calls give the same handle, with the settings made earlier.
HDC GetDC(HWND window) { return GetDCEx(window, nullptr, 0); }

HDC GetWindowDC(HWND window) { return GetDCEx(window, nullptr, DCX_WINDOW | DCX_CACHE); }

// A null window matches a context of any window; otherwise the two must belong together. The
// release stands last in the condition, so a mismatch leaves the context alive.
int ReleaseDC(HWND window, HDC dc)
{
    auto context = win::LookupHandleAs<win::DeviceContext>(reinterpret_cast<HANDLE>(dc));
    if (!context || !context->window || (window && window != context->window) || !ReleaseWindowContext(dc)) {
        SetLastError(ERROR_DC_NOT_FOUND);
        return 0;
    }
    return 1;
}

// Null for an unknown handle, with no error set.
HWND WindowFromDC(HDC dc)
{
    auto context = win::LookupHandleAs<win::DeviceContext>(reinterpret_cast<HANDLE>(dc));
    return context ? context->window : nullptr;
}

namespace win {

// Gives the shared surface, the area's origin on it and the visible rectangles. Unlike
// GetWindowContext it does not create a missing surface but returns false and leaves the outputs
// alone. A hidden window with a surface still gives true, with no visible parts.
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

}  // namespace win
