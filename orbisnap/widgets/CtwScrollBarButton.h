// An arrow button of a scroll bar: held down, it presses again every 50 ms after the first 200 ms
// while the pointer stays over it. Its button layout code is the arrow kind (bit 0 vertical,
// bit 1 forward: 0 left, 1 up, 2 right, 3 down).
#pragma once

#include "widgets/CtwButton.h"

class CtwScrollBarButton : public CtwButton {
public:
    CtwScrollBarButton();

    void OnRepeat(CtvToolEvent& event) override;
    void EraseBackground(const CtvRect& rect) override { CtwButton::EraseBackground(rect); }
    void Paint(Ctv2DDraw* draw) override;
};
