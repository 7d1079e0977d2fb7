/*
 * Maps a real value to a thumb position and turns track clicks, keys and thumb drags into value
 * changes. Input handlers pick a scroll code and call Scroll, which sets the value through
 * SetValue, moves the thumb and decides whether to commit and notify the parent. Data from the
 * kernel comes in through UpdateValue, which bypasses Scroll and so commits nothing. Positions
 * rest on a cached scale that depends on client size, thumb length and range, so LayoutThumb,
 * ComputeScale and PlaceThumb have to run in that order whenever the geometry changes.
 */
#include "CtwSlider.h"

#include <cmath>

#include "core/CtvDataControl.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwSliderButton.h"

namespace {

constexpr int kPagingInterval = 500;  // milliseconds between pages while the track is held
constexpr int kThumbId = 1;
constexpr int kThicknessMetric = 43;  // 24 pixels
constexpr int kSmallThicknessMetric = 44;  // 20 pixels

// Internal key codes.
constexpr int kPageUpKey = 14;
constexpr int kPageDownKey = 15;
constexpr int kEndKey = 16;
constexpr int kHomeKey = 17;
constexpr int kLeftKey = 18;
constexpr int kUpKey = 19;
constexpr int kRightKey = 20;
constexpr int kDownKey = 21;

}  // namespace

CtwSlider::CtwSlider()
{
    SetTabStop(true);
    SetAutoRepeat(true);
    SetRepeatInterval(kPagingInterval);  // the first page repeats after the tool's 200 ms
}

CtwSlider::~CtwSlider() = default;

void CtwSlider::SetOrientation(int orientation, bool redraw)
{
    m_orientation = orientation == kHorizontal ? kHorizontal : kVertical;
    // The order matters: the scale subtracts the thumb's length, which LayoutThumb sets, and the
    // thumb's position is computed from the scale.
    LayoutThumb();
    ComputeScale();
    PlaceThumb(redraw);
}

