/*
 * Makes a class library window behave as a framework pane. Messages go to the current tool through
 * Dispatch before the class library sees them, and commands try RouteCommand before the message
 * map. The scrolling methods share m_scrollPosition and m_scrollExtent and change the position
 * through SetScrollPos, which clamps it to the client area. Window positions are given without the
 * inset, which is added when the window is moved and taken off when its place is read.
 */
#include "CtqWnd.h"

#include <algorithm>

#include "CtvToolController.h"
#include "win/WinInput.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace {

constexpr int kLastProgramCursor = 1000000;

POINT ToPoint(const CtvPoint& p)
{
    return POINT{p.x, p.y};
}

}  // namespace

CtqWnd::~CtqWnd()
{
    // The window goes while this object is still whole, so that its last messages find no tool.
    m_created = false;
    if (m_hWnd)
        DestroyWindow();
}

LRESULT CtqWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CtvTool* tool = m_created ? GetTool() : nullptr;
    // A message taken here ends with 0; neither the switch below nor CWnd sees it.
    if (Dispatch(this, tool, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // An answer of -1 makes the creation fail, so tools stay cut off.
        if (result != -1)
            m_created = true;
        return result;
    }
    case WM_DESTROY:
        // Cleared before the base class acts, so messages sent during the teardown reach no tool.
        m_created = false;
        break;
    case WM_SIZE: {
        // A new size changes the scroll limits, so both positions are clamped again. With an
        // extent of 500 and a position of 300, a client width of 350 lowers the limit to 150 and
        // the position follows. Only the second call redraws, which covers both axes.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        SetScrollPos(kHorizontal, m_scrollPosition.x, false);
        SetScrollPos(kVertical, m_scrollPosition.y, true);
        return result;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CtqWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (handlerInfo) {
        // Only asked whether someone carries the command out: a mapped command is carried out here.
        if (code == CN_COMMAND && IsMapped(static_cast<int>(id))) {
            handlerInfo->pTarget = this;
            handlerInfo->pmf = nullptr;
            return TRUE;
        }
    } else if (RouteCommand(static_cast<int>(id), code, extra)) {
        return TRUE;
    }
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

CtvToolController* CtqWnd::GetToolController()
{
    return dynamic_cast<CtvToolController*>(GetTool());
}

void CtqWnd::CaptureMouse()
{
    if (m_hWnd)
        ::SetCapture(m_hWnd);
}

void CtqWnd::ReleaseMouse()
{
    // Checked so that a capture held by another window is not released.
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CtqWnd::GetClientRect(CtvRect& rect) const
{
    // Without a window the rectangle stays empty, and GetScrollMax then allows the full extent.
    rect.Set(0, 0, 0, 0);
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &rect);
}

void CtqWnd::GetRectInParent(CtvRect& rect) const
{
    GetClientRect(rect);
    if (CtvPane* parent = GetParentPane()) {
        // Screen coordinates are the common ground between the two windows. Without a parent pane
        // the result stays in this window's own client coordinates.
        ClientToScreen(rect);
        parent->ScreenToClient(rect);
        rect = parent->ConvertRect(rect);
    }
}

void CtqWnd::InvalidateAll()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CtqWnd::Invalidate(const CtvRect& rect)
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &rect, TRUE);
}

void CtqWnd::Validate(const CtvRect* rect)
{
    if (m_hWnd)
        ::ValidateRect(m_hWnd, rect);
}

