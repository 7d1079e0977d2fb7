// A small tool-window frame with a thin caption, owned by a program's frame. With MFS_SYNCACTIVE
// its caption is shown active whenever its owner frame is.
#pragma once

#include "mfc/CFrameWnd.h"

constexpr DWORD MFS_SYNCACTIVE = 0x00000100;
constexpr DWORD MFS_4THICKFRAME = 0x00000200;
constexpr DWORD MFS_THICKFRAME = 0x00000400;
constexpr DWORD MFS_MOVEFRAME = 0x00000800;
constexpr DWORD MFS_BLOCKSYSMENU = 0x00001000;

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd() = default;

    BOOL Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr, UINT id = 0);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent = nullptr,
                  UINT id = 0);
    // Whether the caption is drawn active (its own activation, or its owner's with MFS_SYNCACTIVE).
    BOOL IsCaptionActive() const { return m_bActive; }
    // Tells the mini frames that `owner` owns that its activation changed.
    static void SyncActivation(CWnd* owner, BOOL active);

protected:
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);

    BOOL m_bActive = FALSE;
    DECLARE_MESSAGE_MAP()
};

// Sent by a frame to the mini frames it owns when its own activation changes (wParam:
// FS_ACTIVATE or FS_DEACTIVATE).
constexpr UINT WM_FLOATSTATUS = 0x036D;
constexpr WPARAM FS_ACTIVATE = 0x0004;
constexpr WPARAM FS_DEACTIVATE = 0x0008;
