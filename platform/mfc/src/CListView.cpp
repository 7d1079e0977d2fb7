#include "mfc/CListView.h"

IMPLEMENT_DYNCREATE(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CListView::~CListView()
{
    // The control object only borrowed the view's window.
    m_control.m_hWnd = nullptr;
}

BOOL CListView::PreCreateWindow(CREATESTRUCTA& create)
{
    InitCommonControls();
    create.lpszClass = WC_LISTVIEWA;
    return CView::PreCreateWindow(create);
}

CListCtrl& CListView::GetListCtrl() const
{
    m_control.m_hWnd = m_hWnd;
    return m_control;
}

void CListView::OnPaint() { Default(); }  // the control paints itself
