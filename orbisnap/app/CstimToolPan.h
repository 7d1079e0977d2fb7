// The wizard's tool that moves the picture of a 2D view with the left button: the picture follows
// the mouse.
#pragma once

#include "CstimTool.h"

class CstimToolPan : public CstimTool {
public:
    static constexpr int kCursorId = 135;  // a cursor resource of the program

    CstimToolPan();

    // The left button without modifier keys in a wizard 2D view.
    bool MatchEvent(CtvToolEvent& event) override;
    int GetCursor(CtvToolEvent& /*event*/) override { return kCursorId; }
    void OnDrag(CtvToolEvent& event) override;
};
