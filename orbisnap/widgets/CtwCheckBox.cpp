/*
 * Switches a check value between 0 and 1 and carries it to and from the bound data. The mouse,
 * through the inherited button, and the space bar both lead to OnClick, which changes the value
 * first, then tells the parent and commits. UpdateValue brings the data into the check and
 * StoreValue writes it back.
 */
#include "CtwCheckBox.h"

#include <algorithm>

#include "core/CtvDataControl.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"

namespace {

constexpr int kSpaceKeyCode = 13;  // the internal key code of the space bar
constexpr int kLeftLayout = 0;  // the box at the left of the caption
constexpr int kCaptionPadMetric = 42;  // 2 pixels
constexpr int kBoxGapMetric = 33;  // 4 pixels
constexpr int kBoxWidthMetric = 25;  // 13 pixels
constexpr int kBoxHeightMetric = 26;
constexpr int kSmallBoxWidthMetric = 27;  // 11 pixels
constexpr int kSmallBoxHeightMetric = 28;

}  // namespace

CtwCheckBox::CtwCheckBox() { SetButtonLayout(kLeftLayout); }

void CtwCheckBox::OnClick()
{
    // Any check other than 0 goes to 0, so a check of 2 clicks to 0 and the next click gives 1.
    const int check = GetCheck() == 0 ? 1 : 0;
    SetCheck(check);
    if (CtwWidget* parent = GetOwnerWindow())
        parent->OnChildNotify(GetId(), kNotifyClick, check, 0, nullptr);
    CommitValue();
}

void CtwCheckBox::OnKeyDown(CtvToolEvent& event)
{
    if (!event.MatchesKeyCode(kSpaceKeyCode))
        return;
    SetPressedByKey(true);
    OnClick();
    Redraw(nullptr);
}

void CtwCheckBox::FitToContent()
{
    if (IsPushLike()) {
        CtwButton::FitToContent();
        return;
    }
    CtvSize text;
    MeasureText(text);
    const bool small = HasFlags(kStyleSmall);
    const int pad = ClfLookAndFeel::GetMetric(kCaptionPadMetric);
    const int box = ClfLookAndFeel::GetMetric(small ? kSmallBoxWidthMetric : kBoxWidthMetric);
    const int boxHeight = ClfLookAndFeel::GetMetric(small ? kSmallBoxHeightMetric : kBoxHeightMetric);
    // A caption 50 pixels wide gives 50 + 2 + 4 + 13 = 69, or 67 with the small box.
    Resize(text.width + pad + ClfLookAndFeel::GetMetric(kBoxGapMetric) + box, std::max(text.height + pad, boxHeight),
           true);
}

void CtwCheckBox::UpdateValue()
{
    const CtvDataControl& data = GetValueData();
    int check = 0;
    // The byte wins over the list selection, and that over the integer; undefined data unchecks
    // the box.
    if (!data.IsUndefined()) {
        if (data.HasByte())
            check = data.GetByte();
        else if (data.HasListSelection())
            check = data.GetListSelection();
        else if (data.HasInt())
            check = data.GetInt();
    }
    SetCheck(check);
}

bool CtwCheckBox::StoreValue()
{
    CtvDataControl& data = GetValueData();
    // The selection takes the check as it is, the byte only 0 or 1: a check of 2 is stored as 2
    // and 1.
    data.SetListSelection(GetCheck());
    data.SetByte(GetCheck() != 0 ? 1 : 0);
    return true;
}
