// The wizard's tool that turns the cylinder preview with the left button: one pixel of movement
// turns the view by the angle one pixel covers, and a quick throw leaves it spinning.
#pragma once

#include "CstimTool.h"

class CstimToolPanCylinder : public CstimTool {
public:
    static constexpr int kCursorId = 135;  // a cursor resource of the program
    // The speed of the last drag step, in degrees a step, times this is the spin at the release in
    // degrees a second; a slower release leaves the view still.
    static constexpr float kThrowFactor = 10;
    static constexpr float kSlowestSpin = 1;

    CstimToolPanCylinder();

    // The left button without modifier keys in a cylinder view.
    bool MatchEvent(CtvToolEvent& event) override;
    int GetCursor(CtvToolEvent& /*event*/) override { return kCursorId; }
    void OnButtonDown(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;

private:
    float m_speed = 0;  // degrees: the pan change of the last drag step
};
