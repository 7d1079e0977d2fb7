// The thumb of a slider: a button that reports its press (6, at the press position), drags
// (0, at the current position) and wheel turns (3, the wheel steps as x) to its owner slider.
#pragma once

#include "widgets/CtwButton.h"

class CtwSlider;

class CtwSliderButton : public CtwButton {
public:
    CtwSliderButton();
    ~CtwSliderButton() override;

    // The widget's state, down while pressed and up otherwise.
    unsigned GetStateFlags() override;
    void OnButtonDown(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void OnWheel(CtvToolEvent& event) override;
    void EraseBackground(const CtvRect& rect) override { CtwButton::EraseBackground(rect); }
    void Paint(Ctv2DDraw* draw) override;

    // Set by the press, cleared by the button's release.
    bool IsPressed() const { return IsPressedByMouse(); }

protected:
    CtwSlider* GetSlider() const;
};
