// "TKA": the tracking area of a marker.
#pragma once

#include "CtvmlTags.h"
#include "CtvmlTrackingElement.h"

class CtvmlTrackingArea : public CtvmlTrackingElement {
public:
    static constexpr int kDefaultO = 15;

    CtvmlTrackingArea() : CtvmlTrackingElement(CtvmlTags::TrackingArea, kDefaultO) {}
};
