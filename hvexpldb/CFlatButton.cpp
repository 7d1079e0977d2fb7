/*
 * Draws a button by hand and tracks the few states its look depends on. Subclassing notes whether
 * the button was a check-box kind and makes it owner-drawn. Mouse moves and the leave message flip
 * m_hot, Latch flips m_latched, and each change invalidates the window so that DrawItem picks the
 * look again. There, pressed or latched wins over hot, and hot over flat.
 */
#include "hvexpldb/CFlatButton.h"

#include <cstring>

#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinFont.h"
#include "win/WinMetrics.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

IMPLEMENT_DYNAMIC(CFlatButton, CButton)

BEGIN_MESSAGE_MAP(CFlatButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CFlatButton::PreSubclassWindow()
{
    // Must be read before ModifyStyle clears the low four bits, where this bit lives. BS_CHECKBOX
    // (2) and BS_AUTOCHECKBOX (3) have it; BS_PUSHBUTTON (0) and BS_DEFPUSHBUTTON (1) do not.
    m_latchable = (GetStyle() & 0x2) ? 1 : 0;
    ModifyStyle(0x0F, BS_OWNERDRAW);
    CButton::PreSubclassWindow();
}

void CFlatButton::Latch(int on)
{
    if (!m_latchable)
        return;
    const int latched = on ? 1 : 0;
    if (latched == m_latched)
        return;
    m_latched = latched;
    Invalidate(TRUE);
}

void CFlatButton::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_hot) {
        // Windows sends one WM_MOUSELEAVE per request and then forgets it, so the request is made
        // again at each entry, while m_hot is still 0.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, GetSafeHwnd(), 0};
        TrackMouseEvent(&track);
        m_hot = 1;
        Invalidate(FALSE);
    }
    CButton::OnMouseMove(flags, point);
}

LRESULT CFlatButton::OnMouseLeave(WPARAM, LPARAM)
{
    if (m_hot) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_CANCEL, GetSafeHwnd(), 0};
        TrackMouseEvent(&track);
        m_hot = 0;
        Invalidate(FALSE);
    }
    return 0;
}

void CFlatButton::OnKillFocus(CWnd* newWindow)
{
    CButton::OnKillFocus(newWindow);
    Invalidate(FALSE);
}

void CFlatButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    HDC dc = drawItem->hDC;
    RECT rect = drawItem->rcItem;
    const UINT state = drawItem->itemState;
    const bool pressed = (state & ODS_SELECTED) || m_latched;
    if (state & ODS_DEFAULT) {
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        FrameRect(dc, &rect, black);
        // The black frame of a default button takes one pixel on each side; the steps below draw
        // inside what is left.
        rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    }
    if (pressed) {
        DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    } else if (!m_hot) {
        // Flat: the face colour only, no raised edge.
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(dc, &rect, face);
        FrameRect(dc, &rect, face);
    } else {
        DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
    RECT content{rect.left + edgeX, rect.top + edgeY, rect.right - edgeX, rect.bottom - edgeY};
    const int shift = pressed ? 1 : 0;
    const bool disabled = (state & ODS_DISABLED) != 0;
    if (HBITMAP bitmap = GetBitmap()) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        // Centres the bitmap: a content area from 2 to 98 and a 16-pixel bitmap give (2 + 98 - 16)
        // / 2 = 42, or 43 when pressed, which makes the picture move with the button.
        const int x = (content.left + content.right - info.bmWidth) / 2 + shift;
        const int y = (content.top + content.bottom - info.bmHeight) / 2 + shift;
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, info.bmWidth, info.bmHeight,
                   DST_BITMAP | (disabled ? DSS_DISABLED : DSS_NORMAL));
    } else {
        char text[256] = {};
        GetWindowText(text, sizeof text);
        if (text[0]) {
            SIZE extent{};
            GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &extent);
            const int x = (content.left + content.right - extent.cx) / 2 + shift;
            const int y = (content.top + content.bottom - extent.cy) / 2 + shift;
            SetBkMode(dc, TRANSPARENT);
            if (disabled)
                DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text), 0, x, y, extent.cx, extent.cy,
                           DST_PREFIXTEXT | DSS_DISABLED);
            else
                TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
        }
    }
    if ((state & ODS_FOCUS) && m_focusRectangle)
        DrawFocusRect(dc, &content);
}
