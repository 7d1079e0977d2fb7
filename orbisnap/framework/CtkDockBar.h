// The dock bar of a toolkit frame's edge: painted in the look and feel's colours, and a bar that
// asks for a row of its own gets one.
#pragma once

#include "mfc/CDockBar.h"

class CtkDockBar : public CDockBar {
    DECLARE_DYNAMIC(CtkDockBar)
public:
    explicit CtkDockBar(BOOL floating = FALSE) : CDockBar(floating) {}

    // Starts a new row before every hosted-widget bar that asks for one, then lays out as any dock
    // bar.
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawFace(CDC* dc) override;
};
