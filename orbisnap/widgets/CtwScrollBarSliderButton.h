// The thumb of a scroll bar's track.
#pragma once

#include "widgets/CtwSliderButton.h"

class CtwScrollBarSliderButton : public CtwSliderButton {
public:
    CtwScrollBarSliderButton() = default;

    // A light 3D colour behind the thumb, erased only while it is disabled.
    void PrepareDraw() override;
    void EraseBackground(const CtvRect& rect) override;
    void Paint(Ctv2DDraw* draw) override;
};
