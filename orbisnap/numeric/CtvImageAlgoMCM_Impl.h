// A matching object that stands alone: it never cancels and ignores progress, for a registration
// that runs as an inner step of another computation.
#pragma once

#include "CtvImageAlgoMCM.h"

class CtvImageAlgoMCM_Impl : public CtvImageAlgoMCM {
public:
    bool Continue() override { return true; }
    void Advance(int) override {}
    void BeginPhase(int) override {}
    void EndPhase() override {}
};
