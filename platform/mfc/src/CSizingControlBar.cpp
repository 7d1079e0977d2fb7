/*
 * Implements a control bar the user can resize by dragging one edge while it is docked. Three
 * sizes are kept, for horizontal docking, vertical docking and floating, and the layout methods
 * report the one that fits the current state. SizingSide picks the draggable edge from the dock
 * bar's alignment, and GetSizingEdge turns it into the strip that drawing, hit testing and the
 * cursor share. A drag changes the stored size and has the frame lay out again, which brings the
 * new size back through the layout methods. The sizes can also be saved to and loaded from the
 * application's profile.
 */
#include "mfc/CSizingControlBar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mfc/CDockBar.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWinApp.h"
#include "win/WinSysColor.h"

namespace {

// Stands for "as long as possible" in layout answers, and is also the largest size accepted from
// the profile.
constexpr int kMaxExtent = 32767;

// The control id keeps bars apart: section "Bars" with id 59 gives "Bars-SizingBar59", so bars
// saved under one section need distinct ids.
std::string StateSection(LPCSTR section, UINT id) { return std::string(section) + "-SizingBar" + std::to_string(id); }

}  // namespace

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSizingControlBar::CSizingControlBar() : m_szHorz(200, 100), m_szVert(150, 200), m_szFloat(200, 150)
{
    m_cxLeftBorder = m_cxRightBorder = 3;
    m_cyTopBorder = m_cyBottomBorder = 3;
}

BOOL CSizingControlBar::Create(LPCSTR title, CWnd* parent, CSize size, BOOL hasGripper, UINT id, DWORD style)
{
    // One requested size seeds all three states, with each dimension raised to the minimum.
    m_szHorz = m_szVert = m_szFloat = CSize(std::max<int>(size.cx, m_szMin.cx), std::max<int>(size.cy, m_szMin.cy));
    style |= CBRS_SIZE_DYNAMIC;
    if (hasGripper)
        style |= CBRS_GRIPPER;
    if (!CreateBar(parent, style, id))
        return FALSE;
    SetWindowText(title ? title : "");
    return TRUE;
}

// The draggable side is the one facing away from the docked frame edge: a bar docked at the top
// grows at its bottom. Zero means no side can be dragged, as for a floating or undocked bar.
DWORD CSizingControlBar::SizingSide() const
{
    if (!m_pDockBar || IsFloating())
        return 0;
    switch (m_pDockBar->m_dwStyle & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_TOP: return CBRS_BORDER_BOTTOM;
    case CBRS_ALIGN_BOTTOM: return CBRS_BORDER_TOP;
    case CBRS_ALIGN_LEFT: return CBRS_BORDER_RIGHT;
    case CBRS_ALIGN_RIGHT: return CBRS_BORDER_LEFT;
    default: return 0;
    }
}

// The result is in client coordinates. It is empty when there is no window or no sizing side, and
// since an empty rectangle contains no point, callers can hit-test it without checking the state
// first.
CRect CSizingControlBar::GetSizingEdge() const
{
    CRect client(0, 0, 0, 0);
    if (!m_hWnd)
        return client;
    GetClientRect(&client);
    switch (SizingSide()) {
    case CBRS_BORDER_BOTTOM: return CRect(client.left, client.bottom - m_cxEdge, client.right, client.bottom);
    case CBRS_BORDER_TOP: return CRect(client.left, client.top, client.right, client.top + m_cxEdge);
    case CBRS_BORDER_RIGHT: return CRect(client.right - m_cxEdge, client.top, client.right, client.bottom);
    case CBRS_BORDER_LEFT: return CRect(client.left, client.top, client.left + m_cxEdge, client.bottom);
    default: return CRect(0, 0, 0, 0);
    }
}

