// A scroll bar drawn by the widget set: a thumb track between two arrow buttons.
#pragma once

#include "widgets/CtwWidget.h"

class CtwScrollBarButton;
class CtwScrollBarSlider;

// The track keeps the values (positions, range, steps as doubles); the page step is also the
// visible share that sizes the thumb. Scroll codes are CtwWidget's (15 to 24); the bar reports
// every change of its position to its parent widget with the code that made it and a pointer to
// the new position (a double). None of its parts takes the keyboard focus.
class CtwScrollBar : public CtwWidget {
public:
    static constexpr int kTrackId = 1;
    static constexpr int kForwardArrowId = 2;  // right or down
    static constexpr int kBackArrowId = 3;  // left or up

    CtwScrollBar();
    ~CtwScrollBar() override;

    // 1 horizontal, any other value vertical.
    void SetOrientation(int orientation, bool redraw);
    int GetOrientation() const { return m_orientation; }
    // Rounded and clamped by the track.
    void SetPosition(double value, bool redraw);
    double GetBarPosition() const;  // named apart from the pane's window position
    // Enabled only while min is below max; the track ignores min > max.
    void SetRange(double minimum, double maximum, bool redraw);
    double GetMinimum() const;
    double GetMaximum() const;
    void SetLineStep(double step);
    double GetLineStep() const;
    void SetPageSize(double page, bool redraw);
    double GetPageSize() const;

    // Applies a scroll code (value: for 23 and 24) and notifies the parent when the position changed.
    virtual void Scroll(int code, double value);
    virtual CtwScrollBarSlider* CreateThumbTrack();
    virtual CtwScrollBarButton* CreateArrow();

    CtwScrollBarSlider* GetThumbTrack() const { return m_track; }
    CtwScrollBarButton* GetForwardArrow() const { return m_forward; }
    CtwScrollBarButton* GetBackArrow() const { return m_back; }

    // The bar's thickness: metric 1 for the small style, else metric 0.
    void FitToContent() override;
    unsigned GetStateFlags() override;
    // Arrow presses scroll by a line.
    int OnChildNotify(int id, int code, int x, int y, void* extra) override;
    void OnCreate() override;
    void OnSize(int width, int height) override;
    // The three parts cover the bar.
    void PrepareDraw() override {}
    void EraseBackground(const CtvRect& /*rect*/) override {}
    void Paint(Ctv2DDraw* /*draw*/) override {}

private:
    void LayoutParts(bool redraw);

    CtwScrollBarSlider* m_track = nullptr;  // children, owned through the child map
    CtwScrollBarButton* m_forward = nullptr;
    CtwScrollBarButton* m_back = nullptr;
    int m_orientation = kHorizontal;
};
