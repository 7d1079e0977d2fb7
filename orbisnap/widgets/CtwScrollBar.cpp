/*
 * Joins a track and two arrows into one control. The track holds the position, range and steps, so
 * until OnCreate has made it the getters for these answer 0 and the values set are dropped. Arrow
 * presses reach OnChildNotify and become line steps in Scroll, which works out a target, hands it
 * to the track, and commits and tells the owner only if the position moved. LayoutParts places the
 * three parts in rectangles supplied by the look and feel.
 */
#include "CtwScrollBar.h"

#include "framework/ClfLookAndFeel.h"
#include "widgets/CtwScrollBarButton.h"
#include "widgets/CtwScrollBarSlider.h"

namespace {

constexpr int kBarThickness = 0;  // the system's scroll-bar thickness
constexpr int kSmallBarThickness = 1;  // 13 pixels

// The arrow kinds: bit 0 for a vertical bar, bit 1 for the forward arrow.
constexpr int kVerticalArrow = 1;
constexpr int kForwardArrow = 2;

// Creates a part as a child of the bar; a part that could not be registered is not kept.
template <class Part>
Part* CreatePart(CtwScrollBar* bar, Part* part, int id)
{
    if (!part)
        return nullptr;
    part->Create(bar, "", CtvRect(0, 0, 0, 0), id);
    // Whether Create worked is read from the child map. Deleting an unregistered part and
    // returning null leaves a null member, which the other methods check for.
    if (bar->FindMappedItem(id) != part) {
        delete part;
        return nullptr;
    }
    return part;
}

}  // namespace

CtwScrollBar::CtwScrollBar() { SetFocusable(false); }

CtwScrollBar::~CtwScrollBar() = default;

void CtwScrollBar::SetOrientation(int orientation, bool redraw)
{
    m_orientation = orientation;
    const bool vertical = orientation != kHorizontal;
    // Uses the m_orientation stored just above. Before the bar has a window it does nothing, and
    // OnCreate calls SetOrientation again once the parts are there.
    LayoutParts(false);
    if (m_track)
        m_track->SetOrientation(vertical ? kVertical : kHorizontal, false);
    if (m_forward)
        m_forward->SetButtonLayout((vertical ? kVerticalArrow : 0) + kForwardArrow);
    if (m_back)
        m_back->SetButtonLayout(vertical ? kVerticalArrow : 0);
    if (redraw && m_hWnd)
        Redraw(nullptr);
}

void CtwScrollBar::SetPosition(double value, bool redraw)
{
    if (m_track)
        m_track->SetValue(value, redraw);
}

double CtwScrollBar::GetBarPosition() const { return m_track ? m_track->GetValue() : 0.0; }

void CtwScrollBar::SetRange(double minimum, double maximum, bool redraw)
{
    // An empty range such as 0 to 0 disables the bar but still reaches the track; a reversed one
    // disables the bar and leaves the track's old range in place.
    SetEnabled(minimum < maximum);
    if (m_track)
        m_track->SetRange(minimum, maximum, false);
    if (redraw && m_hWnd)
        Redraw(nullptr);
}

double CtwScrollBar::GetMinimum() const { return m_track ? m_track->GetMinimum() : 0.0; }

double CtwScrollBar::GetMaximum() const { return m_track ? m_track->GetMaximum() : 0.0; }

void CtwScrollBar::SetLineStep(double step)
{
    if (m_track)
        m_track->SetLineStep(step);
}

double CtwScrollBar::GetLineStep() const { return m_track ? m_track->GetLineStep() : 0.0; }

void CtwScrollBar::SetPageSize(double page, bool redraw)
{
    if (m_track)
        m_track->SetPageStep(page, redraw);
}

double CtwScrollBar::GetPageSize() const { return m_track ? m_track->GetPageStep() : 0.0; }