// Takes the sizing strip off the inside area after the base class has taken its own borders, so
// the strip is not counted as room for content. With a strip of 4, a bar docked at the left loses
// 4 more pixels on its right.
void CSizingControlBar::CalcInsideRect(CRect& rect, BOOL horz) const
{
    CControlBar::CalcInsideRect(rect, horz);
    switch (SizingSide()) {
    case CBRS_BORDER_BOTTOM: rect.bottom -= m_cxEdge; break;
    case CBRS_BORDER_TOP: rect.top += m_cxEdge; break;
    case CBRS_BORDER_RIGHT: rect.right -= m_cxEdge; break;
    case CBRS_BORDER_LEFT: rect.left += m_cxEdge; break;
    default: break;
    }
}

CSize CSizingControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    if (horz)
        return CSize(stretch ? kMaxExtent : m_szHorz.cx, m_szHorz.cy);
    return CSize(m_szVert.cx, stretch ? kMaxExtent : m_szVert.cy);
}

// The mode flags are tested in order, so a docked mode never reaches the code that changes the
// floating size.
CSize CSizingControlBar::CalcDynamicLayout(int length, DWORD mode)
{
    // Docked: the whole row along the edge (the dock bar cuts it to what is left), the bar's own
    // thickness across it.
    if (mode & LM_HORZDOCK)
        return CSize(kMaxExtent, m_szHorz.cy);
    if (mode & LM_VERTDOCK)
        return CSize(m_szVert.cx, kMaxExtent);
    // Floating: the floating size, which a committed length changes.
    if ((mode & LM_COMMIT) && length > 0) {
        // LM_LENGTHY says that the length is a height; otherwise it is a width. Only the named
        // dimension changes, and neither may fall below its minimum.
        if (mode & LM_LENGTHY)
            m_szFloat.cy = std::max<int>(length, m_szMin.cy);
        else
            m_szFloat.cx = std::max<int>(length, m_szMin.cx);
        m_nMRUWidth = m_szFloat.cx;
    }
    return m_szFloat;
}

void CSizingControlBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    // The controls inside the bar ask the frame for their commands' states.
    UpdateDialogControls(target, disableIfNoHandler);
}

void CSizingControlBar::DrawFace(CDC* dc)
{
    CControlBar::DrawFace(dc);
    const CRect edge = GetSizingEdge();
    if (!edge.IsRectEmpty())
        dc->Draw3dRect(&edge, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

void CSizingControlBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (!GetSizingEdge().PtInRect(point)) {
        CControlBar::OnLButtonDown(flags, point);  // the gripper, or the bar's content
        return;
    }
    // The start point is kept in screen coordinates because resizing can move the bar's own client
    // origin, as it does when the top edge of a bottom-docked bar is dragged.
    m_bTracking = TRUE;
    m_ptStart = point;
    ClientToScreen(&m_ptStart);
    // Top and bottom edges change the height used in horizontal docking, the other two the width
    // used in vertical docking.
    m_szStart = (SizingSide() & (CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM)) ? m_szHorz : m_szVert;
    SetCapture();
}

// Each move works from the size and point saved at the button press, not from the previous move,
// so clamping on the way does not build up an error. For a bottom-docked bar that started 100
// high, moving the pointer up 20 gives dy = -20 and a height of 100 - (-20) = 120.
void CSizingControlBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    CPoint now = point;
    ClientToScreen(&now);
    const int dx = now.x - m_ptStart.x;
    const int dy = now.y - m_ptStart.y;
    // The frame's client area bounds the bar: it never grows past it.
    CFrameWnd* frame = GetDockingFrame();
    // Without a docking frame the limit is practically open.
    CRect limit(0, 0, kMaxExtent, kMaxExtent);
    if (frame)
        frame->GetClientRect(&limit);
    switch (SizingSide()) {
    case CBRS_BORDER_BOTTOM: m_szHorz.cy = m_szStart.cy + dy; break;
    case CBRS_BORDER_TOP: m_szHorz.cy = m_szStart.cy - dy; break;
    case CBRS_BORDER_RIGHT: m_szVert.cx = m_szStart.cx + dx; break;
    case CBRS_BORDER_LEFT: m_szVert.cx = m_szStart.cx - dx; break;
    default: return;
    }
    // The upper bound is raised to the minimum because std::clamp needs low <= high: with a
    // minimum of 30 and a frame only 20 high, the range becomes 30 to 30.
    m_szHorz.cy = std::clamp<int>(m_szHorz.cy, m_szMin.cy, std::max<int>(m_szMin.cy, limit.Height()));
    m_szVert.cx = std::clamp<int>(m_szVert.cx, m_szMin.cx, std::max<int>(m_szMin.cx, limit.Width()));
    if (frame)
        frame->RecalcLayout();
}

