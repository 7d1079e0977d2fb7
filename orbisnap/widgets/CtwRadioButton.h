// A radio button: its check follows a data value shared by its group. Every button of a group is
// bound to the same data id with a value of its own; the kernel, not the buttons, keeps one of
// them checked.
#pragma once

#include "widgets/CtwButton.h"

class CtwRadioButton : public CtwButton {
public:
    static constexpr int kRadioButtonKind = 8;  // the painter's kind for a radio button

    CtwRadioButton();

    int GetButtonKind() override { return kRadioButtonKind; }
    // Toggles: a checked radio button unchecks itself. Tells the parent widget (notification 9
    // with the new check in x) and commits.
    void OnClick() override;
    // Only the space bar clicks.
    void OnKeyDown(CtvToolEvent& event) override;
    bool UsesReturn() override { return false; }
    // The box beside the caption.
    void FitToContent() override;
    void UpdateValue() override;
    // The button's own value as the selection, and whether it is checked as the byte.
    bool StoreValue() override;
};
