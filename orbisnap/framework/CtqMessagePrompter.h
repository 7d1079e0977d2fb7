// Message boxes of the class library, with the framework's icons, buttons and results.
#pragma once

#include "CtvMessagePrompter.h"

class CtqMessagePrompter : public CtvMessagePrompter {
public:
    // Beeps, then shows the application's message box; unknown icons show none and unknown
    // button sets OK alone.
    int Prompt(const CtvString& text, int icon, int buttons, int defaultButton, int helpId) override;
};
