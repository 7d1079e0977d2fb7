/*
 * Turns presses, keys and bound data into a single selected row, and keeps that row scrolled into
 * view. Presses and keys change the selection first and then call SelectionChanged once, which
 * notifies the owner and commits the value; values coming from the data control take a separate
 * path that notifies nobody. Layout is lazy: a flag marks it as due, and code that needs row
 * rectangles calls EnsureLayout first, while Paint lays out with its own draw context. The
 * selection, the current item and the cursor only point at items the container owns, so they are
 * cleared before an item goes.
 */
#include "CtwListCtrl.h"

#include <algorithm>

#include "core/CtvDataControl.h"
#include "core/CtvStringData.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvToolEvent.h"
#include "framework/CtvWidgetServer.h"
#include "widgets/CtwListItem.h"
#include "widgets/CtwScrollBar.h"

namespace {

constexpr int kRowHeightMetric = 9;  // 14 pixels
constexpr int kSecondLayoutMetric = 8;  // the system's vertical thumb height
constexpr int kListBackgroundColour = 0;
constexpr int kListTextColour = 1;
constexpr int kNormalFontKind = 4;
constexpr int kSmallFontKind = 2;
constexpr int kTopMargin = 4;  // room left above a row scrolled down into view
constexpr int kPageMargin = 2;  // room beside the reference row when paging
constexpr int kWheelRows = 3;  // rows per wheel step
constexpr unsigned kListStyle = CtwWidget::kStyleSunken | CtwWidget::kStyleHorizontalBar |
                                CtwWidget::kStyleVerticalBar | CtwWidget::kStyleThinBars;

// GetSelection answers by reference, so it needs a lasting empty vector for a list that has no
// selection yet.
const std::vector<CtwItem*> kNoSelection;

}  // namespace

// The internal key codes the list moves by.
namespace list_key {

constexpr int kPageUp = 14;
constexpr int kPageDown = 15;
constexpr int kEnd = 16;
constexpr int kHome = 17;
constexpr int kLeft = 18;
constexpr int kUp = 19;
constexpr int kRight = 20;
constexpr int kDown = 21;

}  // namespace list_key

CtwListCtrl::CtwListCtrl()
    : m_rowHeight(ClfLookAndFeel::GetMetric(kRowHeightMetric)),
      m_secondMetric(ClfLookAndFeel::GetMetric(kSecondLayoutMetric))
{
    SetTabStop(true);
    ModifyFlags(0, kListStyle);
}

CtwListCtrl::~CtwListCtrl()
{
    // The items go with the container after this; nothing may point at them meanwhile.
    m_selection.reset();
    m_current = nullptr;
    m_cursor = nullptr;
}

bool CtwListCtrl::Select(CtwItem* item)
{
    if (!item)
        return false;
    // An item already selected answers false, which lets callers stay silent when the same row is
    // picked again. Other selected items stay: keeping a single selection is up to the caller.
    if (m_selection && std::find(m_selection->begin(), m_selection->end(), item) != m_selection->end())
        return false;
    item->SetSelected(true);
    if (!m_selection)
        m_selection = std::make_unique<std::vector<CtwItem*>>();
    m_selection->push_back(item);
    return true;
}

bool CtwListCtrl::Deselect(CtwItem* item)
{
    if (!item || !m_selection)
        return false;
    const auto found = std::find(m_selection->begin(), m_selection->end(), item);
    if (found == m_selection->end())
        return false;
    item->SetSelected(false);
    // The vector may be left empty rather than reset, so code tests the count and not the pointer.
    m_selection->erase(found);
    return true;
}

bool CtwListCtrl::ClearSelection()
{
    if (!m_selection)
        return false;
    // Answers whether a row was really marked: a selection holding just an item that refused the
    // mark is emptied, yet the answer is false.
    bool marked = false;
    for (CtwItem* item : *m_selection) {
        marked = marked || item->IsSelected();
        item->SetSelected(false);
    }
    m_selection.reset();
    return marked;
}

CtwItem* CtwListCtrl::SelectByKey(int key)
{
    for (CtwItem* item : *this) {
        auto* row = dynamic_cast<CtwListItem*>(item);
        // A row without a key cell answers -1 as its key, but carries none.
        if (row && row->HasKey() && row->GetKey() == key) {
            // Adds to the selection without clearing it, so a caller that wants only this row
            // clears first, as UpdateValue does.
            Select(row);
            return row;
        }
    }
    return nullptr;
}

// The reference is good only until the next ClearSelection, which destroys the vector behind it.
const std::vector<CtwItem*>& CtwListCtrl::GetSelection() const { return m_selection ? *m_selection : kNoSelection; }

