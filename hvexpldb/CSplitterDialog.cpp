/*
 * Lays out two panes side by side in a dialog, with a bar between them that the mouse can drag.
 * SetPanes must come first: it places the panes and replaces the window procedure, and until then
 * the size and mouse handlers leave the layout alone. Afterwards OnSize and MoveSplit work from
 * the stored places and the bar rectangle, while SizingProcedure finds the dialog by its window
 * and limits WM_SIZING.
 */
#include "hvexpldb/CSplitterDialog.h"

#include <algorithm>
#include <map>

#include "win/WinInput.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"

namespace {

constexpr int kHalfBar = 2;  // the bar is 4 pixels wide, centred on the split
constexpr int kSizingSlack = 8;  // the window frame the proposed rectangle includes

// The live splitter dialogs by window, for the sizing procedure.
std::map<HWND, CSplitterDialog*>& Dialogs()
{
    static std::map<HWND, CSplitterDialog*> dialogs;
    return dialogs;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSplitterDialog, CDialog)
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterDialog::CSplitterDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CSplitterDialog::~CSplitterDialog()
{
    // Searched by object, not by handle, because the window may already be gone when the
    // destructor runs.
    for (auto it = Dialogs().begin(); it != Dialogs().end();)
        it = it->second == this ? Dialogs().erase(it) : std::next(it);
}

void CSplitterDialog::Place(SplitterPane& pane, PanePlace& place, int left, int top, int width, int height)
{
    if (pane.window && pane.window->GetSafeHwnd())
        pane.window->MoveWindow(left, top, width, height, TRUE);
    // Recorded even when the pane has no window, since later layouts start from the stored place.
    place = PanePlace{left, top, width, height};
}

void CSplitterDialog::SetPanes(std::unique_ptr<SplitterPane> left, std::unique_ptr<SplitterPane> right, int percent)
{
    m_left = std::move(left);
    m_right = std::move(right);
    if (!m_left || !m_right)
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = client.Height();
    // Client width 500 at 40 percent gives x = 200. With side margins of 7, the left pane spans 7
    // to 198, the bar 198 to 202 and the right pane 202 to 493.
    const int x = percent * width / 100;
    // A pane at the top still loses topOffset from its height, which leaves that strip free below
    // it instead of above.
    Place(*m_left, m_leftPlace, m_left->sideMargin, m_left->atTop ? 0 : m_left->topOffset, x - m_left->sideMargin - kHalfBar,
          height - m_left->topOffset);
    Place(*m_right, m_rightPlace, x + kHalfBar, m_right->atTop ? 0 : m_right->topOffset,
          width - m_right->sideMargin - x - kHalfBar, height - m_right->topOffset);
    m_bar = CRect(x - kHalfBar, 0, x + kHalfBar, height);

    HWND window = GetSafeHwnd();
    // Replaced once per window: a second time would store SizingProcedure as its own predecessor
    // and make it call itself without end.
    if (window && !Dialogs().count(window)) {
        m_replaced = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSplitterDialog::SizingProcedure)));
        Dialogs()[window] = this;
    }
}

void CSplitterDialog::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!m_left || !m_right)
        return;
    // The split stays where it is: the left pane keeps its width and the right one takes up the
    // whole change.
    Place(*m_left, m_leftPlace, m_leftPlace.left, m_leftPlace.top, m_leftPlace.width, cy - m_left->topOffset);
    Place(*m_right, m_rightPlace, m_rightPlace.left, m_rightPlace.top, cx - m_right->sideMargin - m_bar.right,
          cy - m_right->topOffset);
    m_bar.bottom = cy;
}

void CSplitterDialog::MoveSplit(int x)
{
    if (!m_left || !m_right)
        return;
    CRect client;
    GetClientRect(&client);
    x = std::max(x, m_left->sideMargin + m_left->minWidth);
    // Applied last, so the right pane's limit wins when the client area is too narrow for both
    // minimum widths.
    x = std::min(x, client.Width() - m_right->sideMargin - m_right->minWidth);
    m_bar = CRect(x - kHalfBar, m_bar.top, x + kHalfBar, m_bar.bottom);
    Place(*m_left, m_leftPlace, m_leftPlace.left, m_leftPlace.top, x - m_left->sideMargin - kHalfBar, m_leftPlace.height);
    Place(*m_right, m_rightPlace, x + kHalfBar, m_rightPlace.top, client.Width() - m_right->sideMargin - x - kHalfBar,
          m_rightPlace.height);
}

void CSplitterDialog::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bar.PtInRect(point))
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
    if (m_dragging)
        MoveSplit(point.x);
    CDialog::OnMouseMove(flags, point);
}

void CSplitterDialog::OnLButtonDown(UINT flags, CPoint point)
{
    // The capture keeps mouse moves coming when the pointer leaves the bar or the window;
    // MoveSplit clamps whatever x they bring.
    if (m_left && m_bar.PtInRect(point)) {
        ::SetCapture(GetSafeHwnd());
        ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
        m_dragging = true;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CSplitterDialog::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_dragging) {
        MoveSplit(point.x);
        m_dragging = false;
        ::ReleaseCapture();
    }
    CDialog::OnLButtonUp(flags, point);
}

// Only the right and bottom edges move: the right pane keeps its minimum width, and both panes
// their minimum heights.
void CSplitterDialog::LimitSizing(RECT& proposed) const
{
    if (!m_left || !m_right)
        return;
    const int width = proposed.right - proposed.left;
    // With the bar's right edge at 202, a margin of 7 and a minimum of 150, a width below 367 is
    // set back to 367.
    if (width - m_bar.right - m_right->sideMargin - kSizingSlack < m_right->minWidth)
        proposed.right = proposed.left + m_right->minWidth + m_bar.right + m_right->sideMargin + kSizingSlack;
    const int h = std::max(m_left->topOffset + m_left->minHeight, m_right->topOffset + m_right->minHeight);
    if (proposed.bottom - proposed.top - kSizingSlack < h)
        proposed.bottom = proposed.top + h + kSizingSlack;
}

LRESULT CSplitterDialog::SizingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = Dialogs().find(window);
    if (found == Dialogs().end())
        return 0;
    CSplitterDialog* dialog = found->second;
    if (message != WM_SIZING) {
        const WNDPROC replaced = dialog->m_replaced;
        // The entry is erased and the old procedure read beforehand, because handling this last
        // message may delete the dialog object.
        if (message == WM_NCDESTROY)
            Dialogs().erase(found);
        return replaced ? ::CallWindowProcA(replaced, window, message, wParam, lParam) : 0;
    }
    // The rectangle is changed in place, which is how Windows learns the size to use.
    if (lParam)
        dialog->LimitSizing(*reinterpret_cast<RECT*>(lParam));
    return 0;
}
