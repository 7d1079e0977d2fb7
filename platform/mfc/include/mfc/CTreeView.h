// A view that is a tree control ("SysTreeView32"): GetTreeCtrl works the control itself.
#pragma once

#include "mfc/CTreeCtrl.h"
#include "mfc/CView.h"

class CTreeView : public CView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView() = default;
    ~CTreeView() override;
    CTreeCtrl& GetTreeCtrl() const;
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;

protected:
    afx_msg void OnPaint();
    // Speaks to the view's window; joined to no handle map, as the view is the window's object.
    mutable CTreeCtrl m_control;
    DECLARE_MESSAGE_MAP()
};
