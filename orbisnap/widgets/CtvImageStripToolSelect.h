// The mouse tool of the image strip: a click selects a thumbnail, a click on empty space clears
// the shot selection, a drag on empty space draws a rubber band that selects what it touches and,
// where allowed, a drag on a selected thumbnail moves every selected thumbnail together.
#pragma once

#include <map>

#include "core/CtvRect.h"
#include "framework/CtvToolRectTracker.h"

class CtvImageStripView;
class CtvKernel;

// The band is the rubber-band tool's, unchanged. A move starts only once the pointer has gone more
// than 2.5 pixels from the press, so that a shaky click does not shift a placed picture; the moved
// rectangles are in scaled strip coordinates and are applied to the strip at the release.
class CtvImageStripToolSelect : public CtvToolRectTracker {
public:
    CtvImageStripToolSelect(bool multipleSelection, bool allowDrag);

    bool GetAllowDrag() const { return m_allowDrag; }
    void SetAllowDrag(bool on) { m_allowDrag = on; }
    bool GetMultipleSelection() const { return m_multipleSelection; }
    void SetMultipleSelection(bool on) { m_multipleSelection = on; }
    // Set by the owner before it passes a press on; the press takes it and clears it.
    void SetExtendSelection(bool on) { m_extendSelection = on; }
    bool IsDragging() const { return m_dragging; }
    const std::map<int, CtvRect>& GetDragRects() const { return m_dragRects; }

    static bool IsStripEvent(CtvToolEvent& event);
    static CtvImageStripView* GetStripView(CtvToolEvent& event);

    void OnButtonDown(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void Draw(Ctv2DDraw* draw) override;

    virtual void BeginDrag(CtvToolEvent& /*event*/) { m_dragging = true; }
    virtual void CancelDrag(CtvToolEvent& event);
    virtual bool IsBandActive() const { return m_bandActive; }
    virtual CtvRect GetTrackRect() const { return GetRect(); }
    virtual CtvKernel* GetKernel() = 0;
    virtual bool IsReadOnly() { return false; }

private:
    void StartBand(CtvToolEvent& event, CtvImageStripView& strip, bool additive);

    std::map<int, CtvRect> m_dragRects;  // shot id -> its moved rectangle
    bool m_allowDrag;
    bool m_multipleSelection;
    bool m_extendSelection = false;
    bool m_dragging = false;
    bool m_selectionChanged = false;
    bool m_bandActive = false;
};
