/*
 * Keeps the thumb's size and place in step with the range and page, and paints the track around
 * it. SetPageStep and SetRange store their values and then run Refit. Scroll does not move the
 * thumb itself: it goes up to the bar, which sets the new value on this track and reports the
 * change, so both arrows and track share one path.
 */
#include "CtwScrollBarSlider.h"

#include "framework/ClfLookAndFeel.h"
#include "widgets/CtwScrollBar.h"
#include "widgets/CtwScrollBarSliderButton.h"

namespace {

constexpr int kTrackPagingInterval = 50;  // milliseconds between pages while the track is held

}  // namespace

CtwScrollBarSlider::CtwScrollBarSlider()
{
    SetFocusable(false);
    SetRepeatInterval(kTrackPagingInterval);
}

// Null when the owner is missing or is not a scroll bar; callers check for it.
CtwScrollBar* CtwScrollBarSlider::GetBar() const { return dynamic_cast<CtwScrollBar*>(GetOwnerWindow()); }

void CtwScrollBarSlider::Scroll(int code, double value)
{
    if (CtwScrollBar* bar = GetBar())
        bar->Scroll(code, value);
}

void CtwScrollBarSlider::SetPageStep(double step, bool redraw)
{
    StorePageStep(step);
    Refit(redraw);
}

void CtwScrollBarSlider::SetRange(double minimum, double maximum, bool redraw)
{
    if (minimum > maximum)
        return;
    StoreRange(minimum, maximum);
    Refit(redraw);
}

void CtwScrollBarSlider::Refit(bool redraw)
{
    // The order matters: the thumb is sized from the new range and page before the scale is
    // computed, and the value is clamped before the thumb is placed.
    LayoutThumb();
    ComputeScale();
    ClampValue();
    PlaceThumb(redraw);
}

void CtwScrollBarSlider::LayoutThumb()
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter)
        return;
    CtvRect client;
    GetClientRect(client);
    CtwSliderDrawInfo info;
    FillDrawInfo(info);
    CtvRect thumb;
    // For a track of 100 pixels, page 20 and range 0 to 80, the length is 100 × 20 / (80 + 20) =
    // 20.
    painter->GetScrollThumbRect(thumb, client.left, client.top, client.Width(), client.Height(), info, client);
    const bool horizontal = GetOrientation() == kHorizontal;
    const int length = horizontal ? thumb.Width() : thumb.Height();
    CtvSize size = horizontal ? CtvSize(length, client.Height()) : CtvSize(client.Width(), length);
    if (length <= 0)
        size = CtvSize(0, 0);
    SetThumbSize(size);
    SetCrossOffset(horizontal ? client.top : client.left);
    // The size is handed to SetThumbSize above even while the thumb has no window to resize.
    if (CtwSliderButton* thumbWidget = GetThumb(); thumbWidget && thumbWidget->GetSafeHwnd())
        thumbWidget->Resize(size, true);
}

CtwSliderButton* CtwScrollBarSlider::CreateThumb() { return new CtwScrollBarSliderButton; }

int CtwScrollBarSlider::OnChildNotify(int id, int code, int x, int y, void* extra)
{
    CtwSlider::OnChildNotify(id, code, x, y, extra);
    if (code == kNotifyPress) {
        if (CtwScrollBar* bar = GetBar())
            bar->OnChildNotify(GetId(), kNotifyPress, 0, 0, nullptr);
    }
    return id;
}

void CtwScrollBarSlider::OnAfterInit()
{
    SetDoubleBuffered(false);
    SetMargin(0);
}

void CtwScrollBarSlider::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect client;
    GetClientRect(client);
    CtwSliderDrawInfo info;
    FillDrawInfo(info);
    const unsigned state = GetStateFlags();
    // A disabled track is drawn as one undivided piece with an empty second part.
    CtvRect first = client, second(0, 0, 0, 0);
    if (state & ClfStateEnabled) {
        const int at = ValueToPixel(GetValue());
        const int end = at + GetThumbLength();
        CtvRect before = client, after = client;
        // A thumb at 30 with length 20 on a track from 0 to 100 leaves 0 to 30 before it and 50 to
        // 100 after it.
        if (GetOrientation() == kHorizontal) {
            before.right = at;
            after.left = end;
        } else {
            before.bottom = at;
            after.top = end;
        }
        // The part in the direction of the last paging comes second.
        first = GetDirection() < 0 ? after : before;
        second = GetDirection() < 0 ? before : after;
    }
    painter->DrawScrollTrack(draw, first, second, static_cast<int>(state), info, IsTrackPressed() && IsHovered());
}
