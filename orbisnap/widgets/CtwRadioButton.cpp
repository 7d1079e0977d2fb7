/*
 * Toggles a check on a click or the space bar and ties it to the bound data. OnClick changes the
 * check, tells the parent and then commits. StoreValue writes the button's own value and its
 * check, and UpdateValue derives the check again from whichever form the data holds.
 */
#include "CtwRadioButton.h"

#include <algorithm>

#include "core/CtvDataControl.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"

namespace {

constexpr int kRadioSpaceKey = 13;  // the internal key code of the space bar
constexpr int kRadioLeftLayout = 0;  // the box at the left of the caption
constexpr int kRadioBoxMetric = 29;  // 13 pixels
constexpr int kSmallRadioBoxMetric = 31;  // 10 pixels
constexpr int kRadioHeightMetric = 30;  // 13 pixels
constexpr int kSmallRadioHeightMetric = 32;  // 10 pixels
constexpr int kRadioGapMetric = 33;  // 4 pixels
constexpr int kRadioInsetMetric = 42;  // 2 pixels

}  // namespace

CtwRadioButton::CtwRadioButton() { SetButtonLayout(kRadioLeftLayout); }

void CtwRadioButton::OnClick()
{
    const int check = GetCheck() == 0 ? 1 : 0;
    SetCheck(check);
    // The parent hears of the new check before the value is committed.
    if (CtwWidget* parent = GetOwnerWindow())
        parent->OnChildNotify(GetId(), kNotifyClick, check, 0, nullptr);
    CommitValue();
}

void CtwRadioButton::OnKeyDown(CtvToolEvent& event)
{
    if (!event.MatchesKeyCode(kRadioSpaceKey))
        return;
    SetPressedByKey(true);
    OnClick();
    Redraw(nullptr);
}

void CtwRadioButton::FitToContent()
{
    CtvSize text;
    MeasureText(text);
    const bool small = HasFlags(kStyleSmall);
    const int box = ClfLookAndFeel::GetMetric(small ? kSmallRadioBoxMetric : kRadioBoxMetric);
    const int lowest = ClfLookAndFeel::GetMetric(small ? kSmallRadioHeightMetric : kRadioHeightMetric);
    const int inset = ClfLookAndFeel::GetMetric(kRadioInsetMetric);
    // For a caption of 50 by 14 in the normal size, the width is 2 + 4 + 13 + 50 = 69 and the
    // height max(14 + 2, 13) = 16.
    Resize(inset + ClfLookAndFeel::GetMetric(kRadioGapMetric) + box + text.width, std::max(text.height + inset, lowest),
           true);
}

void CtwRadioButton::UpdateValue()
{
    const CtvDataControl& data = GetValueData();
    const int own = GetValue(GetDataId());
    bool checked = false;
    // The first form present decides: with an own value of 3, selection 3 checks and 2 unchecks,
    // whatever the byte says. Data with none of these forms unchecks.
    if (data.IsUndefined())
        checked = false;
    else if (data.HasListSelection())
        checked = data.GetListSelection() == own;
    else if (data.HasByte())
        checked = data.GetByte() != 0;
    else if (data.HasIntValue2())
        checked = data.GetIntValue2() == own;
    SetCheck(checked ? 1 : 0);
}

bool CtwRadioButton::StoreValue()
{
    CtvDataControl& data = GetValueData();
    // Written even when the button is unchecked; only the byte tells the two cases apart.
    data.SetListSelection(GetValue(GetDataId()));
    data.SetByte(GetCheck() != 0 ? 1 : 0);
    return true;
}