void CtwSlider::SetRange(double minimum, double maximum, bool redraw)
{
    if (minimum > maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    ComputeScale();
    // A narrower range can leave the old value outside it, so it is clamped before the thumb is
    // placed. The change is neither committed nor notified.
    ClampValue();
    PlaceThumb(redraw);
}

void CtwSlider::GetRange(double& minimum, double& maximum) const
{
    minimum = m_minimum;
    maximum = m_maximum;
}

void CtwSlider::SetValue(double value, bool redraw)
{
    if (m_integerValues) {
        // Halves round upwards: 2.5 becomes 3 and -2.5 becomes -2.
        value = std::floor(value + 0.5);
        if (value == m_value)
            return;
    }
    m_previousValue = m_value;
    m_value = value;
    ClampValue();
    // The comparison follows the clamp, so asking for more than the maximum while already there
    // causes no move and no repaint.
    if (m_value != m_previousValue)
        PlaceThumb(redraw);
}

void CtwSlider::SetPageStep(double step, bool /*redraw*/) { m_pageStep = step; }

// With margin 2, no insets, a range of 0 to 100 and a scale of 2, the value 50 lies at pixel 102,
// and PixelToValue(102) gives 50 again. The cast drops fractions of a pixel, so other values may
// come back slightly changed.
int CtwSlider::ValueToPixel(double value) const
{
    return static_cast<int>((value - m_minimum) * m_scale + m_startInset + m_margin);
}

double CtwSlider::PixelToValue(int pixel) const
{
    // A track with no room for the thumb to move has no scale: every pixel is the minimum.
    if (m_scale == 0.0)
        return m_minimum;
    return (pixel - m_startInset - m_margin) / m_scale + m_minimum;
}

void CtwSlider::ComputeScale()
{
    CtvRect client;
    GetClientRect(client);
    const int length = m_orientation == kHorizontal ? client.Width() : client.Height();
    // Positions refer to the thumb's leading edge, so its own length is not available for travel.
    // A 224 pixel track with margin 2, no insets and a 20 pixel thumb leaves 200 pixels, or 2 per
    // unit over a range of 100.
    const int usable = length - (2 * m_margin + m_startInset + m_endInset + GetThumbLength());
    const double range = m_maximum - m_minimum;
    // Equal ends would divide by zero. With a scale of 1 the value, pinned to that end, sits at
    // the start of the track.
    m_scale = range != 0.0 ? usable / range : 1.0;
}

void CtwSlider::ClampValue()
{
    if (m_value < m_minimum)
        m_value = m_minimum;
    if (m_value > m_maximum)
        m_value = m_maximum;
}

void CtwSlider::PlaceThumb(bool redraw)
{
    // Values and ranges may be set before the window exists; OnCreate places the thumb later.
    if (m_thumb && m_thumb->GetSafeHwnd()) {
        const int along = ValueToPixel(m_value);
        if (m_orientation == kHorizontal)
            m_thumb->MoveTo(along, m_crossOffset, false);
        else
            m_thumb->MoveTo(m_crossOffset, along, false);
    }
    if (redraw)
        RepaintNow();
}

void CtwSlider::RepaintNow()
{
    if (m_hWnd)
        Redraw(nullptr);
}

void CtwSlider::FillDrawInfo(CtwSliderDrawInfo& info)
{
    info.tracking = m_tracking;
    info.small = HasFlags(kStyleSmall);
    info.thumbState = m_thumb ? static_cast<int>(m_thumb->GetStateFlags()) : 0;
    info.margin = m_margin;
    info.startInset = m_startInset;
    info.endInset = m_endInset;
    info.valuePosition = ValueToPixel(m_value);
    info.pressPosition = ValueToPixel(m_valueAtPress);
    info.thumbLength = GetThumbLength();
    info.orientation = m_orientation;
    info.minimum = m_minimum;
    info.maximum = m_maximum;
    info.pageStep = m_pageStep;
}

void CtwSlider::LayoutThumb()
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter)
        return;
    CtvRect client;
    GetClientRect(client);
    // Only the inputs of the layout are filled in. FillDrawInfo would also report positions and a
    // thumb length, which depend on the result of this very call.
    CtwSliderDrawInfo info;
    info.small = HasFlags(kStyleSmall);
    info.margin = m_margin;
    info.orientation = m_orientation;
    CtvRect thumb;
    painter->GetSliderThumbRect(thumb, m_startInset, m_endInset, client.left, client.top, client.Width(),
                                client.Height(), info);
    m_thumbSize = CtvSize(thumb.Width(), thumb.Height());
    m_crossOffset = m_orientation == kHorizontal ? thumb.top : thumb.left;
    if (m_thumb && m_thumb->GetSafeHwnd())
        m_thumb->Resize(m_thumbSize, false);
}

void CtwSlider::CommitAndNotify(int code)
{
    CommitValue();
    if (CtwWidget* parent = GetOwnerWindow()) {
        // The parent gets a pointer to this local copy, valid only during the call. The commit
        // comes first, so the parent is told after the value has been handed on.
        double value = m_value;
        parent->OnChildNotify(GetId(), code, 0, 0, &value);
    }
}

// Only kScrollTrack and kScrollSet use the value argument. The start and end of a drag keep the
// present value and force a repaint, since SetValue does not repaint an unchanged one.
void CtwSlider::Scroll(int code, double value)
{
    double target = m_value;
    switch (code) {
    case kScrollToMinimum: target = m_minimum; break;
    case kScrollToMaximum: target = m_maximum; break;
    case kScrollPageBack: target = m_value - m_pageStep; break;
    case kScrollPageForward: target = m_value + m_pageStep; break;
    case kScrollLineBack: target = m_value - m_lineStep; break;
    case kScrollLineForward: target = m_value + m_lineStep; break;
    case kScrollTrack:
    case kScrollSet: target = value; break;
    default: break;
    }
    const double before = m_value;
    SetValue(target, true);
    const bool changed = m_value != before;
    if (code == kScrollTrackStart || code == kScrollTrackEnd)
        RepaintNow();
    // With tracking, each changed step of a drag is committed, so the release, which changes
    // nothing, commits nothing more. Without tracking, start and drag steps are held back and the
    // release commits even though it leaves the value unchanged. Page, line and set codes then
    // commit at once.
    bool commit;
    if (code == kScrollTrackStart || code == kScrollTrack)
        commit = m_tracking && changed;
    else
        commit = !m_tracking || changed;
    if (commit)
        CommitAndNotify(code);
}

