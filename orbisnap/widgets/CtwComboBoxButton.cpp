/*
 * Keeps the arrow's down look in the check value: a press sets it to 1, and the pointer leaving or
 * the combo box's list closing sets it back to 0.
 */
#include "CtwComboBoxButton.h"

#include "framework/ClfLookAndFeel.h"

namespace {

constexpr int kComboRepeatInterval = 50;  // milliseconds

}  // namespace

CtwComboBoxButton::CtwComboBoxButton()
{
    SetFocusable(false);
    SetAutoRepeat(true);
    SetRepeatInterval(kComboRepeatInterval);
}

unsigned CtwComboBoxButton::GetStateFlags()
{
    return CtwWidget::GetStateFlags() | (GetCheck() > 0 ? ClfStateDown : 0);
}

void CtwComboBoxButton::OnButtonDown(CtvToolEvent& event)
{
    SetCheck(1);  // the dropped mark
    // The mark is set before the press is passed on, because that press can open the list, whose
    // closing clears the mark.
    CtwButton::OnButtonDown(event);
}

void CtwComboBoxButton::OnRepeat(CtvToolEvent& event)
{
    if (IsHovered())
        OnButtonDown(event);
}

void CtwComboBoxButton::OnMouseLeave()
{
    if (GetCheck() > 0)
        SetCheck(0);
}

void CtwComboBoxButton::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    painter->DrawComboButton(draw, r, GetButtonLayout(), static_cast<int>(GetStateFlags()));
}
