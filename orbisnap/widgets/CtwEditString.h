// An edit field for a string value; it has no spin button.
#pragma once

#include "widgets/CtwEdit.h"

class CtwEditString : public CtwEdit {
public:
    CtwWidget* CreateButton() override { return nullptr; }
    // The control's string when it has one, else an empty text.
    void LoadValueText() override;
    void StoreValueText() override;
};
