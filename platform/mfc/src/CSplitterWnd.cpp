/*
 * Divides a window into a fixed grid of child panes separated by bars that the user can drag.
 * CreateStatic sets up the row and column records and the window, and CreateView then fills the
 * cells one at a time. RecalcLayout is the centre: it turns ideal sizes into current sizes, moves
 * the panes and repaints. Painting and hit testing walk those current sizes, so they agree with
 * the last layout. A drag only rewrites one ideal size and calls RecalcLayout again.
 */
#include "mfc/CSplitterWnd.h"

#include <algorithm>

#include "mfc/CCreateContext.h"
#include "win/WinSysColor.h"

namespace {

constexpr int kMaxPanes = 16;  // per row and per column: pane ids are row * 16 + column

}  // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    // An existing window is refused, so the grid is set up once per window.
    if (!parent || rows < 1 || columns < 1 || rows > kMaxPanes || columns > kMaxPanes || m_hWnd)
        return FALSE;
    m_nRows = rows;
    m_nCols = columns;
    // The records are sized before the window is created, so a WM_SIZE sent during creation finds
    // them ready.
    m_pRowInfo.assign(static_cast<size_t>(rows), CRowColInfo{});
    m_pColInfo.assign(static_cast<size_t>(columns), CRowColInfo{});
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    CRect rect(0, 0, 0, 0);
    parent->GetClientRect(&rect);
    return CWnd::CreateEx(0, className, nullptr, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id);
}

// Row 2, column 3 gives 0xE900 + 2 * 16 + 3 = 0xE923. With at most 16 columns no two cells share
// an id, and IsChildPane can reverse the sum.
int CSplitterWnd::IdFromRowCol(int row, int column) const { return 0xE900 + row * kMaxPanes + column; }

// Creates the pane for an empty cell; an occupied cell is refused. The class must derive from
// CWnd, which is what makes the cast of the created object valid.
BOOL CSplitterWnd::CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context)
{
    if (!m_hWnd || row < 0 || row >= m_nRows || column < 0 || column >= m_nCols || !viewClass ||
        !viewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)) || GetPane(row, column))
        return FALSE;
    // Sizes belong to whole columns and rows, so the last view created in a column sets that
    // column's ideal width, and likewise for a row's height.
    m_pColInfo[static_cast<size_t>(column)].nIdealSize = initialSize.cx;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = initialSize.cy;
    auto* pane = static_cast<CWnd*>(viewClass->CreateObject());
    if (!pane)
        return FALSE;
    const CRect rect(0, 0, initialSize.cx, initialSize.cy);
    // A pane that fails deletes itself as its window's object.
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this,
                      static_cast<UINT>(IdFromRowCol(row, column)), context))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

// Panes are not stored: they are looked up by control id, so a destroyed pane simply stops being
// found.
CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    if (!m_hWnd || row < 0 || row >= m_nRows || column < 0 || column >= m_nCols)
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, column));
}

// Works backwards from the control id to the cell. Only direct children count, so a window nested
// inside a pane is not found. The row and column pointers are optional and are left untouched on
// failure.
BOOL CSplitterWnd::IsChildPane(CWnd* window, int* row, int* column)
{
    if (!window || !window->m_hWnd || ::GetParent(window->m_hWnd) != m_hWnd)
        return FALSE;
    const int id = window->GetDlgCtrlID() - 0xE900;
    if (id < 0 || id / kMaxPanes >= m_nRows || id % kMaxPanes >= m_nCols)
        return FALSE;
    if (row)
        *row = id / kMaxPanes;
    if (column)
        *column = id % kMaxPanes;
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = minimum = 0;
    if (row >= 0 && row < m_nRows) {
        current = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        minimum = m_pRowInfo[static_cast<size_t>(row)].nMinSize;
    }
}

// Stores the wishes without moving anything: the current size is carried over, and RecalcLayout
// must be called for the new values to show. Negative values become 0.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row >= 0 && row < m_nRows)
        m_pRowInfo[static_cast<size_t>(row)] = {std::max(0, minimum), std::max(0, ideal), m_pRowInfo[static_cast<size_t>(row)].nCurSize};
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = minimum = 0;
    if (column >= 0 && column < m_nCols) {
        current = m_pColInfo[static_cast<size_t>(column)].nCurSize;
        minimum = m_pColInfo[static_cast<size_t>(column)].nMinSize;
    }
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column >= 0 && column < m_nCols)
        m_pColInfo[static_cast<size_t>(column)] = {std::max(0, minimum), std::max(0, ideal),
                                                   m_pColInfo[static_cast<size_t>(column)].nCurSize};
}

