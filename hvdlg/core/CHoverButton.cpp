/*
 * Draws a push button whose look follows the pointer. OnMouseMove sets m_hover and asks Windows
 * for a leave message, OnMouseLeave clears it, and both invalidate the button so that DrawItem
 * runs again. DrawItem lets ZeichneRahmen draw the frame first and then centres the bitmap or text
 * in what is left.
 */
#include "hvdlg/core/CHoverButton.h"

#include "mfc/CDC.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"
#include "win/WinControlStyles.h"
#include "win/WinDecoration.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinSysColor.h"

BEGIN_MESSAGE_MAP(CHoverButton, CButton)
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CHoverButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // Without the owner-draw style Windows paints the button itself and DrawItem is not called.
    ModifyStyle(0, BS_OWNERDRAW);
}

void CHoverButton::OnMouseMove(UINT flags, CPoint point)
{
    // Asked for once per visit: a leave request ends when its message has been sent, so the next
    // entry must make a new one.
    if (!m_hover) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        track.dwHoverTime = 0;
        _TrackMouseEvent(&track);
        m_hover = 1;
        // TRUE erases as well: the flat look draws only a one-pixel frame and would leave the
        // raised face standing.
        Invalidate(TRUE);
    }
    CButton::OnMouseMove(flags, point);
}

LRESULT CHoverButton::OnMouseLeave(WPARAM, LPARAM)
{
    if (m_hover) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_CANCEL | TME_LEAVE;
        track.hwndTrack = m_hWnd;
        _TrackMouseEvent(&track);
        m_hover = 0;
        Invalidate(TRUE);
    }
    return 0;
}

void CHoverButton::OnKillFocus(CWnd* newWindow)
{
    CButton::OnKillFocus(newWindow);
    // Repaints after the base has handled the loss, so that the focus rectangle disappears.
    Invalidate(TRUE);
}

void CHoverButton::ZeichneRahmen(CDC* dc, CRect& rect, UINT state)
{
    if (state & ODS_DEFAULT) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&rect, &black);
        // Narrows the caller's rectangle too: 0,0,80,24 becomes 1,1,79,23, and the frame and
        // content fit inside the black border.
        rect.DeflateRect(1, 1);
    }
    // Pushed takes precedence over hovering, and m_gedrueckt keeps this look without the mouse.
    if ((state & ODS_SELECTED) || m_gedrueckt) {
        dc->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
    } else if (!m_hover) {
        // At rest the button is flat: its face colour all round.
        CBrush face(::GetSysColor(COLOR_BTNFACE));
        dc->FrameRect(&rect, &face);
    } else {
        dc->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
}

void CHoverButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    const UINT state = drawItem->itemState;
    CRect rect(drawItem->rcItem);
    ZeichneRahmen(dc, rect, state);

    CRect content(rect);
    content.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    const int offset = (state & ODS_SELECTED) ? 1 : 0;
    const CPoint centre = content.CenterPoint();

    // A bitmap takes the place of the text. With the centre at x 40 and a width of 16 it starts at
    // 32, or at 33 while pressed.
    if (HBITMAP bitmap = GetBitmap()) {
        BITMAP info{};
        ::GetObjectA(bitmap, sizeof(info), &info);
        const UINT flags = DST_BITMAP | ((state & ODS_DISABLED) ? DSS_DISABLED : DSS_NORMAL);
        ::DrawStateA(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, centre.x + offset - info.bmWidth / 2,
                     centre.y + offset - info.bmHeight / 2, info.bmWidth, info.bmHeight, flags);
    } else {
        CString text;
        GetWindowText(text);
        if (!text.IsEmpty()) {
            const CSize size = dc->GetTextExtent(text);
            const int oldMode = dc->SetBkMode(TRANSPARENT);
            const int x = centre.x + offset - size.cx / 2, y = centre.y + offset - size.cy / 2;
            if (state & ODS_DISABLED)
                ::DrawStateA(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<const char*>(text)),
                             static_cast<WPARAM>(text.GetLength()), x, y, size.cx, size.cy,
                             DST_PREFIXTEXT | DSS_DISABLED);
            else
                dc->TextOut(x, y, text);
            // The device context belongs to the caller, so its background mode is put back.
            dc->SetBkMode(oldMode);
        }
    }
    if ((state & ODS_FOCUS) && m_zeigeFokus)
        dc->DrawFocusRect(&content);
}
