// A view that is a tree control ("SysTreeView32"): GetTreeCtrl works the control itself.
#pragma once

#include "mfc/CCtrlView.h"
#include "mfc/CTreeCtrl.h"

class CTreeView : public CCtrlView {
    DECLARE_DYNCREATE(CTreeView)
public:
    CTreeView();
    ~CTreeView() override;
    CTreeCtrl& GetTreeCtrl() const;

protected:
    // Speaks to the view's window; joined to no handle map, as the view is the window's object.
    mutable CTreeCtrl m_control;
};
