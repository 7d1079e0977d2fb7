/*
 * Turns pointer events during a drag into a drop state and, on release, into a drop. OnDrag stores
 * the answer of the view under the pointer, GetCursor uses it as the cursor index, and OnButtonUp
 * asks the view afresh.
 */
#include "CtvDragTool.h"

#include "CtvDragEvent.h"
#include "CtvDragManager.h"
#include "CtvDragObject.h"
#include "framework/CtvToolEvent.h"
#include "CtvView.h"
#include "OnFailure.h"

int CtvDragTool::GetCursor(CtvToolEvent&)
{
    const CtvDragObject* object = CtvDragManager::GetInstance().GetDragObject();
    return object ? object->GetCursor(m_dropState) : -1;
}

void CtvDragTool::OnDrag(CtvToolEvent& event)
{
    m_dropState = 0;
    if (CtvView* view = event.GetViewAtPoint()) {
        CtvDragEvent drag(&event, CtvDragManager::GetInstance().GetDragObject());
        if (view->CanDrop(&drag))
            m_dropState = 1;
    }
}

void CtvDragTool::OnButtonUp(CtvToolEvent& event)
{
    CtvDragManager& manager = CtvDragManager::GetInstance();
    {
        OnFailure endDrag([&] { manager.EndDrag(); });  // a failed drop still ends the drag
        if (CtvView* view = event.GetViewAtPoint()) {
            CtvDragEvent drag(&event, manager.GetDragObject());
            if (view->CanDrop(&drag))
                view->OnDrop(&drag);
        }
    }
    // Ends the drag only after OnDrop, because the drag event points at the object that this
    // deletes.
    manager.EndDrag();
}

void CtvDragTool::OnKeyDown(CtvToolEvent&) {}
