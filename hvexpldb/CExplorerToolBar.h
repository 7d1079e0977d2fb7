// The explorer's tool bar: its fly-by hint goes to the host's status line (slot +0x44) instead
// of a message bar of its own, and in context-help mode a click asks for help on the button.
#pragma once

#include "mfc/CToolBar.h"

class CExplorerToolBar : public CToolBar {
    DECLARE_DYNAMIC(CExplorerToolBar)
public:
    CExplorerToolBar() = default;

protected:
    // The window's messages run in the library's module state (its resources and application),
    // whoever's code dispatches them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL SetStatusText(int hit) override;
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    // A right click on a user button tells the host its category; on the filter button it asks
    // for the filter dialog.
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
