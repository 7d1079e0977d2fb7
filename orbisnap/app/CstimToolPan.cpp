/*
 * Shifts the picture of a 2D view by the pointer movement of each drag event; the button binding
 * and the view's type together decide which events match.
 */
#include "CstimToolPan.h"

#include "CstimImage2DView.h"
#include "framework/CtvToolEvent.h"

CstimToolPan::CstimToolPan() { AddBinding(kLeftButtonBinding, CtvEventDescription(CtvToolEvent::kLeftButton, 0)); }

bool CstimToolPan::MatchEvent(CtvToolEvent& event)
{
    return CstimTool::MatchEvent(event) && dynamic_cast<CstimImage2DView*>(event.GetView()) != nullptr;
}

void CstimToolPan::OnDrag(CtvToolEvent& event)
{
    auto* view = dynamic_cast<CstimImage2DView*>(event.GetView());
    if (!view)
        return;
    view->PanBy(event.GetDelta());
    view->Redraw(nullptr);
}
