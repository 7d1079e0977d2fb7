// Pointer tracking: every mouse message of the tile window becomes a world point, snapped to
// guide lines, area edges, their crossings or the grid, marked by a cyan cross and reported to
// the host's position callback. Also the edge highlight under the pointer and the cursor choice.
#pragma once

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

class CBereich;

// SnapFlags bits (a setting of the engine).
enum SnapFlag : int32_t {
    kSnapGuideLines = 0x0001,
    kSnapTiledEdges = 0x0002,
    kSnapGrid = 0x0008,
    kSnapOutlineEdges = 0x0020,  // working area and openings
    kSnapCollect = 0x0800,       // FindSnapTarget: collect crossing candidates, answer the nearest edge
    kSnapEnabled = 0x1000,
};

// The widest snap zone, pixels: a zone larger than this would catch targets all over a view.
constexpr int32_t kLargestSnapDistance = 100;

// Position kinds of the host's position callback.
enum PositionKind : int32_t {
    kPositionMove = 2,
    kPositionMoveTracked = 3,
    kPositionLeftDown = 6,
    kPositionLeftDownTracked = 7,
    kPositionRightUp = 8,
    kPositionLeftUp = 9,
};

struct SnapState {
    PointF lastSnapped;
    PointF direction;  // unit vector; (0, 0) for the grid or a raw point
    POINT marker{INT_MAX, INT_MAX};  // where the marker stands; INT_MAX when none
    POINT drawnMarker{INT_MAX, INT_MAX};  // where the cross was drawn, to erase it there
    POINT pointer{0, 0};  // the remembered pointer position, client pixels
    std::vector<std::pair<PointF, PointF>> candidates;  // pieces within reach, for crossings
};

struct SnapTarget {
    CBereich* area = nullptr;  // null when nothing was found
    int edge = 0;
    float distance = 1e30f;
    PointF nearest;
    PointF direction;
};

// The area-edge search. Without kSnapCollect the hovered edge, then the first edge within the
// snap distance; with it the nearest edge at any distance, collecting those within reach.
SnapTarget FindSnapTarget(float x, float y, int32_t flags);

// The nearest crossing of two collected pieces; distance FLT_MAX when there is none.
struct Crossing {
    float distance;
    PointF point;
};
Crossing NearestCrossing(PointF raw);

// Snaps the window point (x, y) and reports it with `kind`.
void OnMouseMoveSnap(int x, int y, int32_t kind, bool report);

void ToggleSnapMarker(bool show);
// Draws the marker again after a paint when it is shown.
void RedrawSnapMarker(HDC dc);
// Highlights the edge under the world point; FLT_MAX clears. True when an edge is highlighted.
bool HoverHighlight(float x, float y);
// The cursor after a mouse move; `leftPlan` for a move outside the client area.
void UpdateModeCursor(bool leftPlan);
// The drop cursor at a world point (tile drop mode and drags from the tile list).
HCURSOR DropCursorAt(PointF point);

}  // namespace fliesen
