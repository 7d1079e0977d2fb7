// The editor's drawing actions: the working mode it keeps in step with the engine, and the free
// guide line that the person draws with two clicks.
#pragma once

#include <cstdint>

namespace tegulon {

// The engine's working modes.
enum WorkingMode : int32_t {
    kModeNone = 0,
    kModeGuideFirst = 120,   // free guide line, first point
    kModeGuideSecond = 121,  // free guide line, second point
    kModeRectFirst = 122,    // rectangle area, first corner
    kModeRectDrag = 123,
    kModeSelect = 124,
    kModeTileDrop = 125,
    kModePolygon = 126,
    kModeOrigin = 127,  // texture origin
    kModeAngle = 128,   // texture angle
    kModeZoom = 129,    // zoom rectangle
    kModeGuideHoriz = 130,
    kModeGuideVert = 131,
    kModeGuidePerp = 132,
    kModeGuideParallel = 133,
    kModeSheetFirst = 134,  // sheet of an imported drawing, first corner
    kModeSheetSecond = 135,
    kModeSheetMove = 136,
};

// Gesture steps of the engine's drawing exports.
enum GestureStep : int32_t { kStepStart = 1, kStepDrag = 2, kStepFinish = 3, kStepCancel = 4 };

// The engine's setting ids the drawing actions read and write.
constexpr int32_t kSettingGuideLinesShown = 41;     // get; 42 sets
constexpr int32_t kSettingRubberBandVisible = 43;  // get

// Switches the editor and the engine to `mode`, remembering the mode left (unless it was the
// zoom), and makes the guide lines visible when they were hidden.
void SetWorkingMode(int32_t mode);
// Pointer tracking off (no snapping, the engine's default cursor).
void TrackingOff();

// The pending free guide line: its first point at the last pointer position makes a temporary
// line in the engine; moves drag its second point; the second click makes it permanent.
void GuideLineFirstPoint();
void GuideLineRubberBand();
void GuideLineSecondPoint();
// Deletes the line while it is still temporary (only once: afterwards the record names no line
// of the engine, whose slot a later line may take), then leaves the mode.
void EndGuideLine();
// A new pending record, as the editor opens.
void ResetGuideLine();
// True while the pending record names a temporary line of the engine.
bool GuideLinePending();

}  // namespace tegulon
