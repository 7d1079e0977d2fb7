#include "mfc/CTreeView.h"

IMPLEMENT_DYNCREATE(CTreeView, CView)

BEGIN_MESSAGE_MAP(CTreeView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CTreeView::~CTreeView()
{
    // The control object only borrowed the view's window.
    m_control.m_hWnd = nullptr;
}

BOOL CTreeView::PreCreateWindow(CREATESTRUCTA& create)
{
    InitCommonControls();
    create.lpszClass = WC_TREEVIEWA;
    return CView::PreCreateWindow(create);
}

CTreeCtrl& CTreeView::GetTreeCtrl() const
{
    m_control.m_hWnd = m_hWnd;
    return m_control;
}

void CTreeView::OnPaint() { Default(); }  // the control paints itself
