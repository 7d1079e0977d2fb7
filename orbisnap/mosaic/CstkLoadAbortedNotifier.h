// Names the shots that a stopped load added and removed again, in the order they were added, so
// that views keeping state per shot can drop it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CtvNotifier.h"

inline constexpr int kLoadAbortedNotifierFamily = 6000000;

class CstkLoadAbortedNotifier : public CtvNotifier {
public:
    explicit CstkLoadAbortedNotifier(std::vector<int32_t> shots)
        : CtvNotifier(kLoadAbortedNotifierFamily, 0), shots(std::move(shots))
    {
    }

    std::vector<int32_t> shots;
};
