// Asks whether a long computation may go on; the user's Cancel answers no.
#pragma once

#include "KernelNotifierFamilies.h"
#include "core/CtvNotifier.h"

// Published with continue set; a subscriber (through the const reference every subscriber
// receives) clears it to stop the computation.
class CtvProgressNotifier : public CtvNotifier {
public:
    CtvProgressNotifier() : CtvNotifier(kProgressNotifierFamily, 0) {}

    bool GetContinue() const { return m_continue; }
    void SetContinue(bool go) const { m_continue = go; }

private:
    mutable bool m_continue = true;
};
