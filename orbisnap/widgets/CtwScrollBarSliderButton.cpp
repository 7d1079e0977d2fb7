/*
 * Draws a scroll bar's thumb through the look and feel, combining the button's own state flags
 * with draw information filled in by its track; without a track nothing is painted.
 */
#include "CtwScrollBarSliderButton.h"

#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "widgets/CtwSlider.h"

namespace {

constexpr int kScrollThumbColour = 17;  // the look and feel's light 3D colour

}  // namespace

void CtwScrollBarSliderButton::PrepareDraw() { m_draw.SetFillColor(ClfLookAndFeel::GetColour(kScrollThumbColour)); }

void CtwScrollBarSliderButton::EraseBackground(const CtvRect& rect)
{
    // An enabled thumb skips the base's erasing; a disabled one still gets it.
    if (!(GetStateFlags() & ClfStateEnabled))
        CtwSliderButton::EraseBackground(rect);
}

void CtwScrollBarSliderButton::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    CtwSlider* track = GetSlider();
    if (!painter || !track || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    CtwSliderDrawInfo info;
    track->FillDrawInfo(info);
    painter->DrawScrollThumb(draw, r.left, r.top, r.Width(), r.Height(), static_cast<int>(GetStateFlags()), info);
}
