// A step of the link closing made this many links.
#pragma once

#include <cstdint>

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CmosAutoLinksClosedNotifier : public CtvNotifier {
public:
    explicit CmosAutoLinksClosedNotifier(int32_t links) : CtvNotifier(kAutoStitchNotifierFamily, 7), links(links) {}

    int32_t links;
};
