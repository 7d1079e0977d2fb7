// A modeless tool window of framework pages: closing it hides it, and showing it refreshes the
// active page's widgets.
#pragma once

#include "CtqPageContainer.h"

class CtqTabCtrl : public CtqPageContainer {
    DECLARE_DYNAMIC(CtqTabCtrl)
public:
    // WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_CONTEXTHELP, DS_MODALFRAME; not visible.
    static constexpr DWORD kSheetStyle = 0x80C82080;

    // The sheet as a tool window with a caption and a close box, hidden until shown (style -1
    // stands for that style).
    BOOL Create(CWnd* parent = nullptr, DWORD style = kSheetStyle, DWORD exStyle = WS_EX_TOOLWINDOW) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A close command of the window menu: the sheet is hidden, never destroyed.
    virtual void OnCloseCommand();
};
