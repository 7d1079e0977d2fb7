/*
 * Arranges control bars in rows, along an edge of a frame or in a floating holder. The order is
 * kept in m_arrBars, where a null pointer separates two rows; the methods that change it finish
 * with Normalize. A bar comes in through TakeBar, which first removes it from its old place.
 * LayoutBars measures the rows or places them, and OnSizeParent uses it to take a strip off the
 * area the frame still has free.
 */
#include "mfc/CDockBar.h"

#include <algorithm>

#include "mfc/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL floating) : m_bFloating(floating)
{
    m_bDockBar = TRUE;
    // Without borders of its own, the dock bar is just as large as its rows, which LayoutBars
    // places from 0 on.
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

BOOL CDockBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateBar(parent, style | WS_CHILD | WS_CLIPCHILDREN, id);
}

BOOL CDockBar::IsHorzDockBar() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

int CDockBar::GetDockedCount() const
{
    return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* b) { return b != nullptr; }));
}

int CDockBar::GetDockedVisibleCount() const
{
    return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(),
                                          [](CControlBar* b) { return b && (b->GetStyle() & WS_VISIBLE); }));
}

void CDockBar::Normalize()
{
    // No row break at the start or the end, never two in a row.
    std::vector<CControlBar*> tidy;
    // A break is kept only behind a bar: [null, A, null, null, B, null] becomes [A, null, B].
    for (CControlBar* bar : m_arrBars)
        if (bar || (!tidy.empty() && tidy.back()))
            tidy.push_back(bar);
    while (!tidy.empty() && !tidy.back())
        tidy.pop_back();
    m_arrBars.swap(tidy);
}

BOOL CDockBar::RemoveControlBar(CControlBar* bar)
{
    auto at = std::find(m_arrBars.begin(), m_arrBars.end(), bar);
    if (at == m_arrBars.end())
        return FALSE;
    // A bar that was alone in its row takes its row break with it.
    m_arrBars.erase(at);
    // Taking B out of [A, null, B, null, C] leaves two breaks side by side, and this reduces them
    // to [A, null, C].
    Normalize();
    if (bar->m_pDockBar == this)
        bar->m_pDockBar = nullptr;
    return TRUE;
}

namespace {

// Moves a bar into `dockBar`: out of the dock bar it was in, under the new one as a child, with the
// dock bar's edge as its own.
void TakeBar(CDockBar* dockBar, CControlBar* bar)
{
    // Also done when the bar is already in this dock bar, so that the caller can insert it anew
    // without having it in the array twice.
    if (bar->m_pDockBar)
        bar->m_pDockBar->RemoveControlBar(bar);
    if (::GetParent(bar->m_hWnd) != dockBar->m_hWnd)
        ::SetParent(bar->m_hWnd, dockBar->m_hWnd);
    bar->m_pDockBar = dockBar;
    // Only the alignment and floating bits change; the bar's other styles stay. BordersChanged is
    // called only if the outcome differs from before.
    DWORD style = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (dockBar->m_dwStyle & CBRS_ALIGN_ANY);
    if (dockBar->m_bFloating)
        style |= CBRS_FLOATING;
    const bool changed = bar->m_dwStyle != style;
    bar->m_dwStyle = style;
    if (changed)
        bar->BordersChanged();
}

}  // namespace

void CDockBar::AppendControlBar(CControlBar* bar, BOOL newRow)
{
    // Comes before the test for an empty array, because taking the bar out of this very dock bar
    // may empty it.
    TakeBar(this, bar);
    if (newRow && !m_arrBars.empty())
        m_arrBars.push_back(nullptr);
    m_arrBars.push_back(bar);
    Normalize();
}

