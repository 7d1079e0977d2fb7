// The filterer on its own, with no computation to report to.
#pragma once

#include "CtvImageFilterer.h"

template <class T>
class CtvImageFilterer_Impl : public CtvImageFilterer<T> {
public:
    bool Continue() override { return true; }
    void Advance(int amount) override { static_cast<void>(amount); }
    void BeginPhase(int count) override { static_cast<void>(count); }
    void EndPhase() override {}
};
