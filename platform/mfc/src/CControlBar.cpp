/*
 * Gives a bar along a frame's edge its common behaviour: joining the frame, sizing, painting,
 * dragging and hover hints. RepositionBars sends WM_SIZEPARENT to the children in turn, and
 * OnSizeParent cuts each bar's strip off one shared rectangle. A drag runs from StartDrag to
 * EndDrag, which docks or floats the bar through the frame. The flag m_bOnControl splits painting
 * and hit testing: a bar on a control's class keeps its borders in the non-client area, the others
 * keep them inside the client area. CalcInsideRect supplies the border widths in both cases.
 */
#include "mfc/CControlBar.h"

#include <algorithm>
#include <vector>

#include "mfc/CDockBar.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWinApp.h"  // AFX_IDS_IDLEMESSAGE
#include "win/WinSysColor.h"

namespace {

constexpr int kGripperWidth = 8;  // the grip lines and the space after them

}  // namespace

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CControlBar::~CControlBar()
{
    // The window goes while the object is still a control bar, so that its lists forget it.
    m_bAutoDelete = FALSE;
    // With m_bAutoDelete cleared, the PostNcDestroy that this call sets off cannot delete the
    // object a second time.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, LPCSTR className, DWORD classStyle)
{
    // The CBRS_ bits stay in the object and are masked out of the window style below, where
    // Windows would read the same bits as window styles.
    m_dwStyle = style & CBRS_ALL;
    // Must be set before CreateEx, because WM_NCCALCSIZE already arrives during creation and
    // OnNcCalcSize decides by this flag.
    m_bOnControl = className != nullptr;
    if (!className)
        className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    // The low word of a window style belongs to the window class, so no more than that is taken
    // from classStyle.
    const DWORD windowStyle = (style & ~CBRS_ALL) | (classStyle & 0xFFFF) | WS_CHILD | WS_CLIPSIBLINGS;
    // The bar starts with an empty rectangle; a later layout pass gives it its place.
    return CWnd::CreateEx(0, className, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

int CControlBar::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // A bar made in a frame (however its window was made) is one of the frame's bars.
    CWnd* parent = GetParent();
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, parent);
    // The parent may be a window inside the frame, such as a dock bar, so the search goes on
    // upwards from it.
    if (!frame && parent)
        frame = parent->GetParentFrame();
    if (frame) {
        // PostNcDestroy uses m_pDockSite to take the bar off the frame's list again, and the owner
        // is where WindowProc sends commands the bar does not handle.
        m_pDockSite = frame;
        SetOwner(frame);
        frame->AddControlBar(this);
    }
    return 0;
}

BOOL CControlBar::DestroyWindow()
{
    // The dock bar lets go while the window still exists. A window destroyed along with its parent
    // does not pass through here, which is why PostNcDestroy repeats the step.
    if (m_hWnd && m_pDockBar)
        m_pDockBar->RemoveControlBar(this);
    return CWnd::DestroyWindow();
}

void CControlBar::PostNcDestroy()
{
    // The frame and the dock bar forget the bar whichever way its window went.
    if (m_pDockBar)
        m_pDockBar->RemoveControlBar(this);
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    // No member may be touched after the delete below, so all unlinking has to come before it.
    m_pDockSite = nullptr;
    if (m_bAutoDelete)
        delete this;
}

void CControlBar::SetBarStyle(DWORD style)
{
    const DWORD old = m_dwStyle;
    m_dwStyle = style & CBRS_ALL;
    // The new style changes what CalcInsideRect answers, so the non-client area is recalculated
    // before the repaint. The bar's outer size stays as it is until the next layout.
    if (m_hWnd && old != m_dwStyle) {
        BordersChanged();
        Invalidate();
    }
}

// Zero turns dragging off, since the mouse handlers test this value first; otherwise its
// CBRS_ALIGN_ bits name the edges where EndDrag may dock the bar.
void CControlBar::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle; }

BOOL CControlBar::IsFloating() const { return m_pDockBar && m_pDockBar->m_bFloating; }

BOOL CControlBar::IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

