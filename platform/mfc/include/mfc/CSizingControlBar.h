// A resizable docking bar: a control bar with a size of its own for each way it can sit (docked
// along a horizontal edge, along a vertical edge, floating). Docked, it takes the whole row, and
// the person drags its inner edge (the one facing the frame's client) to make it thicker or
// thinner. Its sizes can be saved under a profile section and loaded again.
#pragma once

#include "mfc/CControlBar.h"

class CSizingControlBar : public CControlBar {
    DECLARE_DYNAMIC(CSizingControlBar)
public:
    CSizingControlBar();

    // Makes the bar as a child of `parent` (the frame), hidden until docked or floated.
    virtual BOOL Create(LPCSTR title, CWnd* parent, CSize size, BOOL hasGripper, UINT id,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    // The sizes of this bar under `section` ("<section>-SizingBar<id>"). Values that are missing
    // or out of range leave the bar's sizes as they are.
    virtual void SaveState(LPCSTR section) const;
    virtual void LoadState(LPCSTR section);
    // ...of every sizing bar of the frame.
    static void SaveStates(CFrameWnd* frame, LPCSTR section);
    static void LoadStates(CFrameWnd* frame, LPCSTR section);

    // The edge the person drags, in client coordinates; empty while floating.
    CRect GetSizingEdge() const;
    BOOL IsSizing() const { return m_bTracking; }

    CSize m_szHorz;  // docked along the top or bottom: the height counts
    CSize m_szVert;  // docked along the left or right: the width counts
    CSize m_szFloat;
    CSize m_szMin{32, 32};
    int m_cxEdge = 5;  // the width of the sizing edge

protected:
    void CalcInsideRect(CRect& rect, BOOL horz) const override;
    void DrawFace(CDC* dc) override;
    // The edge that faces the client for the dock bar the bar is in: CBRS_BORDER_ bit, or 0.
    DWORD SizingSide() const;

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* window);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);

    BOOL m_bTracking = FALSE;
    CPoint m_ptStart;  // screen point where the drag began
    CSize m_szStart;
    DECLARE_MESSAGE_MAP()
};
