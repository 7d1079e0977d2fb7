/*
 * Holds a value, a range and an orientation, and passes them to the look and feel to draw the bar.
 * UpdateValue takes the range and the value from the bound data and goes through SetRange and
 * SetPosition. Only a changed position repaints here, so code that changes just the range must
 * redraw.
 */
#include "CtwProgressCtrl.h"

#include <cmath>

#include "core/CtvDataControl.h"
#include "framework/ClfLookAndFeel.h"

namespace {
constexpr int kProgressThicknessMetric = 45;  // 20 pixels
constexpr int kSmallProgressThicknessMetric = 46;  // 18 pixels
}  // namespace

CtwProgressCtrl::CtwProgressCtrl() { SetFocusable(false); }

CtwProgressCtrl::~CtwProgressCtrl() = default;

void CtwProgressCtrl::SetPosition(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    Redraw(nullptr);
}

void CtwProgressCtrl::SetRange(double minimum, double maximum)
{
    // Stored as given: neither their order nor the current value is checked.
    m_minimum = minimum;
    m_maximum = maximum;
}

void CtwProgressCtrl::FitToContent()
{
    const int thickness = ClfLookAndFeel::GetMetric(HasFlags(kStyleSmall) ? kSmallProgressThicknessMetric : kProgressThicknessMetric);
    const CtvSize size = GetClientSize();
    if (m_orientation == kHorizontal)
        Resize(size.width, thickness, true);
    else
        Resize(thickness, size.height, true);
}

void CtwProgressCtrl::Paint(Ctv2DDraw* draw)
{
    ClfLookAndFeel* painter = ClfLookAndFeel::Current();
    if (!painter || !draw)
        return;
    CtvRect r;
    GetClientRect(r);
    painter->DrawProgress(draw, r, static_cast<int>(GetStateFlags()), m_value, m_minimum, m_maximum, m_orientation,
                          0);
}

void CtwProgressCtrl::UpdateValue()
{
    const CtvDataControl& data = GetValueData();
    double value = 0.0;
    double current = m_value;
    if (!data.IsUndefined()) {
        if (data.HasInt()) {
            value = data.GetInt();
            // The fraction is dropped for the comparison only: at 41.7 an int 41 leaves the bar at
            // 41.7, while 42 moves it to 42.
            current = std::trunc(current);
        }
        if (data.HasDouble())
            value = data.GetDouble();
    }
    // The range is stored first, so a repaint from SetPosition already uses the new limits.
    if (data.HasRange()) {
        if (data.HasInt()) {
            int lower = 0, upper = 0;
            if (data.GetRange(lower, upper))
                SetRange(lower, upper);
        } else if (data.HasDouble()) {
            double lower = 0.0, upper = 0.0;
            if (data.GetPoints(lower, upper))
                SetRange(lower, upper);
        }
    }
    if (value != current)
        SetPosition(value);
}
