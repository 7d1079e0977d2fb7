// The engine's state bits (EngineState::flags).
#pragma once

#include <cstdint>

namespace fliesen {

enum EngineFlag : uint32_t {
    kFlagGrid = 1u << 0,
    kFlagCornersValid = 1u << 2,  // the screen coordinates of the corner list are valid
    kFlagTracking = 1u << 5,      // pointer tracking with snapping
    kFlagMarkerShown = 1u << 6,   // the snap marker cross is drawn in XOR
    kFlagContour = 1u << 7,       // tiles drawn as contours
    kFlagTileList = 1u << 8,
    kFlagActiveTile = 1u << 9,
    kFlagPaintBusy = 1u << 10,    // painting; hover highlight suspended
    kFlagOriginDrag = 1u << 11,   // repainting during a texture-origin drag
    kFlagAreaDrag = 1u << 12,
    kFlagCaller = 1u << 13,       // kept for the host, no effect here
    kFlagSuiteWasMaximized = 1u << 14,
    kFlagGuideLines = 1u << 15,
    kFlagVertexDrag = 1u << 16,
    kFlagCornerDrag = 1u << 17,
    kFlagSpecialClickPending = 1u << 18,
    kFlagPreviewDrawn = 1u << 19,  // the special guide line preview is on screen
    kFlagRubberBand = 1u << 20,
    kFlagEventsSuppressed = 1u << 21,
    kFlagSnapPaused = 1u << 22,
    kFlagButtonOnSelection = 1u << 23,  // the left button went down on the area it selected
    kFlagParallelBasePicked = 1u << 24,
    kFlagPreviewValid = 1u << 25,
};

// Event codes sent through the host's event callback.
enum EngineEvent : int32_t {
    kEventSelectionChanged = 2000,
    kEventAreaOptions = 2003,
    kEventTileProperties = 2004,
    kEventHostRequest = 2006,
    kEventCancelAction = 2007,
    kEventManufacturerChanged = 2008,
    kEventOriginChanged = 2010,
    kEventAngleChanged = 2011,
    kEventGuideLineOptions = 2012,
    kEventFormMoved = 2013,
    kEventSheetRectangle = 2014,  // the user is to draw the imported sheet's rectangle
    kEventSheetMove = 2015,       // the imported sheet follows the pointer
    kEventEscape = 2016,
    kEventFormRightClick = 2017,  // on a child of the editor form, at a point of the form
};

// Requests of event 2006 (the host's answer is used for 23 and 24).
enum HostRequest : int32_t {
    kRequestContour = 13,
    kRequestTileList = 16,
    kRequestMouseMode = 17,
    kRequestGrid = 19,
    kRequestManufacturer = 23,
    kRequestSeries = 24,
};

// Working modes; select is the default.
constexpr uint16_t kModeSelect = 124;
constexpr uint16_t kModeGuideLineFirst = 120;
constexpr uint16_t kModeGuideLineSecond = 121;
constexpr uint16_t kModeRectFirst = 122;
constexpr uint16_t kModeRectDrag = 123;
constexpr uint16_t kModeTileDrop = 125;
constexpr uint16_t kModePolygon = 126;
constexpr uint16_t kModeOrigin = 127;
constexpr uint16_t kModeRotation = 128;
constexpr uint16_t kModeZoomRect = 129;
constexpr uint16_t kModeHorizontalLine = 130;
constexpr uint16_t kModeVerticalLine = 131;
constexpr uint16_t kModePerpendicularLine = 132;
constexpr uint16_t kModeParallelLine = 133;
constexpr uint16_t kModeSheetFirst = 134;
constexpr uint16_t kModeSheetSecond = 135;
constexpr uint16_t kModeSheetMove = 136;

}  // namespace fliesen