void CtwListCtrl::SetCurrent(CtwItem* item)
{
    m_current = item;
    m_cursor = item;
}

void CtwListCtrl::SelectOnly(CtwItem* item)
{
    // With null the selection goes, but the current and cursor items stay, so the keys still move
    // from the old row.
    ClearSelection();
    if (!item)
        return;
    Select(item);
    SetCurrent(item);
}

CtvRect CtwListCtrl::GetVisibleRect() const
{
    CtvRect inner;
    GetClientRect(inner);
    const CtvPoint scroll = GetScrollPosition();
    // With a client area of 200 x 100 scrolled to (0, 28), the answer runs from (0, 28) to (200,
    // 128).
    return CtvRect(scroll.x, scroll.y, scroll.x + inner.Width(), scroll.y + inner.Height());
}

CtvPoint CtwListCtrl::ToRowSpace(const CtvPoint& point) const
{
    const int frame = const_cast<CtwListCtrl*>(this)->GetFrameWidth();
    // Takes off the frame and adds the scroll position: with a frame of 2 and a scroll of 28,
    // client y 20 becomes 46, which lies in the row from 42 to 56 when rows are 14 high.
    return CtvPoint(point.x - frame, point.y - frame) + GetScrollPosition();
}

void CtwListCtrl::EnsureVisible(CtwItem* item)
{
    if (!item)
        return;
    EnsureLayout();
    const CtvRect& rect = item->GetRect();
    // Rows have no rectangle until a layout has run, which is still so here when the window does
    // not exist yet.
    if (rect.IsEmpty())
        return;
    const CtvRect view = GetVisibleRect();
    if (rect.left >= view.left && rect.right <= view.right && rect.top >= view.top && rect.bottom <= view.bottom)
        return;
    // A positive pan moves the rows down. With the view from 28 to 128, a row at top 14 pans by 28
    // - 14 + 4 = 18, and a row with bottom 140 pans by -12. A row that only sticks out sideways
    // pans nothing.
    if (rect.top < view.top)
        PanBy(CtvPoint(0, view.top - rect.top + kTopMargin));
    else if (rect.bottom > view.bottom)
        PanBy(CtvPoint(0, view.bottom - rect.bottom));
}

void CtwListCtrl::EnsureLayout()
{
    // Without a window there is nothing to draw on; the flag stays set, so the layout is made up
    // for later.
    if (!IsLayoutNeeded() || !m_hWnd)
        return;
    Ctv2DDraw* draw = BeginWindowDraw();
    const CtvRect rows = LayoutRows(draw);
    EndWindowDraw();
    // After the window draw: the new extent may repaint the list at once.
    ApplyRowExtent(rows);
}

CtvRect CtwListCtrl::LayoutRows(Ctv2DDraw* draw)
{
    CtvRect inner;
    GetClientRect(inner);
    m_clientHeight = inner.Height();
    m_clientWidth = inner.Width();
    // The origin and font are changed only between PushState and PopState, so a paint that passes
    // its own draw context gets it back as it was.
    draw->PushState();
    draw->SetOrigin(0, 0);
    SelectFont(draw);
    const CtvRect rows = LayoutItems(draw, ClfLookAndFeel::Current(), GetVisibleRect(),
                                     static_cast<int>(GetStateFlags()), m_rowHeight, m_clientWidth, m_secondMetric);
    draw->PopState();
    // Cleared before the extent changes, which may paint.
    SetLayoutNeeded(false);
    return rows;
}

void CtwListCtrl::ApplyRowExtent(const CtvRect& rows) { SetScrollExtent(rows.right + 2 * GetFrameWidth(), rows.bottom); }

void CtwListCtrl::Layout(Ctv2DDraw* draw)
{
    if (!draw)
        return;
    ApplyRowExtent(LayoutRows(draw));
}

int CtwListCtrl::SetScrollPos(int axis, int position, bool redraw)
{
    // A layout run by the paint in progress must not start another paint of this window.
    return CtwWidget::SetScrollPos(axis, position, redraw && !m_painting);
}

void CtwListCtrl::FillFromData()
{
    // Comes before the check for a control, so a list that is not bound ends up empty. The old
    // selection goes with the rows.
    RemoveAll();
    InvalidateAll();
    const CtvDataControl* control = GetBoundControl();
    if (!control || control->AreItemsEmpty())
        return;
    for (auto entry = control->BeginItems(); entry != control->EndItems(); ++entry) {
        // An entry that is not string data still gets its row and key, with empty text.
        const auto* text = dynamic_cast<const CtvStringData*>(entry->second.get());
        AddItem(new CtwListItem(entry->first, text ? text->GetString() : CtvString()));
    }
}

