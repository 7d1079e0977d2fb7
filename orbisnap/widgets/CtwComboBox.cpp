/*
 * Shows one chosen item in a field and lets the user change it from a pop-up list, the wheel or
 * the keys. The selection is kept by the list alone, so painting, stepping and storing all ask the
 * list for it. A press on the field or the arrow ends in DropDown, which sizes the list, opens it
 * and gives it the focus; its closing comes back through OnChildNotify. The children exist from
 * construction but get their windows only in OnCreate, so code that needs a window has to check
 * for it.
 */
#include "CtwComboBox.h"

#include <algorithm>

#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwItem.h"
#include "widgets/CtwComboBoxButton.h"
#include "widgets/CtwComboBoxListCtrl.h"

namespace {

constexpr int kItemHeightMetric = 9;  // 14 pixels
constexpr int kButtonWidthMetric = 19;  // the system's horizontal scroll-thumb width
constexpr int kSmallButtonWidthMetric = 20;  // 13 pixels
constexpr int kTextMarginMetric = 21;  // 10 pixels
constexpr int kSmallTextMarginMetric = 23;  // 10 pixels
constexpr int kFieldHeightMetric = 22;  // 20 pixels
constexpr int kSmallFieldHeightMetric = 24;  // 18 pixels
constexpr int kFieldColour = 0;
constexpr int kDisabledFieldColour = 12;
constexpr int kTextColour = 1;
constexpr int kFieldKind = 4;
constexpr unsigned kBarStyles = CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar;

// Internal key codes the box hands to its list: End, Home and the four arrows.
constexpr int kFirstListKey = 16;
constexpr int kLastListKey = 21;

}  // namespace

CtwComboBox::CtwComboBox()
    : m_itemHeight(ClfLookAndFeel::GetMetric(kItemHeightMetric)),
      m_button(new CtwComboBoxButton),
      m_list(new CtwComboBoxListCtrl)
{
    SetTabStop(true);
    ModifyFlags(0, kStyleSunken);
}

CtwComboBox::~CtwComboBox()
{
    // Closed while the box is whole: closing reports to it.
    m_list->ClosePopup();
    // Children that never became ours through creation are deleted here; the others go with the
    // widget base.
    if (FindMappedItem(kButtonId) != m_button)
        delete m_button;
    if (FindMappedItem(kListId) != m_list)
        delete m_list;
}

int CtwComboBox::GetCount() { return m_list->GetCount(); }

void CtwComboBox::AddItem(CtwItem* item) { m_list->AddItem(item); }

void CtwComboBox::RemoveItem(CtwItem* item) { m_list->RemoveItem(item); }

void CtwComboBox::RemoveAll() { m_list->RemoveAll(); }

bool CtwComboBox::IsEmpty() const { return m_list->IsEmpty(); }

CtwItemContainer::Items::const_iterator CtwComboBox::begin() const { return m_list->begin(); }

CtwItemContainer::Items::const_iterator CtwComboBox::end() const { return m_list->end(); }

CtwItem* CtwComboBox::GetSelectedItem() const { return m_list->GetFirstSelected(); }

// An item that is already the first selected one changes nothing, not even the list's current
// item. Callers that want the new value stored and shown follow with CommitValue and Redraw, as
// OnWheel does.
void CtwComboBox::SetSelectedItem(CtwItem* item)
{
    if (item == GetSelectedItem())
        return;
    m_list->ClearSelection();
    m_list->Select(item);
    // The arrow keys go on from the item chosen here.
    if (item)
        m_list->SetCurrent(item);
}

void CtwComboBox::SelectByKey(int key)
{
    // The old selection is dropped before the search, so a key that no item has does not bring it
    // back.
    m_list->ClearSelection();
    if (CtwItem* item = m_list->SelectByKey(key))
        m_list->SetCurrent(item);
}

bool CtwComboBox::IsDroppedDown() const { return m_list->IsPopupOpen(); }

CtvRect CtwComboBox::GetInnerRect() const
{
    CtvRect inner;
    GetClientRect(inner);
    const int frame = const_cast<CtwComboBox*>(this)->GetFrameWidth();
    // All four sides move by the frame width, so the size stays the same: a client area of 0, 0,
    // 100, 20 with a frame of 2 becomes -2, -2, 98, 18.
    inner.Set(inner.left - frame, inner.top - frame, inner.right - frame, inner.bottom - frame);
    return inner;
}

