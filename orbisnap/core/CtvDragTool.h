// The tool that takes all input while a drag is under way.
#pragma once

#include "framework/CtvTool.h"

// Follows the pointer, shows whether the view under it accepts the drag, and on release drops the
// object there when the view accepts it; the drag ends with the release in every case.
class CtvDragTool : public CtvTool {
public:
    // The drag object's cursor for the drop state.
    int GetCursor(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void OnKeyDown(CtvToolEvent& event) override;  // keys do nothing during a drag

    int GetDropState() const { return m_dropState; }  // 1 over a view that accepts the drag, else 0

private:
    int m_dropState = 1;
};
