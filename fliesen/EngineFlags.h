// The engine's state bits (EngineState::flags).
#pragma once

#include <cstdint>

namespace fliesen {

enum EngineFlag : uint32_t {
    kFlagGrid = 1u << 0,
    kFlagCornersValid = 1u << 2,  // the screen coordinates of the corner list are valid
    kFlagContour = 1u << 7,       // tiles drawn as contours
    kFlagTileList = 1u << 8,
    kFlagActiveTile = 1u << 9,
    kFlagPaintBusy = 1u << 10,    // painting; hover highlight suspended
    kFlagOriginDrag = 1u << 11,   // repainting during a texture-origin drag
    kFlagAreaDrag = 1u << 12,
    kFlagCaller = 1u << 13,       // kept for the host, no effect here
    kFlagGuideLines = 1u << 15,
    kFlagRubberBand = 1u << 20,
    kFlagEventsSuppressed = 1u << 21,
    kFlagSnapPaused = 1u << 22,
};

// Event codes sent through the host's event callback.
enum EngineEvent : int32_t {
    kEventSelectionChanged = 2000,
    kEventTileProperties = 2004,
    kEventHostRequest = 2006,
    kEventOriginChanged = 2010,
    kEventAngleChanged = 2011,
    kEventFormMoved = 2013,
};

// Requests of event 2006 (the host's answer is used for 23 and 24).
enum HostRequest : int32_t {
    kRequestTileList = 16,
    kRequestManufacturer = 23,
    kRequestSeries = 24,
};

// Working modes; select is the default.
constexpr uint16_t kModeSelect = 124;

}  // namespace fliesen