// Sets the rows as given and keeps bars not named in them, behind a new break. With [A, B, null,
// C] in place, the rows [C, null, A] give [C, null, A, null, B].
void CDockBar::ArrangeBars(const std::vector<CControlBar*>& rows)
{
    for (CControlBar* bar : rows)
        if (bar)
            TakeBar(this, bar);
    std::vector<CControlBar*> others;
    for (CControlBar* bar : m_arrBars)
        if (!bar || std::find(rows.begin(), rows.end(), bar) == rows.end())
            others.push_back(bar);
    m_arrBars = rows;
    if (!others.empty()) {
        m_arrBars.push_back(nullptr);
        m_arrBars.insert(m_arrBars.end(), others.begin(), others.end());
    }
    Normalize();
}

// The rectangle is in screen coordinates, and only its top left corner decides the place. Without
// one, the bar gets a new last row.
void CDockBar::DockControlBar(CControlBar* bar, LPCRECT rect)
{
    TakeBar(this, bar);
    if (!rect || m_arrBars.empty()) {
        if (!m_arrBars.empty())
            m_arrBars.push_back(nullptr);
        m_arrBars.push_back(bar);
        Normalize();
        return;
    }
    // The row the rectangle's corner falls into, from the rows as they are placed now: a bar
    // dropped before the first row or after the last starts a row of its own.
    POINT corner{rect->left, rect->top};
    ::ScreenToClient(m_hWnd, &corner);
    const BOOL horz = IsHorzDockBar();
    const int across = horz ? corner.y : corner.x;
    const int along = horz ? corner.x : corner.y;
    std::vector<CControlBar*> bars;
    size_t rowStart = 0;
    int rowFrom = 0;
    // Runs one step past the end, so that the last row, which no break follows, is handled like
    // the others.
    for (size_t i = 0; i <= m_arrBars.size(); ++i) {
        if (i < m_arrBars.size() && m_arrBars[i])
            continue;
        // Row [rowStart, i): its thickness is that of its thickest visible bar.
        int thickness = 0;
        for (size_t j = rowStart; j < i; ++j) {
            if (!(m_arrBars[j]->GetStyle() & WS_VISIBLE))
                continue;
            CRect placed;
            m_arrBars[j]->GetWindowRect(&placed);
            thickness = std::max<int>(thickness, horz ? placed.Height() : placed.Width());
        }
        // Can hold only for the first row, with a corner above or left of the dock bar: each later
        // row starts where the one before it ended, and the corner is known to lie beyond that.
        if (across < rowFrom) {
            // Before this row: a row of its own in front of it.
            m_arrBars.insert(m_arrBars.begin() + static_cast<std::ptrdiff_t>(rowStart), {bar, nullptr});
            Normalize();
            return;
        }
        if (across < rowFrom + thickness) {
            // The bar goes in front of the first one that starts beyond the corner. If there is
            // none, it goes to i, the end of this row.
            size_t at = i;
            for (size_t j = rowStart; j < i; ++j) {
                CRect placed;
                m_arrBars[j]->GetWindowRect(&placed);
                ScreenToClient(&placed);
                if ((horz ? placed.left : placed.top) > along) {
                    at = j;
                    break;
                }
            }
            m_arrBars.insert(m_arrBars.begin() + static_cast<std::ptrdiff_t>(at), bar);
            Normalize();
            return;
        }
        rowFrom += thickness;
        rowStart = i + 1;
    }
    m_arrBars.push_back(nullptr);
    m_arrBars.push_back(bar);
    Normalize();
}

