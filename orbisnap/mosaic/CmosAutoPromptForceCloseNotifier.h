// Asks whether a loop that the rules reject is to be closed anyway; a subscriber sets the answer.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosAutoPromptForceCloseNotifier : public CtvNotifier {
public:
    CmosAutoPromptForceCloseNotifier() : CtvNotifier(kAutoStitchNotifierFamily, 4) {}

    void SetAnswer(bool force) const { m_answer = force; }
    bool GetAnswer() const { return m_answer; }

private:
    mutable bool m_answer = false;
};
