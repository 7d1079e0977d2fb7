/*
 * Turns presses, drags and releases on the strip into selection changes, a rubber band or a move
 * of the selected thumbnails. OnButtonDown decides which and leaves the answer in flags that the
 * later handlers read; while a band is active they hand over to the base tracker. During a move
 * the new rectangles live only in m_dragRects, and the strip's thumbnails stay where they are
 * until OnButtonUp passes the rectangles to MoveThumbnail and resets the state.
 */
#include "CtvImageStripToolSelect.h"

#include <cmath>
#include <vector>

#include "core/CtvDatabase.h"
#include "core/CtvDequeIterator.h"
#include "framework/ColorRef.h"
#include "framework/Ctv2DDraw.h"
#include "framework/CtvPen.h"
#include "framework/CtvToolEvent.h"
#include "kernel/CtvKernel.h"
#include "widgets/CtvImageStripView.h"
#include "win/WinSysColor.h"

namespace {

constexpr int kShotType = CtvImageStripView::kShotElementType;
// A move starts when the pointer is further than this from the press, in pixels.
constexpr double kMoveThreshold = 2.5;

}  // namespace

CtvImageStripToolSelect::CtvImageStripToolSelect(bool multipleSelection, bool allowDrag)
    : m_allowDrag(allowDrag), m_multipleSelection(multipleSelection)
{
}

bool CtvImageStripToolSelect::IsStripEvent(CtvToolEvent& event) { return GetStripView(event) != nullptr; }

CtvImageStripView* CtvImageStripToolSelect::GetStripView(CtvToolEvent& event)
{
    return dynamic_cast<CtvImageStripView*>(event.GetView());
}

// Dropping the pending rectangles is enough to undo a move, because nothing has been written to
// the strip before the release.
void CtvImageStripToolSelect::CancelDrag(CtvToolEvent& /*event*/)
{
    m_dragRects.clear();
    m_dragging = false;
}

void CtvImageStripToolSelect::StartBand(CtvToolEvent& event, CtvImageStripView& strip, bool additive)
{
    m_bandActive = true;
    m_dragging = true;
    strip.SetAdditiveBand(additive);
    CtvToolRectTracker::OnButtonDown(event);
}

void CtvImageStripToolSelect::OnButtonDown(CtvToolEvent& event)
{
    // Taken and cleared before any return, so that the flag counts for one press even when that
    // press is ignored.
    const bool extend = m_extendSelection;
    m_extendSelection = false;
    m_dragging = m_selectionChanged = m_bandActive = false;
    CtvImageStripView* strip = GetStripView(event);
    CtvKernel* kernel = GetKernel();
    if (!strip || !kernel)
        return;
    std::vector<int> ids;
    const int hit = strip->HitTest(event.GetPoint(), ids);

    if (hit == 0 && !IsReadOnly()) {
        if (m_multipleSelection) {
            StartBand(event, *strip, extend);
            return;
        }
        if (!extend) {
            kernel->ClearSelection(kShotType);
            m_selectionChanged = true;
            strip->InvalidateAll();
            return;
        }
    }
    // Looks at every thumbnail under the pointer, not just the one in hit, so that a selected
    // picture overlapped by another can still be unselected or dragged.
    for (int id : ids) {
        if (!kernel->IsElementSelected(id))
            continue;
        if (m_multipleSelection && extend && !IsReadOnly()) {
            kernel->Unselect(id);
            m_selectionChanged = true;
            strip->InvalidateAll();
            return;
        }
        if (m_allowDrag)
            return;  // the selection stays, ready to be moved
    }
    // Where moving is not allowed, a press on a thumbnail starts a band too, and the band makes
    // the selection.
    if (!m_allowDrag) {
        StartBand(event, *strip, extend);
        return;
    }
    if (IsReadOnly())
        return;
    if (hit == 0)
        kernel->ClearSelection(kShotType);
    else if (m_multipleSelection && extend)
        kernel->ToggleSelection(hit);
    else
        kernel->SelectElement(hit);
    // Tells OnButtonUp that this press has already settled the selection, so that the release is
    // not taken as a click on a selected thumbnail.
    m_selectionChanged = true;
    strip->InvalidateAll();
}

void CtvImageStripToolSelect::OnDrag(CtvToolEvent& event)
{
    if (m_bandActive) {
        CtvToolRectTracker::OnDrag(event);
        return;
    }
    CtvKernel* kernel = GetKernel();
    if (!m_allowDrag || !kernel)
        return;
    CtvDequeIterator<int> selection = kernel->GetSelection(kShotType);
    if (selection.IsAtEnd() || !kernel->GetDatabase().FindShot(selection.Get()))
        return;
    CtvImageStripView* strip = GetStripView(event);
    // The distance from the press, not from the last event. Each drag rectangle is the stored one
    // shifted by it, so rounding does not build up. A shift of (2, 1) is 2.24 pixels and starts
    // nothing; (2, 2) is 2.83 and does.
    const CtvPoint d = event.GetPoint() - event.GetStartPoint();
    if (!m_dragging) {
        if (strip && std::hypot(d.x, d.y) > kMoveThreshold)
            BeginDrag(event);
        return;  // nothing moves yet
    }
    if (!strip) {
        CancelDrag(event);
        return;
    }
    for (; !selection.IsAtEnd(); selection.Next()) {
        CtvRect rect;
        if (!strip->GetThumbnailRect(selection.Get(), rect))
            continue;
        m_dragRects[selection.Get()] = CtvRect(rect.left + d.x, rect.top + d.y, rect.right + d.x, rect.bottom + d.y);
    }
    strip->Redraw(nullptr);
}

void CtvImageStripToolSelect::OnButtonUp(CtvToolEvent& event)
{
    if (m_bandActive) {
        m_bandActive = false;
        CtvToolRectTracker::OnButtonUp(event);
    } else if (CtvImageStripView* strip = GetStripView(event)) {
        CtvKernel* kernel = GetKernel();
        // Also entered after a plain selecting click; m_dragRects is then empty and the strip is
        // only redrawn.
        if (m_selectionChanged || m_dragging) {
            for (const auto& [id, rect] : m_dragRects)
                strip->MoveThumbnail(id, rect);
            strip->InvalidateAll();
        } else if (kernel) {
            // A click on what was selected already: it becomes the selection on its own.
            const int hit = strip->HitTest(event.GetPoint());
            if (hit == 0)
                kernel->ClearSelection(kShotType);
            else if (!(event.GetState() & CtvToolEvent::kCtrl))
                kernel->SelectElement(hit);
        }
    }
    m_dragRects.clear();
    m_selectionChanged = false;
    m_dragging = false;
}

// Draws the outlines of the pending move over the strip, whose thumbnails still show their old
// places.
void CtvImageStripToolSelect::Draw(Ctv2DDraw* draw)
{
    if (m_bandActive) {
        CtvToolRectTracker::Draw(draw);
        return;
    }
    if (!draw)
        return;
    draw->SetPen(CtvPen(1, FromColorRef(::GetSysColor(COLOR_HIGHLIGHT))));
    for (const auto& [id, rect] : m_dragRects)
        draw->DrawRect(rect);
}
