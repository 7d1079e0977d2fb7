/*
 * Fills the control's client area with a stored colour on each paint; a colour set before the
 * window exists is stored without any repainting.
 */
#include "hvexpldb/CColPreView.h"

#include "mfc/CDC.h"

IMPLEMENT_DYNAMIC(CColPreView, CWnd)

BEGIN_MESSAGE_MAP(CColPreView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CColPreView::SetColor(COLORREF color, BOOL redraw)
{
    m_color = color;
    if (redraw && m_hWnd) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CColPreView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (!client.IsRectEmpty())
        dc.FillSolidRect(&client, m_color);
}