void CtwScrollBar::Scroll(int code, double value)
{
    if (!m_track)
        return;
    const double before = GetBarPosition();
    // A code without a case of its own keeps the old position, so it ends at the comparison below
    // without a report.
    double target = before;
    switch (code) {
    case kScrollToMinimum: target = GetMinimum(); break;
    case kScrollToMaximum: target = GetMaximum(); break;
    case kScrollPageBack: target = before - GetPageSize(); break;
    case kScrollPageForward: target = before + GetPageSize(); break;
    case kScrollLineBack: target = before - GetLineStep(); break;
    case kScrollLineForward: target = before + GetLineStep(); break;
    case kScrollTrack:
    case kScrollSet: target = value; break;
    default: break;
    }
    // The track may clamp the target: at 95 with page 20 and maximum 100, 115 becomes 100 and is
    // reported; the next page forward stays at 100 and is not.
    SetPosition(target, true);
    if (code == kScrollTrackStart || code == kScrollTrackEnd)
        Redraw(nullptr);
    // The track always tracks: every change is reported as it happens, and nothing else is.
    if (GetBarPosition() == before)
        return;
    m_track->CommitValue();
    // The owner gets a pointer to this local, valid only during the call.
    double position = GetBarPosition();
    if (CtwWidget* owner = GetOwnerWindow())
        owner->OnChildNotify(GetId(), code, 0, 0, &position);
}

CtwScrollBarSlider* CtwScrollBar::CreateThumbTrack() { return new CtwScrollBarSlider; }

CtwScrollBarButton* CtwScrollBar::CreateArrow() { return new CtwScrollBarButton; }

void CtwScrollBar::FitToContent()
{
    const int thickness = ClfLookAndFeel::GetMetric(HasFlags(kStyleSmall) ? kSmallBarThickness : kBarThickness);
    const CtvSize size = GetClientSize();
    if (m_orientation == kHorizontal)
        Resize(size.width, thickness, true);
    else
        Resize(thickness, size.height, true);
    LayoutParts(true);
}

unsigned CtwScrollBar::GetStateFlags()
{
    // The arrows' pressed states are read from them on each call, not stored in the bar.
    unsigned state = CtwWidget::GetStateFlags();
    if (m_forward && (m_forward->GetStateFlags() & ClfStateDown))
        state |= ClfStateArrow1Down;
    if (m_back && (m_back->GetStateFlags() & ClfStateDown))
        state |= ClfStateArrow2Down;
    return state;
}

int CtwScrollBar::OnChildNotify(int id, int code, int /*x*/, int /*y*/, void* /*extra*/)
{
    // A thumb press arrives with the track's id: it scrolls nothing and only hands the focus to
    // the bar's owner.
    if (code == kNotifyPress) {
        if (id == kForwardArrowId)
            Scroll(kScrollLineForward, 0.0);
        else if (id == kBackArrowId)
            Scroll(kScrollLineBack, 0.0);
        if (CtwWidget* owner = GetOwnerWindow())
            owner->TakeFocus();
    } else if (code == kNotifyRelease) {
        if (m_hWnd)
            Redraw(nullptr);
    }
    return id;
}

void CtwScrollBar::OnCreate()
{
    CtwWidget::OnCreate();
    SetDoubleBuffered(false);
    m_track = CreatePart(this, CreateThumbTrack(), kTrackId);
    m_forward = CreatePart(this, CreateArrow(), kForwardArrowId);
    m_back = CreatePart(this, CreateArrow(), kBackArrowId);
    // Applies an orientation chosen before creation to the new parts and lays them out.
    SetOrientation(m_orientation, true);
}

void CtwScrollBar::OnSize(int width, int height)
{
    CtwWidget::OnSize(width, height);
    LayoutParts(false);
}

void CtwScrollBar::LayoutParts(bool redraw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !m_hWnd)
        return;
    CtvRect client;
    GetClientRect(client);
    CtvRect back, forward, track;
    painter->SplitScrollBar(back, forward, track, client, m_orientation, HasFlags(kStyleSmall));
    // The parts repaint themselves at their new places: the bar draws nothing under them.
    if (m_back)
        m_back->SetWindowRect(back, true);
    if (m_forward)
        m_forward->SetWindowRect(forward, true);
    if (m_track)
        m_track->SetWindowRect(track, true);
    if (redraw)
        Redraw(nullptr);
}