CtvSize CtwComboBox::GetDropSize()
{
    const int rows = std::min(m_visibleRows, GetCount());
    // Each row takes its height plus one pixel of gap, less the gap after the last: 5 rows of 14
    // give 5 * 15 - 1 = 74. An empty list would give -1, which is raised to 0.
    return CtvSize(GetInnerRect().Width(), std::max(0, rows * (m_itemHeight + 1) - 1));
}

int CtwComboBox::GetButtonWidth() const
{
    return ClfLookAndFeel::GetMetric(HasFlags(kStyleSmall) ? kSmallButtonWidthMetric : kButtonWidthMetric);
}

void CtwComboBox::DropDown(CtwWidget* sender)
{
    const CtvSize wanted = GetDropSize();
    const CtvSize now = m_list->GetClientSize();
    // A list that already has the wanted size keeps its layout.
    if (now.width != wanted.width || now.height != wanted.height) {
        m_list->Resize(wanted, false);
        m_list->SetLayoutNeeded(true);
    }
    // This follows the resize because which rows are in view depends on the list's height.
    m_list->EnsureVisible(GetSelectedItem());
    RunPopup(sender, m_list, this, kPopupBelow, false);
    // The open list takes the keys: they move its selection until it closes.
    if (m_list->IsPopupOpen())
        m_list->TakeFocus();
}

void CtwComboBox::FitToContent()
{
    // An empty list, or one whose widest item has no width yet, leaves the box at its present
    // size.
    if (m_list->IsEmpty())
        return;
    // The item rectangles read below come from the layout, so it must be up to date first.
    m_list->EnsureLayout();
    CtwItem* widest = m_list->GetWidestItem();
    const int width = widest ? widest->GetRect().Width() : 0;
    if (width <= 0)
        return;
    const bool small = HasFlags(kStyleSmall);
    // In the small style an item 80 pixels wide gives a box of 80 + 13 + 10 = 103 by 18.
    Resize(width + ClfLookAndFeel::GetMetric(small ? kSmallButtonWidthMetric : kButtonWidthMetric) +
               ClfLookAndFeel::GetMetric(small ? kSmallTextMarginMetric : kTextMarginMetric),
           ClfLookAndFeel::GetMetric(small ? kSmallFieldHeightMetric : kFieldHeightMetric), true);
}

unsigned CtwComboBox::ModifyFlags(unsigned remove, unsigned add)
{
    // The children get only the small and bar styles, while the box itself takes both masks
    // unchanged. For the children a removal wins when a style is in both masks.
    CtwWidget* children[] = {m_button, m_list};
    for (CtwWidget* child : children) {
        if (!child)
            continue;  // still being made
        if (remove & kStyleSmall)
            child->ModifyFlags(kStyleSmall, 0);
        else if (add & kStyleSmall)
            child->ModifyFlags(0, kStyleSmall);
        // The two bar styles travel as a pair: either one in a mask changes both on the children.
        if (remove & kBarStyles)
            child->ModifyFlags(kBarStyles, 0);
        else if (add & kBarStyles)
            child->ModifyFlags(0, kBarStyles);
    }
    return CtwWidget::ModifyFlags(remove, add);
}

unsigned CtwComboBox::GetStateFlags() { return CtwWidget::GetStateFlags() | (IsDroppedDown() ? ClfStateDown : 0); }

// The arrow's press opens the list with the arrow as sender. When the list closes, the arrow's
// down mark is cleared and the focus, which DropDown gave to the list, returns to the box. The
// repaint then shows the selection the list ended with. The id is returned whether or not the
// notification was used.
int CtwComboBox::OnChildNotify(int id, int code, int /*x*/, int /*y*/, void* /*extra*/)
{
    if (id == kButtonId && code == kNotifyPress) {
        DropDown(m_button);
    } else if (id == kListId && code == kNotifyPopupClosed) {
        if (m_button->GetCheck() > 0)
            m_button->SetCheck(0);
        TakeFocus();
        Redraw(nullptr);
    }
    return id;
}

void CtwComboBox::UpdateList()
{
    // The order matters: the new items decide the width of the box, and the width of the box
    // decides that of the list.
    m_list->UpdateList();
    FitToContent();
    m_list->Resize(GetDropSize(), false);
}

void CtwComboBox::UpdateValue()
{
    m_list->UpdateValue();
    Redraw(nullptr);
}

bool CtwComboBox::StoreValue() { return m_list->StoreValue(); }

