/*
 * Turns presses, holding and vertical drags on a two-arrow button into value changes of the field
 * that owns it. The button keeps no value itself: it reads and sets it through CtwEditButtonOwner
 * and commits after each change. A press records the starting value and the signed step; OnRepeat
 * goes on with that step until a drag takes over, and OnDrag gathers movement in m_accumulated and
 * rounds it to whole steps. m_hoverHalf, a set of bits, tells Paint which arrows are hot.
 */
#include "CtwEditButton.h"

#include <cmath>

#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvBitmap.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwEditButtonOwner.h"

namespace {

constexpr int kSpinRepeatInterval = 80;  // milliseconds
constexpr int kDragThreshold = 2;  // pixels of vertical movement before a press becomes a drag
constexpr int kArrowCellWidth = 8;
// Indexed by the Arrow values, so the two orders must match: kDownHot is 5 and takes cell 6. Cell
// 3 of the strip is not used.
const int kArrowCells[6] = {0, 1, 2, 4, 5, 6};
constexpr unsigned kPressStateBits = 0x1C01;  // focused, up, down, default: the spin button's own
enum Arrow { kUpNormal, kUpDisabled, kUpHot, kDownNormal, kDownDisabled, kDownHot };

}  // namespace

CtwEditButton::CtwEditButton()
{
    // The field keeps the focus while its button is pressed; losing it would commit the text and
    // hide the caret.
    SetFocusable(false);
    SetAutoRepeat(true);
    SetRepeatInterval(kSpinRepeatInterval);
}

CtwEditButton::~CtwEditButton() = default;

// Null when the owner window is not a spin owner; callers test for that before use.
CtwEditButtonOwner* CtwEditButton::GetSpinOwner() const { return dynamic_cast<CtwEditButtonOwner*>(GetOwnerWindow()); }

int CtwEditButton::HalfAt(const CtvPoint& point) const
{
    CtvRect r;
    GetClientRect(r);
    if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
        return kHoverNone;
    // The middle row belongs to the upper half: at a height of 18, y 9 is upper and y 10 lower.
    // OnButtonDown divides the button the same way.
    return point.y > r.Height() / 2 ? kHoverLower : kHoverUpper;
}

void CtwEditButton::Commit()
{
    if (CtwEditButtonOwner* owner = GetSpinOwner())
        owner->CommitSpinValue();
}

unsigned CtwEditButton::GetStateFlags()
{
    // The base class's focus, default and up or down bits are replaced, so the look follows only
    // whether the button is held by mouse or key.
    unsigned state = CtwButton::GetStateFlags() & ~kPressStateBits;
    state |= (IsPressedByMouse() || IsPressedByKey()) ? ClfStateDown : ClfStateUp;
    if (CtwWidget* owner = GetOwnerWindow(); owner && owner->HasFlags(kStyleSmall))
        state |= ClfStateSmall;
    return state;
}

int CtwEditButton::GetCursor(CtvToolEvent& /*event*/) { return m_dragging ? kDragCursor : -1; }

void CtwEditButton::OnButtonDown(CtvToolEvent& event)
{
    CtwButton::OnButtonDown(event);
    m_dragging = false;
    CtwEditButtonOwner* owner = GetSpinOwner();
    if (!owner)
        return;
    // Holds the value from before the first step, and a drag counts from there.
    m_accumulated = owner->GetSpinValue();
    CtvRect r;
    GetClientRect(r);
    m_step = owner->GetSpinStep();
    if (event.GetPoint().y > r.Height() / 2)
        m_step = -m_step;
    owner->SetSpinValue(m_accumulated + m_step);
    Commit();
}

void CtwEditButton::OnRepeat(CtvToolEvent& event)
{
    CtwButton::OnRepeat(event);
    // Held, it keeps stepping also while the pointer is outside.
    CtwEditButtonOwner* owner = GetSpinOwner();
    if (m_dragging || !owner)
        return;
    // Starts from the owner's present value, so a limit or rounding applied by the owner carries
    // into the next step.
    owner->SetSpinValue(owner->GetSpinValue() + m_step);
    Commit();
}

