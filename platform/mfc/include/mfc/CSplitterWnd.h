// A static splitter: a grid of panes (rows x columns, at most 16 each) made once, with bars between
// them that the person drags to share the space. A column (or row) whose ideal size is below its
// minimum is collapsed to nothing; the last one takes what is left.
#pragma once

#include <vector>

#include "mfc/CWnd.h"

struct CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd() = default;

    BOOL CreateStatic(CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = 0xE900 /* AFX_IDW_PANE_FIRST */);
    // Makes the pane at (row, column) as a window of `viewClass` (a CWnd class made dynamically)
    // with the ideal size given.
    virtual BOOL CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize,
                            CCreateContext* context);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetColumnInfo(int column, int& current, int& minimum) const;
    void SetColumnInfo(int column, int ideal, int minimum);
    // The window of a pane (null outside the grid), and the id a pane's window has.
    CWnd* GetPane(int row, int column) const;
    int IdFromRowCol(int row, int column) const;
    BOOL IsChildPane(CWnd* window, int* row, int* column);
    // Places the panes and bars after a change of sizes.
    virtual void RecalcLayout();

    // The thickness of the bars between columns and between rows, in pixels.
    int m_cxSplitter = 7;
    int m_cySplitter = 7;

protected:
    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;
    };
    // The bar under a client point: (vertical bar index, horizontal bar index), -1 for none.
    POINT HitBar(CPoint point) const;
    static void LayoutAxis(std::vector<CRowColInfo>& info, int space);
    void DrawBars(CDC* dc) const;

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    afx_msg void OnCaptureChanged(CWnd* window);

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<CRowColInfo> m_pRowInfo;
    std::vector<CRowColInfo> m_pColInfo;
    // While a bar is dragged: which (column bar, row bar) and where it was taken.
    POINT m_dragBar{-1, -1};
    CPoint m_dragStart;
    int m_dragStartSize = 0;
    DECLARE_MESSAGE_MAP()
};
