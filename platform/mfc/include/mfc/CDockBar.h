// The dock bar of one edge of a frame (or of a floating bar's small frame): it holds control bars
// in rows, one after the other along the edge, and lays them out. A row ends where the list holds
// a null entry (a row break) or where the next bar no longer fits.
#pragma once

#include <vector>

#include "mfc/CControlBar.h"

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL floating = FALSE);

    BOOL Create(CWnd* parent, DWORD style, UINT id);
    // Takes the bar into the row that `rect` (screen coordinates) falls into, at its place in the
    // row; without a rectangle, into a new last row.
    void DockControlBar(CControlBar* bar, LPCRECT rect = nullptr);
    // Takes the bar at the end of the last row, or at the start of a new row.
    void AppendControlBar(CControlBar* bar, BOOL newRow);
    BOOL RemoveControlBar(CControlBar* bar);
    // Puts the bars of `rows` (null between two rows) first, in that order, wherever they were;
    // the bars it held besides follow in a row of their own.
    void ArrangeBars(const std::vector<CControlBar*>& rows);
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    BOOL IsHorzDockBar() const;

    // Places the docked bars for a dock bar `length` long (-1: as long as they need) and answers
    // the size it needs.
    CSize LayoutBars(int length, BOOL apply);
    // Places the bars in the space the frame left for the edge, as the frame lays itself out;
    // a dock bar that breaks rows of its own does so here, before this layout.
    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;

    // The docked bars, a null entry between two rows (and at the end of the list).
    std::vector<CControlBar*> m_arrBars;
    BOOL m_bFloating = FALSE;
    // While the frame lays out: the space left for the edge (in the frame's client).
    CRect m_rectLayout{0, 0, 0, 0};
    BOOL m_bInFrameLayout = FALSE;

protected:
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT type, int cx, int cy);
    // A dock bar's size for the bars it holds: what they ask in the mode of its edge.
    CSize BarSize(CControlBar* bar, BOOL horz) const;
    void Normalize();
    DECLARE_MESSAGE_MAP()
};