void CtwEditButton::OnDrag(CtvToolEvent& event)
{
    CtwButton::OnDrag(event);
    CtwEditButtonOwner* owner = GetSpinOwner();
    const CtvPoint& now = event.GetPoint();
    if (!owner || std::abs(now.y - event.GetStartPoint().y) < kDragThreshold)
        return;
    m_dragging = true;
    m_hoverHalf = kHoverBoth;
    const double step = owner->GetSpinStep();
    // Whole steps need a step to count them in.
    if (step == 0.0)
        return;
    const int previousY = now.y - event.GetDelta().y;
    // Upward movement is positive. With step 2 and drag factor 0.5, a press on the upper half at
    // 10 sets 12; a drag of 3 pixels up in one event brings the sum to 13, and (13 - 12) / 2
    // rounds to one step, giving 14. The unrounded sum is kept, so slow drags add up.
    m_accumulated += (previousY - now.y) * owner->GetDragFactor() * step;
    const double value = owner->GetSpinValue();
    const double steps = std::round((m_accumulated - value) / step);  // half away from zero
    owner->SetSpinValue(value + step * steps);
    Commit();
    // Without this the sum would run on past the range, and dragging back would do nothing until
    // the excess was used up.
    if (owner->ChecksRange())
        m_accumulated = owner->ClampSpinValue(m_accumulated);
}

void CtwEditButton::OnButtonUp(CtvToolEvent& event)
{
    m_dragging = false;
    m_hoverHalf = HalfAt(event.GetPoint());
    CtwEditButtonOwner* owner = GetSpinOwner();
    if (owner && owner->FocusesAfterSpin())
        if (CtwWidget* field = GetOwnerWindow())
            field->TakeFocus();
    CtwButton::OnButtonUp(event);
}

void CtwEditButton::OnDoubleClick(CtvToolEvent& event)
{
    // The second press of a quick pair arrives as a double click, and it should step like any
    // other.
    if (event.GetState() & CtvToolEvent::kLeftButton)
        OnButtonDown(event);
}

void CtwEditButton::OnMouseEnter(const CtvPoint& point)
{
    if (!m_dragging)
        m_hoverHalf = HalfAt(point);
}

void CtwEditButton::OnMouseHover(const CtvPoint& point)
{
    if (m_dragging)
        return;
    m_hoverHalf = HalfAt(point);
    InvalidateAll();
}

void CtwEditButton::OnMouseLeave() { m_hoverHalf = kHoverNone; }

void CtwEditButton::OnCreate()
{
    CtwButton::OnCreate();
    const CtvColor magenta(255, 0, 255);
    for (int i = 0; i < 6; ++i)
        m_arrows[i] = std::make_unique<CtvBitmapInfo>(kArrowStrip, magenta, kArrowCellWidth, kArrowCells[i]);
}

void CtwEditButton::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    const unsigned state = GetStateFlags();
    painter->DrawButton(draw, r, CtvString(), static_cast<int>(state), kSpinButtonKind, nullptr, GetButtonLayout(),
                        GetMargin(), IsFlat());
    CtvPoint upper, lower;
    painter->GetSpinArrowPoints(r, upper, lower, 0);
    int up = kUpDisabled, down = kDownDisabled;
    // A disabled button keeps the disabled arrows whatever the pointer does. A drag sets both
    // hover bits, so both arrows are hot then.
    if (state & ClfStateEnabled) {
        up = (m_hoverHalf & kHoverUpper) ? kUpHot : kUpNormal;
        down = (m_hoverHalf & kHoverLower) ? kDownHot : kDownNormal;
    }
    for (const auto& [arrow, at] : {std::pair{up, upper}, std::pair{down, lower}}) {
        if (!m_arrows[arrow])
            continue;
        if (CtvBitmap* bitmap = painter->GetCachedBitmap(*m_arrows[arrow])) {
            draw->MoveTo(at);
            draw->DrawBitmapDescribed(*bitmap, *m_arrows[arrow], 0, 0);
        }
    }
}
