// The rubber band: a rectangle dragged out with Shift+Alt and the left button.
#pragma once

#include "CtvTool.h"
#include "core/CtvRect.h"

// The band is drawn as an exclusive-or outline, so that drawing the previous rectangle again
// erases it: the view repaints only the band while it is dragged, and its whole content once after
// the release. Rectangles are in content coordinates, from the press to the pointer, not
// normalised (a band dragged backwards has right < left or bottom < top).
class CtvToolRectTracker : public CtvTool {
public:
    static constexpr int kCursorId = 10018;  // a cursor resource of the program

    CtvToolRectTracker();

    // The left button with Shift and Alt, without Ctrl and state bit 8.
    bool MatchEvent(CtvToolEvent& event) override;
    int GetCursor(CtvToolEvent& event) override;
    void OnButtonDown(CtvToolEvent& event) override;  // the first drag step
    // Tells the view the final rectangle and repaints it without the band.
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void Draw(Ctv2DDraw* draw) override;
    void DrawGL(CtvPane* view) override;

    const CtvRect& GetRect() const { return m_rect; }
    const CtvRect& GetViewport() const { return m_viewport; }
    void SetExclusiveOr(bool on) { m_exclusiveOr = on; }
    bool IsExclusiveOr() const { return m_exclusiveOr; }

private:
    CtvRect m_rect;
    CtvRect m_previous;  // the band on the screen, in exclusive-or mode
    CtvRect m_viewport;  // the view's client rectangle
    bool m_exclusiveOr = true;
};