void CtwListCtrl::UpdateValue()
{
    const CtvDataControl* control = GetBoundControl();
    // SelectionChanged is deliberately not called on this path: the value came from the data, so
    // it is neither committed back nor reported to the owner. If no row has the key, nothing stays
    // selected.
    ClearSelection();
    CtwItem* item = control ? SelectByKey(control->GetIntValue2()) : nullptr;
    // The keys go on from the row the data chose, not from a row picked earlier.
    if (item)
        SetCurrent(item);
    EnsureVisible(item);
    Redraw(nullptr);
}

bool CtwListCtrl::StoreValue()
{
    CtvDataControl* control = GetBoundControl();
    if (!control)
        return false;
    // The last selected key wins; with no row selected, -1 says so (an emptied selection too).
    int key = -1;
    // The loop runs in order of selection, so rows with keys 3 and then 7 store 7.
    for (CtwItem* item : GetSelection()) {
        if (const auto* row = dynamic_cast<const CtwListItem*>(item))
            key = row->GetKey();
    }
    control->SetIntValue2(key);
    return true;
}

CtvDataControl* CtwListCtrl::GetBoundControl()
{
    CtvWidgetServer* server = GetServer();
    return server ? &server->GetCurrentControl() : nullptr;
}

void CtwListCtrl::SelectionChanged()
{
    // Scrolling comes first and the owner is told before CommitValue runs, so a handler for the
    // notification acts ahead of the commit.
    EnsureVisible(m_cursor);
    OnBeforeSelectionNotify();
    if (CtwWidget* owner = GetOwnerWindow())
        owner->OnChildNotify(GetId(), kNotifySelectionChanged, 0, 0, nullptr);
    CommitValue();
    Redraw(nullptr);
}

void CtwListCtrl::ItemActivated(CtwItem* /*item*/)
{
    if (CtwWidget* owner = GetOwnerWindow())
        owner->OnChildNotify(GetId(), kNotifyItemActivated, 0, 0, nullptr);
}

void CtwListCtrl::OnItemRemoved(CtwItem* item)
{
    // Removing a selected row changes the selection without a notification or a commit, since
    // SelectionChanged is not called.
    Deselect(item);
    if (m_current == item)
        m_current = nullptr;
    if (m_cursor == item)
        m_cursor = nullptr;
    CtwItemContainer::OnItemRemoved(item);
}

void CtwListCtrl::RemoveAll()
{
    // Must come before the container's RemoveAll: clearing writes to each selected item, which has
    // to exist still.
    ClearSelection();
    m_current = nullptr;
    m_cursor = nullptr;
    CtwItemContainer::RemoveAll();
}

int CtwListCtrl::GetFontKind() const { return kNormalFontKind; }

void CtwListCtrl::SelectFont(Ctv2DDraw* draw)
{
    // The small style wins over GetFontKind, so an override of that hook affects the normal size
    // only.
    if (draw)
        draw->SetStockFont(HasFlags(kStyleSmall) ? kSmallFontKind : GetFontKind());
}

int CtwListCtrl::GetPaintState() { return static_cast<int>(GetStateFlags()); }

void CtwListCtrl::PrepareDraw() { GetDraw()->SetFillColor(ClfLookAndFeel::GetColour(kListBackgroundColour)); }

void CtwListCtrl::Paint(Ctv2DDraw* draw)
{
    if (!draw)
        return;
    if (IsLayoutNeeded()) {
        // Noted before the layout, because the new extent can move the scroll position.
        const CtvPoint before = GetScrollPosition();
        m_painting = true;
        Layout(draw);
        m_painting = false;
        // This paint drew its context at the old position: the next one shows the new.
        const CtvPoint after = GetScrollPosition();
        if (after.x != before.x || after.y != before.y)
            InvalidateAll();
    }
    SelectFont(draw);
    draw->SetTextColor(ClfLookAndFeel::GetColour(kListTextColour));
    CtvRect inner;
    GetClientRect(inner);
    m_clientHeight = inner.Height();
    m_clientWidth = inner.Width();
    // Rows as wide as the widest, so that a row scrolled sideways is painted whole.
    const int width = std::max(m_clientWidth, GetScrollExtent().width);
    PaintItems(draw, ClfLookAndFeel::Current(), GetVisibleRect(), GetPaintState(), m_rowHeight, width);
}