CtwSliderButton* CtwSlider::CreateThumb() { return new CtwSliderButton; }

void CtwSlider::OnCreate()
{
    CtwWidget::OnCreate();
    m_thumb = CreateThumb();
    // After a failed creation the thumb is deleted only if the child map holds nothing under its
    // id; a registered thumb stays with the map.
    if (m_thumb && !m_thumb->Create(this, "", CtvRect(0, 0, 0, 0), kThumbId) && !FindMappedItem(kThumbId)) {
        delete m_thumb;
        m_thumb = nullptr;
    }
    LayoutThumb();
    ComputeScale();
    ClampValue();
    PlaceThumb(true);
}

void CtwSlider::OnSize(int width, int height)
{
    CtwWidget::OnSize(width, height);
    LayoutThumb();
    ComputeScale();
    PlaceThumb(true);
}

void CtwSlider::FitToContent()
{
    // Only the size across the track is set; the length stays as it is.
    const int thickness = ClfLookAndFeel::GetMetric(HasFlags(kStyleSmall) ? kSmallThicknessMetric : kThicknessMetric);
    const CtvSize size = GetClientSize();
    if (m_orientation == kHorizontal)
        Resize(size.width, thickness, true);
    else
        Resize(thickness, size.height, true);
}

void CtwSlider::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect client;
    GetClientRect(client);
    CtwSliderDrawInfo info;
    FillDrawInfo(info);
    painter->DrawSliderChannel(draw, client.left, client.top, client.Width(), client.Height(),
                               static_cast<int>(GetStateFlags()), info);
}

void CtwSlider::OnButtonDown(CtvToolEvent& event)
{
    m_trackPressed = true;
    m_pickPosition = AlongTrack(event.GetPoint());
    const double picked = PixelToValue(m_pickPosition);
    RepaintNow();
    // The thumb is a child window over the track, so a press that reaches the slider at or past
    // the value's position is meant for the side beyond the thumb.
    if (picked >= m_value) {
        m_direction = 1;
        Scroll(kScrollPageForward, 0.0);
    } else {
        m_direction = -1;
        Scroll(kScrollPageBack, 0.0);
    }
    if (CtwWidget* parent = GetOwnerWindow())
        parent->OnChildNotify(GetId(), kNotifyPress, 0, 0, nullptr);
}

// The direction stays that of the press, so paging stops at the pointer instead of swinging back
// and forth. With value 50, step 10 and the pointer at 75, the press gives 60, repeats give 70 and
// 80, and then nothing moves.
void CtwSlider::OnRepeat(CtvToolEvent& event)
{
    if (!IsHovered())
        return;
    const double picked = PixelToValue(AlongTrack(event.GetPoint()));
    if (m_direction > 0 && picked >= m_value)
        Scroll(kScrollPageForward, 0.0);
    else if (m_direction < 0 && picked <= m_value)
        Scroll(kScrollPageBack, 0.0);
}

void CtwSlider::OnDrag(CtvToolEvent& event)
{
    // Whole pages, in the direction of the press, until the thumb covers the pointer. Without a
    // page step there is nothing to count pages with.
    if (!IsHovered() || m_pageStep <= 0.0)
        return;
    const double picked = PixelToValue(AlongTrack(event.GetPoint()));
    // The value at the thumb's trailing edge, so that the thumb's length can be compared with the
    // pointer in value units.
    const double farEdge = PixelToValue(ValueToPixel(m_value) + GetThumbLength());
    double move;
    if (m_direction > 0) {
        if (picked < farEdge)
            return;
        move = std::trunc((picked - farEdge) / m_pageStep) * m_pageStep;
    } else {
        if (picked > m_value)
            return;
        move = std::trunc((picked - m_value) / m_pageStep) * m_pageStep;
    }
    // Truncation can stop a page short, so one more is added while the thumb does not reach the
    // pointer. With value 20, far edge 30, step 10 and the pointer at 55, two pages put the thumb
    // at 40 to 50; the third puts it at 50 to 60. Backwards, from value 50 to a pointer at 27, two
    // pages give 30 and the third gives 20.
    if (m_value + move > picked || farEdge + move < picked)
        move += m_direction * m_pageStep;
    Scroll(kScrollSet, m_value + move);
}