void CtqWnd::Redraw(const CtvRect* rect)
{
    // Paints before returning, unlike Invalidate, which leaves the painting to a later paint
    // message. A null rectangle means the whole client area.
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CtvPoint CtqWnd::GetCursorPos()
{
    POINT p{0, 0};
    ::GetCursorPos(&p);
    return CtvPoint(p.x, p.y);
}

CtvPane* CtqWnd::PaneFromScreenPoint(const CtvPoint& screenPoint) const
{
    HWND window = ::WindowFromPoint(ToPoint(screenPoint));
    return window ? dynamic_cast<CtvPane*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

void CtqWnd::ClientToScreen(CtvPoint& point) const
{
    POINT p = ToPoint(point);
    if (m_hWnd)
        ::ClientToScreen(m_hWnd, &p);
    point = CtvPoint(p.x, p.y);
}

void CtqWnd::ScreenToClient(CtvPoint& point) const
{
    POINT p = ToPoint(point);
    if (m_hWnd)
        ::ScreenToClient(m_hWnd, &p);
    point = CtvPoint(p.x, p.y);
}

void CtqWnd::SetScrollExtent(int width, int height)
{
    // Must be stored first, because the calls below clamp against it; a smaller extent pulls the
    // position back.
    m_scrollExtent = CtvSize(width, height);
    SetScrollPos(kHorizontal, m_scrollPosition.x, false);
    SetScrollPos(kVertical, m_scrollPosition.y, true);
}

CtvPoint CtqWnd::ScrollTo(const CtvPoint& position)
{
    // The result is the old position minus the new one, which is how far the pixels move: from 100
    // to 130 gives -30, a shift to the left. At a limit it is 0.
    const int dx = SetScrollPos(kHorizontal, position.x, false);
    const int dy = SetScrollPos(kVertical, position.y, false);
    ScrollPixels(CtvPoint(dx, dy));
    return CtvPoint(dx, dy);
}

void CtqWnd::SetScrollPosition(const CtvPoint& position)
{
    SetScrollPos(kHorizontal, position.x, false);
    SetScrollPos(kVertical, position.y, false);
    Redraw(nullptr);
}

bool CtqWnd::TakeFocus()
{
    if (!GetStateFlag() || !m_hWnd)
        return false;
    ::SetFocus(m_hWnd);
    return true;
}

void CtqWnd::SetWindowRect(const CtvRect& rect, bool redraw)
{
    // Read before the window moves, since OffsetPositions takes the difference between the new
    // place and the old. Without a window the old place counts as 0, 0.
    const CtvPoint current = GetPosition();
    OffsetPositions(CtvPoint(rect.left, rect.top) - current);
    if (!m_hWnd)
        return;
    const int inset = GetInset();
    ::SetWindowPos(m_hWnd, nullptr, rect.left + inset, rect.top + inset, rect.Width(), rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
}

void CtqWnd::MoveTo(int x, int y, bool redraw)
{
    const CtvPoint current = GetPosition();
    OffsetPositions(CtvPoint(x, y) - current);
    if (!m_hWnd)
        return;
    const int inset = GetInset();
    ::SetWindowPos(m_hWnd, nullptr, x + inset, y + inset, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | (redraw ? 0 : SWP_NOREDRAW));
}

CtvPoint CtqWnd::GetPosition() const
{
    if (!m_hWnd)
        return CtvPoint(0, 0);
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    POINT topLeft{window.left, window.top};
    // Child windows are placed in their parent's client coordinates; with no parent the screen
    // position stays.
    if (HWND parent = ::GetParent(m_hWnd))
        ::ScreenToClient(parent, &topLeft);
    const int inset = const_cast<CtqWnd*>(this)->GetInset();
    return CtvPoint(topLeft.x - inset, topLeft.y - inset);
}

void CtqWnd::SetCursor(int id)
{
    HCURSOR cursor = nullptr;
    HMODULE program = GetModuleHandleA(nullptr);
    // Tested first, as negative ids would also pass the next comparison.
    if (id < 0 || id == kDefaultCursor)
        cursor = LoadCursorA(program, MAKEINTRESOURCEA(kDefaultCursorResource));
    else if (id <= kLastProgramCursor)
        cursor = LoadCursorA(program, MAKEINTRESOURCEA(id & 0xFFFF));
    else if (id == kTextCursor)
        cursor = LoadCursorA(nullptr, IDC_IBEAM);
    else if (id == kWaitCursor)
        cursor = LoadCursorA(nullptr, IDC_WAIT);
    // An unknown id or a cursor that fails to load leaves the present cursor alone.
    if (cursor)
        ::SetCursor(cursor);
}

CtvPane* CtqWnd::GetParentPane() const
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return parent ? dynamic_cast<CtvPane*>(CWnd::FromHandlePermanent(parent)) : nullptr;
}

void CtqWnd::SetTimer(int id, int milliseconds)
{
    if (m_hWnd)
        ::SetTimer(m_hWnd, static_cast<UINT_PTR>(id), static_cast<UINT>(milliseconds), nullptr);
}

void CtqWnd::KillTimer(int id)
{
    if (m_hWnd)
        ::KillTimer(m_hWnd, static_cast<UINT_PTR>(id));
}

int CtqWnd::GetScrollMax(int axis)
{
    CtvRect client;
    GetClientRect(client);
    const int reach = axis == kHorizontal ? m_scrollExtent.width - client.Width()
                                          : m_scrollExtent.height - client.Height();
    // Content smaller than the client area gives 0 rather than a negative limit, which std::clamp
    // in SetScrollPos could not take as its upper bound.
    return std::max(reach, 0);
}

int CtqWnd::SetScrollPos(int axis, int position, bool redraw)
{
    const int clamped = std::clamp(position, 0, GetScrollMax(axis));
    // A reference, so that the assignment below changes the member of the chosen axis.
    LONG& stored = axis == kHorizontal ? m_scrollPosition.x : m_scrollPosition.y;
    const int old = stored;
    stored = clamped;
    if (redraw)
        Redraw(nullptr);
    return old - clamped;
}

void CtqWnd::ScrollPixels(const CtvPoint& delta)
{
    if (!m_hWnd || (delta.x == 0 && delta.y == 0))
        return;
    CtvRect area;
    GetClientRect(area);
    if (HasFrame()) {
        // The frame stays where it is.
        const int frame = GetFrameWidth();
        // With a client area of 200 x 100 and a frame of 2, the part that scrolls runs from 2, 2
        // to 198, 98. It also serves as the clip, so moved pixels cannot cover the frame.
        area.Set(area.left + frame, area.top + frame, area.right - frame, area.bottom - frame);
    }
    ::ScrollWindowEx(m_hWnd, delta.x, delta.y, &area, &area, nullptr, nullptr, SW_INVALIDATE);
    ::UpdateWindow(m_hWnd);
}
