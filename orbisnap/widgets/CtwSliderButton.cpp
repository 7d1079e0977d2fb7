/*
 * Passes the pointer's press, drag and wheel turns on to the owner and paints the thumb from data
 * the owning slider fills in. It keeps no value or position of its own; the slider moves it in
 * response to the notifications.
 */
#include "CtwSliderButton.h"

#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwSlider.h"

namespace {

constexpr int kThumbRepeatInterval = 50;  // milliseconds

}  // namespace

CtwSliderButton::CtwSliderButton()
{
    SetFocusable(false);
    SetRepeatInterval(kThumbRepeatInterval);
}

CtwSliderButton::~CtwSliderButton() = default;

CtwSlider* CtwSliderButton::GetSlider() const { return dynamic_cast<CtwSlider*>(GetOwnerWindow()); }

unsigned CtwSliderButton::GetStateFlags()
{
    return CtwWidget::GetStateFlags() | (IsPressed() ? ClfStateDown : ClfStateUp);
}

void CtwSliderButton::OnButtonDown(CtvToolEvent& event)
{
    // Marked before notifying, because the slider repaints during the call and reads the thumb's
    // state, which should already be down.
    SetPressedByMouse(true);
    const CtvPoint& p = event.GetPoint();
    Notify(kNotifyPress, p.x, p.y);
}

void CtwSliderButton::OnDrag(CtvToolEvent& event)
{
    const CtvPoint& p = event.GetPoint();
    Notify(kNotifyDrag, p.x, p.y);
    OnMove(event);
}

void CtwSliderButton::OnWheel(CtvToolEvent& event) { Notify(kNotifyWheel, event.GetWheelSteps(), 0); }

void CtwSliderButton::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    CtwSlider* slider = GetSlider();
    // Without a slider as owner there is nothing to describe the thumb, so nothing is drawn.
    if (!painter || !slider)
        return;
    CtvRect r;
    GetClientRect(r);
    CtwSliderDrawInfo info;
    slider->FillDrawInfo(info);
    painter->DrawSliderThumb(draw, r.left, r.top, r.Width(), r.Height(), static_cast<int>(GetStateFlags()), info);
}
