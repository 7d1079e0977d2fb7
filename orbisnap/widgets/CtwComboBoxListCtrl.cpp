/*
 * Lets the user try out rows in the open pop-up and settles the choice when it closes. Opening
 * records the selection and marks the pop-up as cancelled; a press or release on the list lifts
 * that mark, and Escape sets it again. Closing then either commits a changed selection through the
 * owner or restores the recorded one.
 */
#include "CtwComboBoxListCtrl.h"

#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwItem.h"

namespace {

constexpr int kEscapeKeyCode = 12;
constexpr int kComboFontKind = 0;
constexpr int kSelectedRowState = 0x20000;  // the row shown in the combo's selection colours

}  // namespace

CtwComboBoxListCtrl::CtwComboBoxListCtrl()
{
    ModifyFlags(kStyleSunken | kStyleRaised, kStyleFlat);
    ModifyFlags(kStyleHorizontalBar, 0);
}

CtvWidgetServer* CtwComboBoxListCtrl::GetServer()
{
    CtwWidget* owner = GetOwnerWindow();
    return owner ? owner->GetServer() : CtwListCtrl::GetServer();
}

void CtwComboBoxListCtrl::SelectionChanged()
{
    OnBeforeSelectionNotify();
    if (CtwWidget* owner = GetOwnerWindow())
        owner->OnChildNotify(GetId(), kNotifySelectionChanged, 0, 0, nullptr);
    Redraw(nullptr);
}

void CtwComboBoxListCtrl::OnPopupOpened()
{
    // Cancelled is the starting state, so a pop-up closed by something other than a choice
    // restores its selection.
    m_cancelled = true;
    m_openingSelection = GetFirstSelected();
}

void CtwComboBoxListCtrl::OnPopupClosed()
{
    const CtwItem* chosen = GetFirstSelected();
    // Opened on A and released on B, the list commits B; released on A it commits nothing; after
    // hovering over B, Escape brings back A.
    if (chosen != m_openingSelection && !m_cancelled)
        CommitOwner();
    if (m_cancelled)
        SelectOnly(m_openingSelection);
    m_openingSelection = nullptr;
}

void CtwComboBoxListCtrl::CommitOwner()
{
    if (CtwWidget* owner = GetOwnerWindow())
        owner->CommitValue();
}

void CtwComboBoxListCtrl::OnMove(CtvToolEvent& event)
{
    if (!IsPopupOpen())
        return;
    EnsureLayout();
    CtwItem* item = CtwItemContainer::HitTest(ToRowSpace(event.GetPoint()));
    // A row already selected is passed over, so moving within it sends no further notifications.
    if (!item || item->IsSelected())
        return;
    // The keys go on from the row the pointer chose.
    SelectOnly(item);
    SelectionChanged();
}

void CtwComboBoxListCtrl::OnButtonDown(CtvToolEvent& event)
{
    m_cancelled = false;
    CtwListCtrl::OnButtonDown(event);
}

void CtwComboBoxListCtrl::OnButtonUp(CtvToolEvent& event)
{
    // The mark must be lifted before closing, since OnPopupClosed reads it to decide between
    // commit and restore.
    m_cancelled = false;
    ClosePopup();
    CtwListCtrl::OnButtonUp(event);
}

void CtwComboBoxListCtrl::OnKeyDown(CtvToolEvent& event)
{
    if (event.MatchesKeyCode(kEscapeKeyCode)) {
        m_cancelled = true;
        ClosePopup();
        return;
    }
    HandleKeyAndCommit(event);
}

void CtwComboBoxListCtrl::HandleKeyAndCommit(CtvToolEvent& event)
{
    if (IsPopupOpen()) {
        HandleKey(event);
        return;
    }
    // The selection is compared around the key, so one that moves nothing, such as an arrow at the
    // end of the list, commits nothing.
    const CtwItem* before = GetFirstSelected();
    HandleKey(event);
    if (GetFirstSelected() != before)
        CommitOwner();
}

int CtwComboBoxListCtrl::GetFontKind() const { return kComboFontKind; }

int CtwComboBoxListCtrl::GetPaintState() { return CtwListCtrl::GetPaintState() | ClfStateFocused; }

void CtwComboBoxListCtrl::PaintItem(Ctv2DDraw* draw, ClfLookAndFeel* painter, CtwItem* item, int state, int rowHeight)
{
    if (item && item->IsSelected())
        state |= kSelectedRowState;
    CtwListCtrl::PaintItem(draw, painter, item, state, rowHeight);
}