void CSizingControlBar::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_bTracking) {
        CControlBar::OnLButtonUp(flags, point);
        return;
    }
    // The release point is applied while m_bTracking is still set, since OnMouseMove does nothing
    // without it.
    OnMouseMove(flags, point);
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Losing the capture for whatever reason ends the drag; the size reached so far stays.
void CSizingControlBar::OnCaptureChanged(CWnd* window)
{
    m_bTracking = FALSE;
    CControlBar::OnCaptureChanged(window);
}

BOOL CSizingControlBar::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // Returning TRUE stops further cursor handling, which would otherwise replace the sizing
    // cursor.
    if (GetSizingEdge().PtInRect(cursor)) {
        const BOOL across = (SizingSide() & (CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM)) != 0;
        ::SetCursor(::LoadCursorA(nullptr, across ? IDC_SIZENS : IDC_SIZEWE));
        return TRUE;
    }
    return CControlBar::OnSetCursor(window, hitTest, message);
}

void CSizingControlBar::SaveState(LPCSTR section) const
{
    CWinApp* app = AfxGetApp();
    // The window is needed because its control id is part of the section name.
    if (!app || !section || !m_hWnd)
        return;
    const std::string name = StateSection(section, static_cast<UINT>(GetDlgCtrlID()));
    const char* s = name.c_str();
    app->WriteProfileInt(s, "HorzCX", m_szHorz.cx);
    app->WriteProfileInt(s, "HorzCY", m_szHorz.cy);
    app->WriteProfileInt(s, "VertCX", m_szVert.cx);
    app->WriteProfileInt(s, "VertCY", m_szVert.cy);
    app->WriteProfileInt(s, "FloatCX", m_szFloat.cx);
    app->WriteProfileInt(s, "FloatCY", m_szFloat.cy);
}

void CSizingControlBar::LoadState(LPCSTR section)
{
    CWinApp* app = AfxGetApp();
    if (!app || !section || !m_hWnd)
        return;
    const std::string name = StateSection(section, static_cast<UINT>(GetDlgCtrlID()));
    // Each size is taken only when both of its values are sane.
    auto read = [&](const char* cxEntry, const char* cyEntry, CSize& size) {
        // A missing entry reads as -1, which fails the range test for a non-negative minimum, and
        // the pair then keeps its present size.
        const int cx = static_cast<int>(app->GetProfileInt(name.c_str(), cxEntry, -1));
        const int cy = static_cast<int>(app->GetProfileInt(name.c_str(), cyEntry, -1));
        if (cx >= m_szMin.cx && cx <= kMaxExtent && cy >= m_szMin.cy && cy <= kMaxExtent)
            size = CSize(cx, cy);
    };
    read("HorzCX", "HorzCY", m_szHorz);
    read("VertCX", "VertCY", m_szVert);
    read("FloatCX", "FloatCY", m_szFloat);
}

void CSizingControlBar::SaveStates(CFrameWnd* frame, LPCSTR section)
{
    if (!frame)
        return;
    for (CControlBar* bar : frame->m_listControlBars)
        if (auto* sizing = DYNAMIC_DOWNCAST(CSizingControlBar, bar))
            sizing->SaveState(section);
}

// The sizes only show after a new layout, so the frame is laid out once at the end and not for
// each bar.
void CSizingControlBar::LoadStates(CFrameWnd* frame, LPCSTR section)
{
    if (!frame)
        return;
    // The loop walks a copy of the list, so it does not depend on the frame's list staying
    // unchanged.
    for (CControlBar* bar : std::vector<CControlBar*>(frame->m_listControlBars))
        if (auto* sizing = DYNAMIC_DOWNCAST(CSizingControlBar, bar))
            sizing->LoadState(section);
    frame->RecalcLayout();
}
