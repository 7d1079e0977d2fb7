// The drop-down arrow of a combo box: pressed, it shows itself down until the pointer leaves, and
// repeats its press while held over it.
#pragma once

#include "widgets/CtwButton.h"

class CtwComboBoxButton : public CtwButton {
public:
    CtwComboBoxButton();

    // The widget's state, down while dropped.
    unsigned GetStateFlags() override;
    void OnButtonDown(CtvToolEvent& event) override;
    void OnRepeat(CtvToolEvent& event) override;
    void OnMouseLeave() override;
    void Paint(Ctv2DDraw* draw) override;
};