void CSplitterWnd::LayoutAxis(std::vector<CRowColInfo>& info, int space)
{
    // Each but the last gets its ideal size (nothing when that is below its minimum) as far as
    // the space goes; the last gets the rest.
    int left = std::max(0, space);
    // With 300 pixels and ideal sizes of 100 and 250 before a last entry, the results are 100, 200
    // and 0. An entry with ideal 10 and minimum 20 collapses to 0, and its space passes on to
    // those after it.
    for (size_t i = 0; i < info.size(); ++i) {
        CRowColInfo& each = info[i];
        int size = i + 1 == info.size() ? left : (each.nIdealSize < each.nMinSize ? 0 : each.nIdealSize);
        size = std::min(size, left);
        each.nCurSize = size;
        left -= size;
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    // N columns have N - 1 bars between them, and their thickness is taken off before the space is
    // shared out.
    LayoutAxis(m_pColInfo, client.Width() - (m_nCols - 1) * m_cxSplitter);
    LayoutAxis(m_pRowInfo, client.Height() - (m_nRows - 1) * m_cySplitter);
    int y = 0;
    for (int row = 0; row < m_nRows; ++row) {
        int x = 0;
        const int height = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        for (int column = 0; column < m_nCols; ++column) {
            const int width = m_pColInfo[static_cast<size_t>(column)].nCurSize;
            // An empty cell still takes up its place, so the other panes keep their positions.
            if (CWnd* pane = GetPane(row, column))
                pane->MoveWindow(x, y, width, height, TRUE);
            x += width + m_cxSplitter;
        }
        y += height + m_cySplitter;
    }
    Invalidate();
}

// Returns the index of the column bar in x and of the row bar in y, with -1 for none; both are set
// where two bars cross. Bar i lies directly after column i: with a 100-pixel first column and
// 5-pixel bars, x from 100 to 104 hits bar 0, and column 1 begins at 105.
POINT CSplitterWnd::HitBar(CPoint point) const
{
    POINT hit{-1, -1};
    int x = 0;
    for (int column = 0; column + 1 < m_nCols; ++column) {
        x += m_pColInfo[static_cast<size_t>(column)].nCurSize;
        if (point.x >= x && point.x < x + m_cxSplitter)
            hit.x = column;
        x += m_cxSplitter;
    }
    int y = 0;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        y += m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        if (point.y >= y && point.y < y + m_cySplitter)
            hit.y = row;
        y += m_cySplitter;
    }
    return hit;
}

// Steps through the sizes just as HitBar does; the two must stay in step, or the bars would be
// drawn away from where they can be grabbed.
void CSplitterWnd::DrawBars(CDC* dc) const
{
    CRect client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = ::GetSysColor(COLOR_BTNSHADOW);
    int x = 0;
    for (int column = 0; column + 1 < m_nCols; ++column) {
        x += m_pColInfo[static_cast<size_t>(column)].nCurSize;
        dc->FillSolidRect(x, 0, m_cxSplitter, client.Height(), face);
        dc->Draw3dRect(x, 0, m_cxSplitter, client.Height(), light, dark);
        x += m_cxSplitter;
    }
    int y = 0;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        y += m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        dc->FillSolidRect(0, y, client.Width(), m_cySplitter, face);
        dc->Draw3dRect(0, y, client.Width(), m_cySplitter, light, dark);
        y += m_cySplitter;
    }
}

void CSplitterWnd::OnSize(UINT, int, int) { RecalcLayout(); }

void CSplitterWnd::OnPaint()
{
    PAINTSTRUCT paint;
    CDC* dc = BeginPaint(&paint);
    DrawBars(dc);
    EndPaint(&paint);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point)
{
    const POINT bar = HitBar(point);
    if (bar.x < 0 && bar.y < 0)
        return;
    m_dragBar = bar;
    m_dragStart = point;
    // Where bars cross, the column bar wins here, in OnMouseMove and in the choice of cursor.
    m_dragStartSize = bar.x >= 0 ? m_pColInfo[static_cast<size_t>(bar.x)].nCurSize
                                 : m_pRowInfo[static_cast<size_t>(bar.y)].nCurSize;
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_dragBar.x < 0 && m_dragBar.y < 0)
        return;
    // The bar follows the pointer: the pane before it takes the size, the last one the rest.
    if (m_dragBar.x >= 0) {
        CRowColInfo& info = m_pColInfo[static_cast<size_t>(m_dragBar.x)];
        // A column 100 wide, grabbed at x = 102 and dragged to x = 142, gets an ideal width of
        // 140. Dragging it below its minimum makes LayoutAxis collapse it to 0.
        info.nIdealSize = std::max(0, m_dragStartSize + point.x - m_dragStart.x);
    } else {
        CRowColInfo& info = m_pRowInfo[static_cast<size_t>(m_dragBar.y)];
        info.nIdealSize = std::max(0, m_dragStartSize + point.y - m_dragStart.y);
    }
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_dragBar.x < 0 && m_dragBar.y < 0)
        return;
    // The last position must be applied before m_dragBar is cleared, because OnMouseMove ignores
    // moves without an active bar.
    OnMouseMove(flags, point);
    m_dragBar = POINT{-1, -1};
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// Also runs when ReleaseCapture is called at the end of a normal drag, where the reset changes
// nothing.
void CSplitterWnd::OnCaptureChanged(CWnd*) { m_dragBar = POINT{-1, -1}; }

BOOL CSplitterWnd::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const POINT bar = HitBar(CPoint(cursor.x, cursor.y));
    if (bar.x >= 0 || bar.y >= 0) {
        ::SetCursor(::LoadCursorA(nullptr, bar.x >= 0 ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    }
    return CWnd::OnSetCursor(window, hitTest, message);
}
