/*
 * Carries a shot between the strip and the slots by way of the kernel's selection. The press sets
 * or clears the selection, a drag from a filled slot selects that slot's shot, and the release
 * reads the first selected shot and places it by the view under the pointer. The event's own view
 * is the source, the view at the point is the target, and m_dragging separates a drag from a
 * click.
 */
#include "CstimToolSelect.h"

#include "CstimApp.h"
#include "mosaic/CstkKernel.h"
#include "CstimImageSlot.h"
#include "core/CtvDequeIterator.h"
#include "core/CtvShot.h"
#include "core/CtvView.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtvImageStripView.h"

namespace {

constexpr int kShotType = CtvImageStripView::kShotElementType;

}  // namespace

CstimToolSelect::CstimToolSelect() : CtvImageStripToolSelect(true, true) {}

CtvKernel* CstimToolSelect::GetKernel() { return CstimApp::GetDocumentKernel(); }

CstimImageSlot* CstimToolSelect::SlotOf(CtvToolEvent& event) { return dynamic_cast<CstimImageSlot*>(event.GetView()); }

bool CstimToolSelect::MatchEvent(CtvToolEvent& event) { return IsStripEvent(event) || SlotOf(event) != nullptr; }

bool CstimToolSelect::HitsStripThumbnail(CtvToolEvent& event)
{
    auto* strip = dynamic_cast<CtvImageStripView*>(event.GetViewAtPoint());
    if (!strip || !event.GetView())
        return false;
    // The point is relative to the event's view, so it goes through screen coordinates to reach
    // those of the strip.
    CtvPoint point = event.GetPoint();
    event.GetView()->ClientToScreen(point);
    strip->ScreenToClient(point);
    return strip->HitTest(point) != 0;
}

int CstimToolSelect::GetCursor(CtvToolEvent& event)
{
    if (!m_dragging)
        return -1;
    if (dynamic_cast<CstimImageSlot*>(event.GetViewAtPoint()))
        return kDropCursorId;
    if (!HitsStripThumbnail(event))
        return kNoDropCursorId;
    // Over a thumbnail a slot's shot goes back to the strip; a thumbnail goes nowhere.
    return SlotOf(event) ? kDropCursorId : kNoDropCursorId;
}

void CstimToolSelect::OnButtonDown(CtvToolEvent& event)
{
    m_dragging = false;
    CtvKernel* kernel = GetKernel();
    if (CtvImageStripView* strip = GetStripView(event)) {
        if (strip->HitTest(event.GetPoint()) != 0) {
            // Set before the base handles the press, so that Ctrl already counts for this click.
            SetExtendSelection((event.GetState() & CtvToolEvent::kCtrl) != 0);
            CtvImageStripToolSelect::OnButtonDown(event);
        } else if (kernel) {
            kernel->ClearSelection(kShotType);
        }
    } else if (SlotOf(event) && kernel) {
        // Empties the selection so that the first selected shot at the release is the one OnDrag
        // takes from this slot. A drag from an empty slot then finds nothing selected and changes
        // no slot.
        kernel->ClearSelection(kShotType);
    }
}

void CstimToolSelect::OnDrag(CtvToolEvent& event)
{
    if (IsStripEvent(event))
        CtvImageStripToolSelect::OnDrag(event);
    CstimImageSlot* slot = SlotOf(event);
    CtvKernel* kernel = GetKernel();
    // Runs at each drag step, so a shot already selected is not selected again.
    if (slot && slot->GetShot() && kernel && !kernel->IsElementSelected(slot->GetShotId()))
        kernel->SelectElement(slot->GetShotId());
    m_dragging = true;
}

void CstimToolSelect::OnButtonUp(CtvToolEvent& event)
{
    // The strip's own release first: a band ends, moved thumbnails stay where they were dropped.
    if (IsStripEvent(event))
        CtvImageStripToolSelect::OnButtonUp(event);
    if (!m_dragging)
        return;
    m_dragging = false;
    auto* target = dynamic_cast<CstimImageSlot*>(event.GetViewAtPoint());
    if (!target && !HitsStripThumbnail(event))
        return;
    CtvKernel* kernel = GetKernel();
    if (!kernel)
        return;
    CtvDequeIterator<int> selection = kernel->GetSelection(kShotType);
    if (selection.IsAtEnd())
        return;
    const int first = selection.Get();
    // The source is emptied before the target is filled: a shot dropped on its own slot is cleared
    // and set again, where the reverse order would lose it. Over a strip thumbnail there is no
    // target, and emptying the slot is the whole move.
    if (CstimImageSlot* source = SlotOf(event))
        source->ClearSlot();
    if (target)
        target->SetShot(first);
}
