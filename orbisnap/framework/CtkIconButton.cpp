/*
 * Draws a two-state icon button and tracks the pointer over it by mouse capture. The first move
 * over the button takes the capture, so that moves outside still arrive and show that the pointer
 * left. SetDown chooses the icon, while the edge also follows a press and the hot state.
 */
#include "CtkIconButton.h"

#include "mfc/AfxModuleState.h"
#include "mfc/CDC.h"
#include "win/WinSysColor.h"

namespace {

constexpr DWORD kIconButtonStyle = WS_CHILD | WS_VISIBLE | BS_ICON | BS_OWNERDRAW;  // 0x5000004B

}  // namespace

CtkIconButton::~CtkIconButton()
{
    for (HICON icon : {m_normalIcon, m_downIcon})
        if (icon)
            ::DestroyIcon(icon);
}

bool CtkIconButton::Create(CWnd* parent, UINT normalIconId, UINT downIconId, const RECT& rect, UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    m_normalIcon = ::LoadIconA(module, MAKEINTRESOURCEA(normalIconId));
    m_downIcon = ::LoadIconA(module, MAKEINTRESOURCEA(downIconId));
    return CButton::Create("", kIconButtonStyle, rect, parent, id) != FALSE;
}

void CtkIconButton::SetDown(bool down)
{
    // An unchanged state returns early, which avoids a needless repaint.
    if (down == m_down)
        return;
    m_down = down;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CtkIconButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    if (!dc)
        return;
    CRect client;
    GetClientRect(&client);
    const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
    // A press only sinks the edge; the icon changes with m_down alone. The sunken edge wins over
    // the raised hot one.
    if (m_down || pressed)
        dc->Draw3dRect(&client, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (m_hot)
        dc->Draw3dRect(&client, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    if (HICON icon = m_down ? m_downIcon : m_normalIcon)
        dc->DrawIcon(0, 0, icon);
}

void CtkIconButton::OnMouseMove(WPARAM keys, POINT point)
{
    const bool leftDown = (keys & MK_LBUTTON) != 0;
    const bool holdsCapture = ::GetCapture() == m_hWnd;
    if (leftDown && !m_hot && !holdsCapture)
        return;  // a press that began elsewhere
    // The pointer leaving clears the hot state, but the capture is kept while the left button is
    // down, because the button needs it to follow its click. Coming back inside lights it again.
    if (holdsCapture) {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(point)) {
            if (m_hot) {
                m_hot = false;
                Invalidate();
            }
            if (!leftDown)
                ::ReleaseCapture();
        } else if (!m_hot) {
            m_hot = true;
            Invalidate();
        }
    } else {
        m_hot = true;
        SetCapture();
        Invalidate();
    }
}

LRESULT CtkIconButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
        OnMouseMove(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    // The base sees the move too, so normal pressing still works.
    return CButton::WindowProc(message, wParam, lParam);
}