void CtwListCtrl::OnCreate()
{
    CtwWidget::OnCreate();
    for (int axis : {kVerticalBar, kHorizontalBar}) {
        // An axis without a bar is skipped. One line step equals one row height on both axes.
        if (CtwScrollBar* bar = GetScrollBar(axis))
            bar->SetLineStep(m_rowHeight);
    }
}

void CtwListCtrl::HandlePress(const CtvPoint& point)
{
    // Hit testing reads the row rectangles, so they must be up to date before the point is looked
    // up.
    EnsureLayout();
    CtwItem* item = CtwItemContainer::HitTest(ToRowSpace(point));
    if (item)
        OnItemPressed(item);
    OnPressOrKey();
    // A press beside the rows still runs the OnPressOrKey hook, but leaves the selection as it is.
    if (!item)
        return;
    bool changed = false;
    const int count = GetSelectionCount();
    // Pressing the only selected row again, while there is a current item, clears nothing; Select
    // then answers false and no notification goes out. With A selected, pressing B clears A,
    // selects B and notifies once.
    if (!m_current || count > 1 || (count == 1 && GetFirstSelected() != item))
        changed = ClearSelection();
    SetCurrent(item);
    // Select stands first so that it runs even when changed is already true.
    changed = Select(item) || changed;
    if (changed)
        SelectionChanged();
}

void CtwListCtrl::OnButtonDown(CtvToolEvent& event) { HandlePress(event.GetPoint()); }

void CtwListCtrl::OnButtonUp(CtvToolEvent& /*event*/) { Redraw(nullptr); }

void CtwListCtrl::OnDoubleClick(CtvToolEvent& event)
{
    EnsureLayout();
    // The owner hears of the activation before any selection change. HandlePress looks the row up
    // again instead of reusing this pointer, so rows replaced by the handler do no harm there.
    if (CtwItem* item = CtwItemContainer::HitTest(ToRowSpace(event.GetPoint())))
        ItemActivated(item);
    HandlePress(event.GetPoint());
}

void CtwListCtrl::OnWheel(CtvToolEvent& event)
{
    if (event.GetView() == static_cast<CtvPane*>(this))
        PanBy(CtvPoint(0, m_rowHeight * event.GetWheelSteps() * kWheelRows));
}

void CtwListCtrl::HandleKey(CtvToolEvent& event)
{
    OnPressOrKey();
    EnsureLayout();
    // Without a cursor or current item, the arrow keys start at the first row.
    CtwItem* from = m_cursor ? m_cursor : m_current;
    CtwItem* target = nullptr;
    if (event.MatchesKeyCode(list_key::kUp) || event.MatchesKeyCode(list_key::kLeft)) {
        target = from ? ItemBefore(from) : GetFirst();
    } else if (event.MatchesKeyCode(list_key::kDown) || event.MatchesKeyCode(list_key::kRight)) {
        target = from ? ItemAfter(from) : GetFirst();
    } else if (event.MatchesKeyCode(list_key::kHome)) {
        target = GetFirst();
    } else if (event.MatchesKeyCode(list_key::kEnd)) {
        target = GetLast();
    } else if (event.MatchesKeyCode(list_key::kPageUp)) {
        if (from) {
            const CtvRect view = GetVisibleRect();
            // Puts the reference row 2 pixels above the bottom edge: with the view from 100 to 200
            // and the row from 140 to 154, the pan is 200 - 156 = 44, giving a view from 56 to 156
            // if the list can scroll that far.
            PanBy(CtvPoint(0, view.bottom - (from->GetRect().bottom + kPageMargin)));
        }
        // The visible rectangle is read again, because the pan has just moved it.
        target = ItemAtTop(m_rowHeight, GetVisibleRect(), 0);
    } else if (event.MatchesKeyCode(list_key::kPageDown)) {
        if (from) {
            const CtvRect view = GetVisibleRect();
            // The mirror case: the same row is brought 2 pixels below the top edge by a pan of 100
            // - 138 = -38.
            PanBy(CtvPoint(0, view.top - (from->GetRect().top - kPageMargin)));
        }
        target = ItemAtBottom(m_rowHeight, GetVisibleRect(), 0);
    }
    // An unhandled key, or a move that finds no row, leaves the selection and the cursor alone.
    if (!target)
        return;
    m_cursor = target;
    // Single selection: whatever else is selected goes, so that no second row stays marked.
    bool changed = false;
    const int count = GetSelectionCount();
    if (count >= 2)
        changed = ClearSelection();
    else if (count == 1 && GetFirstSelected() != target)
        changed = Deselect(GetFirstSelected());
    SetCurrent(target);
    changed = Select(target) || changed;
    if (changed)
        SelectionChanged();
}
