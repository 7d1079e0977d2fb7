#include "mfc/CListView.h"

IMPLEMENT_DYNCREATE(CListView, CCtrlView)

CListView::CListView() : CCtrlView(WC_LISTVIEWA) {}

CListView::~CListView()
{
    // The control object only borrowed the view's window.
    m_control.m_hWnd = nullptr;
}

CListCtrl& CListView::GetListCtrl() const
{
    m_control.m_hWnd = m_hWnd;
    return m_control;
}
