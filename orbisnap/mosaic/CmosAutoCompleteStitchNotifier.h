// The placed shots are written back; the link closing that follows has about this much work.
#pragma once

#include <cstdint>

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosAutoCompleteStitchNotifier : public CtvNotifier {
public:
    explicit CmosAutoCompleteStitchNotifier(int32_t work) : CtvNotifier(kAutoStitchNotifierFamily, 5), work(work) {}

    int32_t work;
};
