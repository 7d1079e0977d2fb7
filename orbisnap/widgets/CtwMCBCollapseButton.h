// The thin bitmap button that an expanded multi-choice button leaves in its tool bar: a click
// hides it and folds the choices back into the multi-choice button.
#pragma once

#include "core/CtvSize.h"
#include "widgets/CtwBitmapButton.h"

class CtwMultiChoiceButtonData;

class CtwMCBCollapseButton : public CtwBitmapButton {
public:
    static constexpr int kHorizontalStrip = 10035;  // 8-pixel cells: normal, disabled, hot
    static constexpr int kHorizontalMask = 10045;
    static constexpr int kVerticalStrip = 10034;
    static constexpr int kVerticalMask = 10046;
    static constexpr int kCellWidth = 8;

    void SetTarget(CtwMultiChoiceButtonData* target) { m_target = target; }
    CtwMultiChoiceButtonData* GetTarget() const { return m_target; }
    void SetLength(int length) { m_length = length; }
    int GetThickness() const { return m_thickness; }
    // 0: lying (length x thickness), 1: standing (thickness x length); the pictures follow. The
    // size is answered, not applied; any other orientation changes nothing and answers the
    // current size.
    CtvSize SetOrientation(int orientation);

    bool IsCollapseButton(int orientation, CtvSize& size) override;
    void OnCreate() override;
    // The click, then the button hides, leaves the layout and folds the choices back.
    void OnClick() override;

private:
    int m_thickness = 12;
    int m_length = 0;
    CtwMultiChoiceButtonData* m_target = nullptr;  // not owned
};
