// A multi-choice button whose choices are four bitmaps each: normal, disabled, hot and checked.
#pragma once

#include "widgets/CtwBitmapButton.h"
#include "widgets/CtwMultiChoiceButtonT.h"

class CtwMultiChoiceBitmapButton : public CtwMultiChoiceButtonT<CtwBitmapButton> {
public:
    void AddChoice(int key, int command, const CtvBitmapInfo& normal, const CtvBitmapInfo& disabled,
                   const CtvBitmapInfo& hot, const CtvBitmapInfo& checked, int messageId);

    CtwWidget* CreateChoiceButton(CtwToolBarCtrl* bar, CtwCommandBaseButton* choice, int id) override;
    void ShowChoice(CtwCommandBaseButton* choice) override;
};
