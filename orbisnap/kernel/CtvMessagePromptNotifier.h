// A message to show to the user, or a question to ask, with the answer written back.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"
#include "core/CtvString.h"

// The publisher sets the text, icon, buttons and the answer to assume, publishes, and reads the
// answer after the publish returns: the subscriber that shows the message (through a const
// reference, as every subscriber receives it) writes the button pressed. With no subscriber the
// assumed answer stays.
class CtvMessagePromptNotifier : public CtvNotifier {
public:
    enum Icon { kIconStop = 0, kIconExclamation = 1, kIconInformation = 2, kIconQuestion = 3 };
    enum Buttons {
        kButtonsOk = 0,
        kButtonsOkCancel = 1,
        kButtonsYesNo = 2,
        kButtonsYesNoCancel = 3,
        kButtonsRetryCancel = 4,
        kButtonsAbortRetryIgnore = 5,
    };
    enum Answer {
        kAnswerOk = 1,
        kAnswerCancel = 2,
        kAnswerYes = 3,
        kAnswerNo = 4,
        kAnswerAbort = 5,
        kAnswerRetry = 6,
        kAnswerIgnore = 7,
    };

    CtvMessagePromptNotifier() : CtvNotifier(kMessagePromptNotifierFamily, 0) {}

    const CtvString& GetText() const { return m_text; }
    void SetText(const CtvString& text) { m_text = text; }
    int GetIcon() const { return m_icon; }
    void SetIcon(int icon) { m_icon = icon; }
    int GetButtons() const { return m_buttons; }
    void SetButtons(int buttons) { m_buttons = buttons; }
    int GetAnswer() const { return m_answer; }
    // The publisher's assumption before publishing, the subscriber's choice during the publish.
    void SetAnswer(int answer) const { m_answer = answer; }

private:
    CtvString m_text;
    int m_icon = kIconStop;
    int m_buttons = kButtonsOk;
    mutable int m_answer = kAnswerOk;
};
