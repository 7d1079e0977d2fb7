// A real value chosen on a track: a thumb moves between a minimum and a maximum, horizontally or
// vertically. The thumb is a child widget that reports its presses and drags to the slider.
#pragma once

#include "core/CtvSize.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "widgets/CtwWidget.h"

class CtwSliderButton;

// Every change made by the person goes through Scroll with a scroll code (CtwWidget's 15 to 24),
// which also decides whether the value is committed to the kernel: while tracking, every real
// change at once; without tracking, nothing during a thumb drag and the final value on release.
// A click on the track pages towards the pointer, first at once, then after 200 ms every 500 ms
// while the button is held and the pointer stays over the slider.
class CtwSlider : public CtwWidget {
public:
    CtwSlider();
    ~CtwSlider() override;
    bool KeepsKeysFromPreTranslation() const override { return true; }

    // 1 horizontal, any other value vertical.
    void SetOrientation(int orientation, bool redraw);
    int GetOrientation() const { return m_orientation; }
    // Ignored when minimum > maximum; equal ends pin the value.
    void SetRange(double minimum, double maximum, bool redraw);
    void GetRange(double& minimum, double& maximum) const;
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    // Clamped (and rounded with integer values); neither commits nor notifies.
    void SetValue(double value, bool redraw);
    double GetValue() const { return m_value; }
    using CtvWidget::GetValue;  // the binding's value
    void SetLineStep(double step) { m_lineStep = step; }
    double GetLineStep() const { return m_lineStep; }
    virtual void SetPageStep(double step, bool redraw);
    double GetPageStep() const { return m_pageStep; }
    void SetTracking(bool tracking) { m_tracking = tracking; }
    bool GetTracking() const { return m_tracking; }
    void SetIntegerValues(bool on) { m_integerValues = on; }
    bool GetIntegerValues() const { return m_integerValues; }

    // The one path by which input changes the value.
    virtual void Scroll(int code, double value);
    virtual CtwSliderButton* CreateThumb();
    // Sizes the thumb as the look and feel says and keeps its place across the track.
    virtual void LayoutThumb();

    // The thumb's leading edge for a value, in client coordinates along the track, and back.
    int ValueToPixel(double value) const;
    double PixelToValue(int pixel) const;
    void ComputeScale();
    void ClampValue();
    void PlaceThumb(bool redraw);
    // What the look and feel is told when the slider or its thumb is drawn or laid out.
    void FillDrawInfo(CtwSliderDrawInfo& info);

    CtwSliderButton* GetThumb() const { return m_thumb; }
    CtvSize GetThumbSize() const { return m_thumbSize; }
    int GetThumbLength() const { return m_orientation == kHorizontal ? m_thumbSize.width : m_thumbSize.height; }
    double GetValueAtPress() const { return m_valueAtPress; }
    int GetDirection() const { return m_direction; }  // the side of the thumb last pressed: +1 or -1
    bool IsTrackPressed() const { return m_trackPressed; }  // a click on the track is held

    // The track's thickness: metric 43, or 44 for the small style.
    void FitToContent() override;
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    void Paint(Ctv2DDraw* draw) override;

    void OnButtonDown(CtvToolEvent& event) override;
    void OnRepeat(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDoubleClick(CtvToolEvent& event) override;
    void OnMove(CtvToolEvent& /*event*/) override {}
    void OnDrag(CtvToolEvent& event) override;
    void OnWheel(CtvToolEvent& /*event*/) override {}
    void OnKeyDown(CtvToolEvent& event) override;
    void OnKeyRepeat(CtvToolEvent& event) override { OnKeyDown(event); }
    void OnKeyUp(CtvToolEvent& /*event*/) override {}
    void Draw(Ctv2DDraw* draw) override { Paint(draw); }
    void OnMouseLeave() override;

    // The value goes to the kernel as an int (truncated) and a double; ranges come with it.
    void UpdateValue() override;
    bool StoreValue() override;

protected:
    void SetMargin(int margin) { m_margin = margin; }
    int GetMargin() const { return m_margin; }
    void SetThumbSize(const CtvSize& size) { m_thumbSize = size; }
    void SetCrossOffset(int offset) { m_crossOffset = offset; }
    // The value range and the scale without placing the thumb, for the scroll bar's track.
    void StoreRange(double minimum, double maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void StorePageStep(double step) { m_pageStep = step; }
    // The coordinate along the track.
    int AlongTrack(const CtvPoint& point) const { return m_orientation == kHorizontal ? point.x : point.y; }
    void CommitAndNotify(int code);

private:
    void RepaintNow();

    int m_orientation = kHorizontal;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_lineStep = 1.0;
    double m_pageStep = 10.0;
    double m_value = 0.0;
    double m_previousValue = 0.0;
    double m_valueAtPress = 0.0;
    CtwSliderButton* m_thumb = nullptr;  // a child, owned through the child map
    CtvSize m_thumbSize{0, 0};
    int m_crossOffset = 0;
    int m_margin = 2;
    int m_endInset = 0;
    int m_startInset = 0;
    double m_scale = 0.0;  // pixels per value unit
    int m_direction = 1;
    bool m_tracking = true;
    bool m_integerValues = false;
    int m_grabOffset = 0;
    int m_pickPosition = 0;
    bool m_trackPressed = false;
};
