// A multi-choice button whose choices are a bitmap and a caption each.
#pragma once

#include "widgets/CtwButton.h"
#include "widgets/CtwMultiChoiceButtonT.h"

class CtwMultiChoiceButton : public CtwMultiChoiceButtonT<CtwButton> {
public:
    CtwMultiChoiceButton();

    // The text is the caller's and must outlive the button.
    void AddChoice(int key, int command, const CtvBitmapInfo& bitmap, const char* text, int messageId);

    CtwWidget* CreateChoiceButton(CtwToolBarCtrl* bar, CtwCommandBaseButton* choice, int id) override;
    void ShowChoice(CtwCommandBaseButton* choice) override;
};
