/*
 * Turns drag steps into pan and tilt angles of the cylinder view. A press stops the spin, each
 * drag step records its pan change in m_speed, and the release turns the last one into a new spin.
 */
#include "CstimToolPanCylinder.h"

#include <cmath>

#include "CstimCylindricalView.h"
#include "framework/CtvToolEvent.h"

CstimToolPanCylinder::CstimToolPanCylinder()
{
    AddBinding(kLeftButtonBinding, CtvEventDescription(CtvToolEvent::kLeftButton, 0));
}

bool CstimToolPanCylinder::MatchEvent(CtvToolEvent& event)
{
    return CstimTool::MatchEvent(event) && dynamic_cast<CstimCylindricalView*>(event.GetView()) != nullptr;
}

void CstimToolPanCylinder::OnButtonDown(CtvToolEvent& event)
{
    // Without this reset a plain click would spin the view with an earlier drag's speed.
    m_speed = 0;
    if (auto* view = dynamic_cast<CstimCylindricalView*>(event.GetView()))
        view->SetSpin(false, view->GetSpin());
}

void CstimToolPanCylinder::OnDrag(CtvToolEvent& event)
{
    auto* view = dynamic_cast<CstimCylindricalView*>(event.GetView());
    if (!view)
        return;
    CtvRect client;
    view->GetClientRect(client);
    if (client.Height() <= 0)
        return;
    const CtvPoint delta = event.GetDelta();
    // With 60 degrees over 300 pixels, 10 pixels to the right change the pan by -2 degrees.
    const float perPixel = view->GetFov() / static_cast<float>(client.Height());
    m_speed = static_cast<float>(-delta.x) * perPixel;
    view->SetTilt(view->GetTilt() + static_cast<float>(delta.y) * perPixel);
    view->SetPan(view->GetPan() + m_speed);
    view->SetSpin(false, view->GetSpin());
}

void CstimToolPanCylinder::OnButtonUp(CtvToolEvent& event)
{
    // A last step of 0.05 gives 0.5 and no spin; 0.3 gives 3.
    m_speed *= kThrowFactor;
    auto* view = dynamic_cast<CstimCylindricalView*>(event.GetView());
    if (view && std::fabs(m_speed) > kSlowestSpin)
        view->SetSpin(true, m_speed);
}