// A length of -1 asks a dynamic bar for a size by mode: its last used width when floating, its
// docked size along an edge. Other bars have one fixed size per direction.
CSize CDockBar::BarSize(CControlBar* bar, BOOL horz) const
{
    if (m_bFloating) {
        if (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)
            return bar->CalcDynamicLayout(-1, LM_MRUWIDTH | (horz ? LM_HORZ : 0));
        return bar->CalcFixedLayout(FALSE, horz);
    }
    if (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)
        return bar->CalcDynamicLayout(-1, horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
    return bar->CalcFixedLayout(FALSE, horz);
}

// Measures the rows, and moves the bars only if `apply` is set. A length of 0 or less means no
// limit, so rows break only at null entries. With a length of 300 and two bars of 200 by 26 and
// 150 by 26 on a horizontal edge, the second no longer fits: it is placed at 0, 26 and the result
// is 300 by 52.
CSize CDockBar::LayoutBars(int length, BOOL apply)
{
    const BOOL horz = IsHorzDockBar();
    int offset = 0;  // across the edge: where the current row starts
    int longest = 0;
    int position = 0;  // along the edge
    int thickness = 0;
    auto endRow = [&] {
        offset += thickness;
        longest = std::max(longest, position);
        position = 0;
        thickness = 0;
    };
    for (CControlBar* bar : m_arrBars) {
        if (!bar) {
            // A row whose bars are all hidden takes up no space.
            if (position > 0 || thickness > 0)
                endRow();
            continue;
        }
        if (!(bar->GetStyle() & WS_VISIBLE))
            continue;
        CSize size = BarSize(bar, horz);
        int alongSize = horz ? size.cx : size.cy;
        const int acrossSize = horz ? size.cy : size.cx;
        // A bar that does not fit behind the others starts the next row.
        if (length > 0 && position > 0 && position + alongSize > length)
            endRow();
        // A bar longer than the whole edge is cut to it, and the length never goes below 0.
        if (length > 0)
            alongSize = std::max(0, std::min(alongSize, length - position));
        if (apply) {
            const CRect placed = horz ? CRect(position, offset, position + alongSize, offset + acrossSize)
                                      : CRect(offset, position, offset + acrossSize, position + alongSize);
            bar->MoveWindow(&placed);
        }
        position += alongSize;
        thickness = std::max(thickness, acrossSize);
    }
    endRow();
    const int extent = length > 0 ? length : longest;
    return horz ? CSize(extent, offset) : CSize(offset, extent);
}

CSize CDockBar::CalcFixedLayout(BOOL, BOOL)
{
    // Docked along an edge, the bars are placed in the length the frame has left for the edge;
    // floating, in their own length.
    if (m_bFloating || !m_bInFrameLayout)
        return LayoutBars(-1, FALSE);
    const BOOL horz = IsHorzDockBar();
    return LayoutBars(horz ? m_rectLayout.Width() : m_rectLayout.Height(), TRUE);
}

LRESULT CDockBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!layout || !(GetStyle() & WS_VISIBLE))
        return 0;
    const CRect free(layout->rect);
    m_rectLayout = free;
    // Set only around this call; it makes CalcFixedLayout place the bars in m_rectLayout. Without
    // it that method just measures.
    m_bInFrameLayout = TRUE;
    const CSize size = CalcFixedLayout(layout->bStretch, IsHorzDockBar());
    m_bInFrameLayout = FALSE;
    CRect placed = free;
    switch (m_dwStyle & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_TOP:
        // Takes no more than is left: of 40 free pixels, rows 52 high get 40. The free rectangle
        // shrinks by the same amount, so the next bar starts where this one ends.
        placed.bottom = placed.top + std::min<int>(size.cy, free.Height());
        layout->rect.top = placed.bottom;
        break;
    case CBRS_ALIGN_BOTTOM:
        placed.top = placed.bottom - std::min<int>(size.cy, free.Height());
        layout->rect.bottom = placed.top;
        break;
    case CBRS_ALIGN_LEFT:
        placed.right = placed.left + std::min<int>(size.cx, free.Width());
        layout->rect.left = placed.right;
        break;
    case CBRS_ALIGN_RIGHT:
        placed.left = placed.right - std::min<int>(size.cx, free.Width());
        layout->rect.right = placed.left;
        break;
    default: return 0;
    }
    MoveWindow(&placed);
    return 0;
}

// The length is the width on a horizontal edge and the height on a vertical one. A floating dock
// bar does not rearrange its bars here.
void CDockBar::OnSize(UINT, int cx, int cy)
{
    if (!m_bFloating)
        LayoutBars(IsHorzDockBar() ? cx : cy, TRUE);
}