void CtwComboBox::OnBound(CtvWidgetServer* server, int groupId)
{
    // The children get the server and the group but -1 for the other arguments, because the value
    // itself goes through the binding of the box. Unbinding runs the same path with a null server.
    m_button->SetBinding(server, -1, -1, groupId, -1, -1);
    m_list->SetBinding(server, -1, -1, groupId, -1, -1);
}

void CtwComboBox::OnUnbound() { OnBound(nullptr, -1); }

void CtwComboBox::PrepareDraw()
{
    GetDraw()->SetFillColor(ClfLookAndFeel::GetColour(IsEnabledInTree() ? kFieldColour : kDisabledFieldColour));
}

void CtwComboBox::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    const int state = static_cast<int>(GetStateFlags());
    const CtvRect client = GetInnerRect();
    painter->DrawComboField(draw, client, kFieldKind, state);
    SelectFont(draw);
    draw->SetTextColor(ClfLookAndFeel::GetColour(kTextColour));
    CtwItem* item = GetSelectedItem();
    if (!item)
        return;
    // One pixel is left free on each side and the arrow is cut off at the right: a field from 0 to
    // 100 with a 13-pixel arrow leaves 1 to 86.
    const CtvRect area(client.left + 1, client.top + 1, client.right - GetButtonWidth() - 1, client.bottom - 1);
    if (area.Width() <= 0 || area.Height() <= 0)
        return;
    // The text starts a little inside the field, as in the list.
    const int indent = ClfLookAndFeel::GetMetric(kTextMarginMetric) / 2 - 2;
    draw->PushState();
    // The clip is set before the origin moves, since the area is measured from the origin in force
    // here.
    draw->SetClipRect(area);
    const CtvPoint origin = draw->GetOrigin();
    draw->SetOrigin(origin.x + area.left + indent, origin.y + area.top);
    // Without the focus the item shows as not selected.
    const bool unmark = item->IsSelected() && !HasFocus();
    if (unmark)
        item->SetSelected(false);
    item->Paint(draw, painter, state, m_itemHeight - 1);
    // The mark must come back after painting: the item is the list's own, and without the mark the
    // choice would be lost.
    if (unmark)
        item->SetSelected(true);
    draw->PopState();
}

void CtwComboBox::OnCreate()
{
    CtwWidget::OnCreate();
    CtwWidget* children[] = {m_button, m_list};
    const int ids[] = {kButtonId, kListId};
    // The list is a hidden child until it drops down.
    const unsigned styles[] = {kStyleChild | kStyleVisible, kStyleDefaultClass};
    for (int i = 0; i < 2; ++i) {
        children[i]->Create(styles[i], this, "", CtvRect(0, 0, 0, 0), ids[i]);
        // A child whose id another took is no child of ours: it stays ours to delete.
        if (FindMappedItem(ids[i]) != children[i] && children[i]->m_hWnd)
            children[i]->DestroyWindow();
    }
}

void CtwComboBox::OnSize(int width, int height)
{
    CtwWidget::OnSize(width, height);
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    // A size that arrives before the arrow has its window is passed over.
    if (!painter || !m_button->m_hWnd)
        return;
    CtvRect button;
    painter->GetComboButtonRect(button, GetInnerRect(), static_cast<int>(GetStateFlags()));
    m_button->SetWindowRect(button, true);
}

void CtwComboBox::OnButtonDown(CtvToolEvent& /*event*/) { DropDown(this); }

// A turn moves one item, however many steps it reports, and commits at once. Upward steps go to
// the previous item and others to the next; with nothing selected they start at the last or the
// first. At either end there is no neighbour, so nothing is committed. An open list is left alone,
// as it commits when it closes.
void CtwComboBox::OnWheel(CtvToolEvent& event)
{
    if (!IsEnabledInTree() || IsDroppedDown())
        return;
    CtwItem* selected = GetSelectedItem();
    CtwItem* target = nullptr;
    if (event.GetWheelSteps() > 0)
        target = selected ? selected->Previous() : m_list->GetLast();
    else
        target = selected ? selected->Next() : m_list->GetFirst();
    if (!target || target == selected)
        return;
    SetSelectedItem(target);
    CommitValue();
    Redraw(nullptr);
}

void CtwComboBox::HandleKey(CtvToolEvent& event)
{
    if (!IsEnabledInTree())
        return;
    for (int code = kFirstListKey; code <= kLastListKey; ++code) {
        if (event.MatchesKeyCode(code)) {
            // Handing the key to the list's repeat handler moves the selection and, while the list
            // is closed, commits the change.
            m_list->OnKeyRepeat(event);
            Redraw(nullptr);
            return;
        }
    }
}
