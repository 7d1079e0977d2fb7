// A view that is a list control ("SysListView32"): GetListCtrl works the control itself.
#pragma once

#include "mfc/CCtrlView.h"
#include "mfc/CListCtrl.h"

class CListView : public CCtrlView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    ~CListView() override;
    CListCtrl& GetListCtrl() const;

protected:
    // Speaks to the view's window; joined to no handle map, as the view is the window's object.
    mutable CListCtrl m_control;
};
