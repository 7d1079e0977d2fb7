/*
 * Makes a view out of a control class: PreCreateWindow names the class, and painting is left to
 * the control.
 */
#include "mfc/CCtrlView.h"

#include "win/WinCommonControls.h"

IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CCtrlView::PreCreateWindow(CREATESTRUCTA& create)
{
    InitCommonControls();
    create.lpszClass = m_strClass;
    return CView::PreCreateWindow(create);
}

void CCtrlView::OnPaint() { Default(); }
