// A dialog base that lays two child windows side by side below a strip of its client area, with a
// vertical bar between them that the user drags to share the width. The layout follows the
// dialog's size; the dialog cannot be made smaller than the panes' minimum sizes.
#pragma once

#include <memory>

#include "mfc/CDialog.h"
#include "mfc/CRect.h"

// One side of the split, made by the derived dialog and handed to SetPanes.
struct SplitterPane {
    CWnd* window = nullptr;
    int minWidth = 0;  // pixels: the bar stops this far from the pane's outer margin
    int minHeight = 0;  // pixels: the dialog is not sized below it
    int sideMargin = 0;  // gap to the dialog's left (left pane) or right (right pane) edge
    int topOffset = 0;  // the pane's height is the client height less this
    int atTop = 0;  // nonzero: the pane starts at the client's top instead of at topOffset
};

// Where a pane was last placed, in client coordinates.
struct PanePlace {
    int left = 0, top = 0, width = 0, height = 0;
};

class CSplitterDialog : public CDialog {
public:
    CSplitterDialog(UINT templateId, CWnd* parent);
    ~CSplitterDialog() override;

    // Takes both panes and places them with the bar at `percent` of the client width.
    void SetPanes(std::unique_ptr<SplitterPane> left, std::unique_ptr<SplitterPane> right, int percent);

    const PanePlace& LeftPlace() const { return m_leftPlace; }
    const PanePlace& RightPlace() const { return m_rightPlace; }
    const CRect& Bar() const { return m_bar; }
    bool Dragging() const { return m_dragging; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);

private:
    static LRESULT SizingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static void Place(SplitterPane& pane, PanePlace& place, int left, int top, int width, int height);
    void MoveSplit(int x);
    void LimitSizing(RECT& proposed) const;

    std::unique_ptr<SplitterPane> m_left, m_right;
    PanePlace m_leftPlace, m_rightPlace;
    CRect m_bar;  // 2 pixels either side of the split, client top to bottom
    bool m_dragging = false;
    WNDPROC m_replaced = nullptr;  // the window procedure before the sizing one
    DECLARE_MESSAGE_MAP()
};
