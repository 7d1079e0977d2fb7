// "TKP": the tracking pattern of a marker.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTrackingElement.h"

class CtvmlTrackingPattern : public CtvmlTrackingElement {
public:
    static constexpr int kDefaultO = 7;

    CtvmlTrackingPattern() : CtvmlTrackingElement(CtvmlTags::TrackingPattern, kDefaultO) {}
};
