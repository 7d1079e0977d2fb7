// The up/down spin button of a numeric edit field: a press in the upper half steps the value up,
// in the lower half down, at once and then every 80 ms after 200 ms while held; dragged vertically
// it changes the value continuously, in whole steps.
#pragma once

#include <memory>

#include "framework/CtvBitmapInfo.h"
#include "widgets/CtwButton.h"

class CtwEditButtonOwner;

class CtwEditButton : public CtwButton {
public:
    static constexpr int kArrowStrip = 818;  // 8-pixel cells: up normal, disabled, hot; then down
    static constexpr int kDragCursor = 817;
    static constexpr int kSpinButtonKind = 7;
    // Which half the pointer is over.
    static constexpr int kHoverNone = 0;
    static constexpr int kHoverLower = 1;
    static constexpr int kHoverUpper = 2;
    static constexpr int kHoverBoth = 3;  // while dragging

    CtwEditButton();
    ~CtwEditButton() override;

    unsigned GetStateFlags() override;
    int GetButtonKind() override { return kSpinButtonKind; }
    int GetCursor(CtvToolEvent& event) override;
    void OnButtonDown(CtvToolEvent& event) override;
    void OnRepeat(CtvToolEvent& event) override;
    void OnButtonUp(CtvToolEvent& event) override;
    void OnDoubleClick(CtvToolEvent& event) override;
    void OnDrag(CtvToolEvent& event) override;
    void OnMouseEnter(const CtvPoint& point) override;
    void OnMouseHover(const CtvPoint& point) override;
    void OnMouseLeave() override;
    void OnCreate() override;
    void Paint(Ctv2DDraw* draw) override;

    bool IsDragging() const { return m_dragging; }
    int GetHoverHalf() const { return m_hoverHalf; }
    double GetStep() const { return m_step; }

private:
    CtwEditButtonOwner* GetSpinOwner() const;
    int HalfAt(const CtvPoint& point) const;
    void Commit();

    bool m_dragging = false;
    double m_step = 0.0;
    double m_accumulated = 0.0;
    int m_hoverHalf = kHoverNone;
    // Up normal, disabled, highlighted, then down normal, disabled, highlighted.
    std::unique_ptr<CtvBitmapInfo> m_arrows[6];
};