void CtwSlider::OnButtonUp(CtvToolEvent& /*event*/)
{
    m_trackPressed = false;
    RepaintNow();
}

void CtwSlider::OnDoubleClick(CtvToolEvent& event)
{
    // Windows reports the second of two quick presses as a double click in place of a button down,
    // so it is treated as a press to page again.
    if (event.GetState() & CtvToolEvent::kLeftButton)
        OnButtonDown(event);
}

void CtwSlider::OnMouseLeave() { RepaintNow(); }

void CtwSlider::OnKeyDown(CtvToolEvent& event)
{
    struct Key {
        int keyCode;
        int scrollCode;
    };
    // Up decrements: on a vertical slider the minimum is at the top.
    static const Key keys[] = {
        {kPageUpKey, kScrollPageBack}, {kPageDownKey, kScrollPageForward}, {kEndKey, kScrollToMaximum},
        {kHomeKey, kScrollToMinimum},  {kLeftKey, kScrollLineBack},        {kUpKey, kScrollLineBack},
        {kRightKey, kScrollLineForward}, {kDownKey, kScrollLineForward},
    };
    for (const Key& key : keys) {
        if (event.MatchesKeyCode(key.keyCode)) {
            Scroll(key.scrollCode, 0.0);
            return;
        }
    }
}

int CtwSlider::OnChildNotify(int id, int code, int x, int y, void* /*extra*/)
{
    const int along = AlongTrack(CtvPoint(x, y));
    switch (code) {
    case kNotifyPress:
        TakeFocus();
        // Set before the scroll call, whose repaint reports the press position to the look and
        // feel.
        m_valueAtPress = m_value;
        m_grabOffset = along;
        Scroll(kScrollTrackStart, m_value);
        break;
    case kNotifyDrag: {
        // The coordinates are relative to the thumb, which itself moves, so its present position
        // is added. At scale 2 and margin 2, a thumb at pixel 102 grabbed at 8 and now dragged to
        // 28 goes to pixel 122, which is the value 60.
        const double v = PixelToValue(ValueToPixel(m_value) - m_grabOffset + along);
        // Once at the bound the pointer is beyond, further moves there do nothing; a move from
        // one bound to beyond the other still takes the thumb across.
        const bool pastMaximum = v >= m_maximum && m_value >= m_maximum;
        const bool pastMinimum = v <= m_minimum && m_value <= m_minimum;
        if (!pastMaximum && !pastMinimum)
            Scroll(kScrollTrack, v);
        break;
    }
    case kNotifyRelease: Scroll(kScrollTrackEnd, m_value); break;
    // For the wheel x carries steps, not a position, and the value stays unchanged.
    case kNotifyWheel: RepaintNow(); break;
    default: break;
    }
    return id;
}

void CtwSlider::UpdateValue()
{
    const CtvDataControl& data = GetValueData();
    double v = 0.0;
    double current = m_value;
    // Undefined data leaves v at 0, so the slider goes to 0 or to the bound nearest it.
    if (!data.IsUndefined()) {
        if (data.HasInt()) {
            v = data.GetInt();
            // An integer source cannot hold the fraction, so a slider at 3.7 is taken to agree
            // with a stored 3 and is not moved. If there is a double as well, it replaces the
            // integer.
            current = std::trunc(current);
        }
        if (data.HasDouble())
            v = data.GetDouble();
    }
    // The range goes in before the value. Otherwise a value of 150 arriving with a new range of 0
    // to 200 would be clamped to an old maximum of 100.
    if (data.HasRange()) {
        if (data.HasInt()) {
            int lower = 0, upper = 0;
            if (data.GetRange(lower, upper))
                SetRange(lower, upper, true);
        } else if (data.HasDouble()) {
            double lower = 0.0, upper = 0.0;
            if (data.GetPoints(lower, upper))
                SetRange(lower, upper, true);
        }
    }
    if (v != current)
        SetValue(v, true);
}

bool CtwSlider::StoreValue()
{
    CtvDataControl& data = GetValueData();
    data.SetInt(static_cast<int>(m_value));
    data.SetDouble(m_value);
    return true;
}