BOOL CControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horz);
    // Insetting an empty rectangle turns it inside out, so its negated size is the sum of the
    // borders. With only the top and bottom border bits set and no extra margins, top is 2 and
    // bottom is -2, Height() is -4 and cy becomes 4.
    CSize size(-inside.Width(), -inside.Height());  // the borders only
    if (stretch) {
        // 32767 means as long as there is room. OnSizeParent takes just the thickness from this
        // size and keeps the free length for the other direction.
        if (horz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    // The requested length is ignored: this class has one size for each combination of stretch and
    // orientation.
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// -1 means no command here, the same value that SetStatusText takes as a return to the idle
// message.
int CControlBar::HitCommandAt(CPoint) const { return -1; }

namespace {

constexpr UINT kFlyByDelay = 300;  // resting time before the hint shows, milliseconds
constexpr UINT kFlyByCheck = 200;  // how often the bar looks whether the pointer left

}  // namespace

void CControlBar::OnMouseMove(UINT flags, CPoint point)
{
    // While a button is held, nothing changes: the click (or the drag) decides.
    if ((m_dwStyle & CBRS_FLYBY) && !(flags & MK_LBUTTON) && !m_bDragging) {
        const int hit = HitCommandAt(point);
        // Setting a timer that is already running restarts it, so the hint waits until the pointer
        // has rested for kFlyByDelay.
        if (hit != m_nStateFlyBy)
            SetTimer(kFlyByTimer, kFlyByDelay);
    }
    Default();
}

void CControlBar::OnTimer(UINT_PTR id)
{
    if (id != kFlyByTimer && id != kFlyByCheckTimer) {
        Default();
        return;
    }
    POINT cursor;
    ::GetCursorPos(&cursor);
    // The test uses screen coordinates, so it has to come before ScreenToClient changes cursor. A
    // pointer over a child window still counts as inside.
    const HWND under = ::WindowFromPoint(cursor);
    const bool inside = under == m_hWnd || ::IsChild(m_hWnd, under);
    if (id == kFlyByTimer) {
        // Windows timers repeat, so the delay is stopped here to make it fire once.
        KillTimer(kFlyByTimer);
        if (::GetKeyState(VK_LBUTTON) < 0)
            return;
        ScreenToClient(&cursor);
        SetStatusText(inside ? HitCommandAt(CPoint(cursor.x, cursor.y)) : -1);
        // A window gets no ordinary mouse message when the pointer leaves it, so a second timer
        // polls for that and clears the hint.
        if (m_nStateFlyBy != -1)
            SetTimer(kFlyByCheckTimer, kFlyByCheck);
        return;
    }
    if (!inside) {
        SetStatusText(-1);
        KillTimer(kFlyByCheckTimer);
    }
}

CRect CControlBar::GetGripperRect() const
{
    // An empty rectangle contains no point, so hit tests against it simply fail.
    if (!m_hWnd || !(m_dwStyle & CBRS_GRIPPER) || (m_dwStyle & CBRS_FLOATING))
        return CRect(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    CRect inside = client;
    CalcInsideRect(inside, IsHorz());
    // A bar on a control's class has its borders around the client area, the others inside it.
    CRect outer = client;
    // The insets are mirrored outwards here, so the result can have negative client coordinates.
    // Take a horizontal bar with a gripper, no other borders and a client area of 100 by 20: on a
    // control's class the gripper is (-8, 0, 0, 20), otherwise it is (0, 0, 8, 20).
    if (m_bOnControl)
        outer = CRect(client.left - (inside.left - client.left), client.top - (inside.top - client.top),
                      client.right - (inside.right - client.right), client.bottom - (inside.bottom - client.bottom));
    const CRect& content = m_bOnControl ? client : inside;
    if (IsHorz())
        return CRect(outer.left, outer.top, content.left, outer.bottom);
    return CRect(outer.left, outer.top, outer.right, content.top);
}

void CControlBar::StartDrag(CPoint screenPoint)
{
    CRect placed;
    GetWindowRect(&placed);
    // Remembers where in the bar it was gripped, so that EndDrag can work out the bar's corner
    // from the pointer.
    m_ptDragOffset = CPoint(screenPoint.x - placed.left, screenPoint.y - placed.top);
    m_bDragging = TRUE;
    // With the capture, the button release reaches this window even when it happens far outside
    // the bar.
    SetCapture();
}

void CControlBar::EndDrag(CPoint screenPoint)
{
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CFrameWnd* frame = GetDockingFrame();
    if (!frame)
        return;
    struct Edge {
        UINT id;
        DWORD align;
    };
    constexpr Edge kEdges[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                               {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                               {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                               {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};
    constexpr int kBand = 16;  // how close to an empty edge a drop docks there
    // One pixel at the bar's would-be top left corner. Gripped at offset (5, 4) and dropped at
    // (205, 104), the bar gives (200, 100, 201, 101).
    const CRect corner(screenPoint.x - m_ptDragOffset.x, screenPoint.y - m_ptDragOffset.y,
                       screenPoint.x - m_ptDragOffset.x + 1, screenPoint.y - m_ptDragOffset.y + 1);
    // The first match wins, so where two areas overlap at a corner, top and bottom go before left
    // and right.
    for (const Edge& edge : kEdges) {
        CControlBar* dockBar = frame->GetControlBar(edge.id);
        if (!dockBar || !(m_dwDockStyle & edge.align))
            continue;
        CRect area;
        dockBar->GetWindowRect(&area);
        // An empty dock bar has no thickness to hit, so its area is widened towards the middle of
        // the frame. A top dock bar from 50 to 50 accepts drops from 50 to 66, while one already
        // 30 high keeps its own size.
        switch (edge.align) {
        case CBRS_ALIGN_TOP: area.bottom = std::max<int>(area.bottom, area.top + kBand); break;
        case CBRS_ALIGN_BOTTOM: area.top = std::min<int>(area.top, area.bottom - kBand); break;
        case CBRS_ALIGN_LEFT: area.right = std::max<int>(area.right, area.left + kBand); break;
        default: area.left = std::min<int>(area.left, area.right - kBand); break;
        }
        // The pointer decides which edge is meant; the corner only tells the frame where along it
        // the bar goes.
        if (area.PtInRect(screenPoint)) {
            frame->DockControlBar(this, edge.id, &corner);
            return;
        }
    }
    // No edge took the bar, so it floats and keeps its present orientation.
    frame->FloatControlBar(this, corner.TopLeft(), IsHorz() ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
}

void CControlBar::OnLButtonDown(UINT flags, CPoint point)
{
    // This serves bars whose gripper is inside the client area. For a bar on a control's class the
    // same press arrives at OnNcLButtonDown.
    if (m_dwDockStyle && GetGripperRect().PtInRect(point)) {
        CPoint screen = point;
        ClientToScreen(&screen);
        StartDrag(screen);
        return;
    }
    (void)flags;
    Default();
}

void CControlBar::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_bDragging) {
        Default();
        return;
    }
    (void)flags;
    CPoint screen = point;
    ClientToScreen(&screen);
    EndDrag(screen);
}

UINT CControlBar::OnNcHitTest(CPoint point)
{
    // The gripper of a bar on a control's class lies outside the client area: it is held like a
    // caption.
    if (m_bOnControl && m_dwDockStyle) {
        CPoint client = point;
        ScreenToClient(&client);
        // HTCAPTION makes Windows report the press as WM_NCLBUTTONDOWN, which OnNcLButtonDown
        // turns into a drag.
        if (GetGripperRect().PtInRect(client))
            return HTCAPTION;
    }
    return static_cast<UINT>(Default());
}

void CControlBar::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    // Returning without Default keeps Windows from starting its own move loop for a caption. The
    // point is already in screen coordinates, as StartDrag expects.
    if (hitTest == HTCAPTION && m_bOnControl && m_dwDockStyle) {
        StartDrag(point);
        return;
    }
    Default();
}

void CControlBar::OnCaptureChanged(CWnd* window)
{
    // Losing the capture to another window abandons the drag without docking; the later button
    // release then goes to Default. The release in EndDrag also comes through here, after the flag
    // is already clear.
    m_bDragging = FALSE;
    (void)window;
    Default();
}

BOOL CControlBar::SetStatusText(int hit)
{
    // Repeated timer ticks over the same command send the frame no further message.
    if (hit == m_nStateFlyBy)
        return FALSE;
    CFrameWnd* frame = GetDockingFrame();
    // The command's ID doubles as the ID of its message string.
    if (frame && frame->m_hWnd)
        frame->SendMessage(WM_SETMESSAGESTRING, hit == -1 ? AFX_IDS_IDLEMESSAGE : static_cast<WPARAM>(hit));
    m_nStateFlyBy = hit;
    return TRUE;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL horz) const
{
    // Each side is its margin plus 2 if its border bit is set. With a left margin of 6, a left
    // border and a gripper, a horizontal bar's content starts at 6 + 2 + 8 = 16.
    rect.left += m_cxLeftBorder + ((m_dwStyle & CBRS_BORDER_LEFT) ? 2 : 0);
    rect.top += m_cyTopBorder + ((m_dwStyle & CBRS_BORDER_TOP) ? 2 : 0);
    rect.right -= m_cxRightBorder + ((m_dwStyle & CBRS_BORDER_RIGHT) ? 2 : 0);
    rect.bottom -= m_cyBottomBorder + ((m_dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0);
    // A floating bar has its small frame's caption to hold it by.
    if ((m_dwStyle & CBRS_GRIPPER) && !(m_dwStyle & CBRS_FLOATING)) {
        if (horz)
            rect.left += kGripperWidth;
        else
            rect.top += kGripperWidth;
    }
}

void CControlBar::DelayShow(BOOL show) { ShowWindow(show ? SW_SHOWNA : SW_HIDE); }

void CControlBar::DrawGripper(CDC* dc, const CRect& rect) const
{
    if (!(m_dwStyle & CBRS_GRIPPER) || (m_dwStyle & CBRS_FLOATING))
        return;
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
    // Two raised lines across the bar, in the gripper's room after the leading border.
    if (IsHorz()) {
        // One pixel of space and two ridges of 3 pixels use 7 of the 8 pixels in kGripperWidth,
        // leaving one before the content.
        const int x = rect.left + m_cxLeftBorder + ((m_dwStyle & CBRS_BORDER_LEFT) ? 2 : 0) + 1;
        dc->Draw3dRect(x, rect.top + 3, 3, rect.Height() - 6, light, dark);
        dc->Draw3dRect(x + 3, rect.top + 3, 3, rect.Height() - 6, light, dark);
    } else {
        const int y = rect.top + m_cyTopBorder + ((m_dwStyle & CBRS_BORDER_TOP) ? 2 : 0) + 1;
        dc->Draw3dRect(rect.left + 3, y, rect.Width() - 6, 3, light, dark);
        dc->Draw3dRect(rect.left + 3, y + 3, rect.Width() - 6, 3, light, dark);
    }
}

void CControlBar::DrawBackground(CDC* dc, const CRect& area) const
{
    dc->FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
    // Light edges come first and dark ones after, so the dark lines own the corners where they
    // meet.
    if (m_dwStyle & CBRS_BORDER_TOP)
        dc->FillSolidRect(area.left, area.top, area.Width(), 1, light);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        dc->FillSolidRect(area.left, area.top, 1, area.Height(), light);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc->FillSolidRect(area.left, area.bottom - 1, area.Width(), 1, dark);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc->FillSolidRect(area.right - 1, area.top, 1, area.Height(), dark);
    DrawGripper(dc, area);
}

void CControlBar::DrawFace(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    DrawBackground(dc, client);
}

void CControlBar::BordersChanged()
{
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although neither size nor position
    // changes; without it the old client area would stay in force.
    if (m_hWnd && m_bOnControl)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* parameters)
{
    if (!m_bOnControl || !parameters) {
        Default();
        return;
    }
    // Starting from zero, left and top come out positive and right and bottom negative, so all
    // four are added to the window's rectangle.
    CRect insets(0, 0, 0, 0);
    CalcInsideRect(insets, IsHorz());
    RECT& client = parameters->rgrc[0];
    client.left += insets.left;
    client.top += insets.top;
    // A window smaller than its borders gets an empty client area rather than an inverted one.
    client.right = std::max<LONG>(client.left, client.right + insets.right);
    client.bottom = std::max<LONG>(client.top, client.bottom + insets.bottom);
}

void CControlBar::OnNcPaint()
{
    if (!m_bOnControl) {
        Default();
        return;
    }
    CRect window;
    GetWindowRect(&window);
    POINT origin{0, 0};
    ClientToScreen(&origin);
    CRect client;
    GetClientRect(&client);
    // A window DC has its origin at the window's corner, so both rectangles move there. With the
    // window at x 100 and the client area at 108, the client rectangle starts at 8.
    client.OffsetRect(origin.x - window.left, origin.y - window.top);
    window.OffsetRect(-window.left, -window.top);
    CDC* dc = GetWindowDC();
    if (!dc)
        return;
    // Keeps the background fill below from wiping out what the control has painted.
    dc->ExcludeClipRect(&client);
    DrawBackground(dc, window);
    ReleaseDC(dc);
}

void CControlBar::OnPaint()
{
    // A bar made on a control's class lets the control paint.
    if (m_bOnControl) {
        Default();
        return;
    }
    PAINTSTRUCT paint;
    CDC* dc = BeginPaint(&paint);
    DrawFace(dc);
    EndPaint(&paint);
}

BOOL CControlBar::OnEraseBkgnd(CDC* dc)
{
    if (m_bOnControl)
        return static_cast<BOOL>(Default());
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden bar leaves the shared rectangle alone, so its neighbours close up over its place.
    if (!layout || !(GetStyle() & WS_VISIBLE))
        return 0;
    CRect free(layout->rect);
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    const BOOL horz = (align & CBRS_ORIENT_HORZ) != 0 || align == 0;
    CSize size = CalcFixedLayout(layout->bStretch, horz);
    CRect placed = free;
    if (align & CBRS_ALIGN_TOP) {
        // Clamping to the free height keeps the shared rectangle from turning inside out when the
        // frame is small.
        size.cy = std::min<int>(size.cy, free.Height());
        placed.bottom = placed.top + size.cy;
        // The next bar sees the reduced rectangle. From a free area of 0 to 300, a top bar 30 high
        // takes 0 to 30 and leaves 30 to 300.
        layout->rect.top += size.cy;
        layout->sizeTotal.cy += size.cy;
    } else if (align & CBRS_ALIGN_BOTTOM) {
        size.cy = std::min<int>(size.cy, free.Height());
        placed.top = placed.bottom - size.cy;
        layout->rect.bottom -= size.cy;
        layout->sizeTotal.cy += size.cy;
    } else if (align & CBRS_ALIGN_LEFT) {
        size.cx = std::min<int>(size.cx, free.Width());
        placed.right = placed.left + size.cx;
        layout->rect.left += size.cx;
        layout->sizeTotal.cx += size.cx;
    } else if (align & CBRS_ALIGN_RIGHT) {
        size.cx = std::min<int>(size.cx, free.Width());
        placed.left = placed.right - size.cx;
        layout->rect.right -= size.cx;
        layout->sizeTotal.cx += size.cx;
    } else {
        return 0;  // a bar with no edge takes no space
    }
    MoveWindow(&placed);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    CFrameWnd* target = DYNAMIC_DOWNCAST(CFrameWnd, GetOwner());
    // An owner that is not a frame cannot be the target of command updates, so the docking frame
    // stands in.
    if (!target)
        target = GetDockingFrame();
    if (target)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        // The bar's own map (and the control's reflection) first; what it leaves goes to the
        // frame, wherever the bar is docked.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result))
            return result;
        CWnd* owner = GetOwner();
        // Without the test against this, a bar that owns itself would send itself the message
        // without end.
        if (owner && owner != this && owner->m_hWnd)
            return owner->SendMessage(message, wParam, lParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver)
{
    AFX_SIZEPARENTPARAMS layout{};
    ::GetClientRect(m_hWnd, &layout.rect);
    layout.bStretch = TRUE;
    HWND rest = nullptr;
    // In the order the children were made: the first takes its edge first.
    std::vector<HWND> children;
    // The handles are collected first because a child's handler may reorder or destroy windows
    // during the loop below; IsWindow then skips those that are gone.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        // Tested before the range, so the leftover window gets no WM_SIZEPARENT even if its ID
        // lies between first and last. It is placed after the loop, once each bar has taken its
        // share.
        if (id == leftOver)
            rest = child;
        else if (id >= first && id <= last && ::IsWindow(child))
            ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (rest) {
        const RECT& r = layout.rect;
        ::MoveWindow(rest, r.left, r.top, std::max<int>(0, r.right - r.left), std::max<int>(0, r.bottom - r.top), TRUE);
    }
}
