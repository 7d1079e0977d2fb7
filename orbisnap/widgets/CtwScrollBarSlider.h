// The thumb track of a scroll bar: a slider without end margins whose thumb length shows the
// visible share (the page step) of the range, and whose every scroll goes to its bar.
#pragma once

#include "widgets/CtwSlider.h"

class CtwScrollBar;

class CtwScrollBarSlider : public CtwSlider {
public:
    CtwScrollBarSlider();

    // Hands the code to the owner bar; a track outside a bar drops it.
    void Scroll(int code, double value) override;
    // Stores the page step, then sizes and places the thumb again.
    void SetPageStep(double step, bool redraw) override;
    // Thumb length = track length × page / (range + page), at least 8 pixels; none when the track
    // is shorter than that.
    void LayoutThumb() override;
    CtwSliderButton* CreateThumb() override;
    // Ignored when minimum > maximum.
    virtual void SetRange(double minimum, double maximum, bool redraw);

    // A thumb press also goes to the bar.
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    void OnAfterInit() override;
    void PrepareDraw() override {}
    void EraseBackground(const CtvRect& /*rect*/) override {}
    // The track on both sides of the thumb.
    void Paint(Ctv2DDraw* draw) override;

private:
    CtwScrollBar* GetBar() const;
    void Refit(bool redraw);
};
