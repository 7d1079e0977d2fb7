// An abstract drawing surface of the framework: every window is one.
#pragma once

#include "core/CtvPoint.h"

class CtvDragEvent;

// Positions are in the pane's client coordinates unless an operation says screen.
class CtvPane {
public:
    virtual ~CtvPane() = default;

    // The pane under a screen position, or null.
    virtual CtvPane* PaneFromScreenPoint(const CtvPoint& screenPoint) const = 0;
    // Converts a position of this pane to the screen, in place.
    virtual void ClientToScreen(CtvPoint& point) const = 0;

    // Whether a drag released here would be dropped here.
    virtual bool CanDrop(CtvDragEvent* /*event*/) { return false; }
    // Takes the dropped object.
    virtual void OnDrop(CtvDragEvent* /*event*/) {}
};
