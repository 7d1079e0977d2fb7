#include "CtwScrollBarButton.h"

#include "framework/ClfLookAndFeel.h"

namespace {

constexpr int kArrowRepeatInterval = 50;  // milliseconds between repeated presses

}  // namespace

CtwScrollBarButton::CtwScrollBarButton()
{
    SetNoFocus(true);
    SetAutoRepeat(true);
    SetRepeatInterval(kArrowRepeatInterval);
}

void CtwScrollBarButton::OnRepeat(CtvToolEvent& event)
{
    // The press again: one more line, and none while the pointer is outside.
    if (IsHovered())
        CtwButton::OnButtonDown(event);
}

void CtwScrollBarButton::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    painter->DrawScrollArrow(draw, r, GetButtonLayout(), static_cast<int>(GetStateFlags()));
}
