// A view that is a list control ("SysListView32"): GetListCtrl works the control itself.
#pragma once

#include "mfc/CListCtrl.h"
#include "mfc/CView.h"

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView() = default;
    ~CListView() override;
    CListCtrl& GetListCtrl() const;
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;

protected:
    afx_msg void OnPaint();
    // Speaks to the view's window; joined to no handle map, as the view is the window's object.
    mutable CListCtrl m_control;
    DECLARE_MESSAGE_MAP()
};
