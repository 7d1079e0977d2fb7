// The frame base of programs with several document windows. The suite's frames take it only as
// a base with the frame's behaviour; it makes no MDI client and no child frames.
#pragma once

#include "mfc/CFrameWnd.h"

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;
    // The active child frame: there are none, so the frame itself, as for a one-window frame.
    CFrameWnd* GetActiveFrame() override { return this; }
    HWND m_hWndMDIClient = nullptr;
};
