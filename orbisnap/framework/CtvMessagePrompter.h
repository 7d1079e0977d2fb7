// Message boxes, as the framework-neutral code asks for them.
#pragma once

class CtvString;

class CtvMessagePrompter {
public:
    // Icons and button sets of Prompt.
    enum Icon { kIconError = 0, kIconWarning = 1, kIconInformation = 2, kIconQuestion = 3 };
    enum Buttons { kOk = 0, kOkCancel = 1, kYesNo = 2, kYesNoCancel = 3, kRetryCancel = 4, kAbortRetryIgnore = 5 };
    // What Prompt answers: the button chosen, 0 for none of these.
    enum Result { kNone = 0, kResultOk = 1, kResultCancel = 2, kResultYes = 3, kResultNo = 4, kResultAbort = 5, kResultRetry = 6, kResultIgnore = 7 };

    virtual ~CtvMessagePrompter() = default;

    // defaultButton counts from 1; helpId 0 for none.
    virtual int Prompt(const CtvString& text, int icon, int buttons, int defaultButton, int helpId) = 0;
};
