// The working modes and the editing gestures that the caller drives with snapped points: rubber
// bands, polygons, moves of areas, vertices and corners, special guide lines, the selection, the
// double click and the popup menu of the tile window.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

// Gesture phases as the caller passes them.
enum GesturePhase : int16_t {
    kPhaseStart = 1,
    kPhaseDrag = 2,
    kPhaseFinish = 3,
    kPhaseCancel = 4,
    kPhaseKeyboardMove = 5,  // Ctrl+W during a move: hang the outline on another vertex
};

// Flags of CBereichListe::HitTest.
enum HitTestFlag : int32_t {
    kHitAreas = 1,
    kHitGuideLines = 2,
    kHitFixedWithTile = 4,
    kHitKeepSelection = 8,
};

constexpr PointF kNoPoint{FLT_MAX, FLT_MAX};

// Whether the left mouse button is held now (a drag can end without its button-up message).
bool LeftButtonDown();

struct GestureState {
    // Rubber band, world corners.
    PointF anchor;
    PointF corner;
    // Polygon: window positions of the pointer, the first and the last vertex, then the vertices.
    POINT pointer{0, 0};
    POINT firstVertex{0, 0};
    POINT lastVertex{0, 0};
    std::vector<PointF> polygon;
    bool closingLineDrawn = false;
    // Move of an area: reference and current window position, the vertex the outline hangs on
    // (-1 for none) and the outline as last drawn.
    bool moveStarted = false;
    POINT reference{0, 0};
    POINT current{0, 0};
    int referenceVertex = -1;
    std::vector<POINT> drawnOutline;
    bool moveRunning = false;  // re-entrancy guard
    // Vertex drag: the vertex, its neighbours on screen and where its lines were last drawn.
    int dragVertex = -1;
    POINT neighbours[2]{};
    bool vertexLinesDrawn = false;
    POINT vertexAt{0, 0};
    // Corner drag: the opposite corner anchors a rubber band.
    PointF opposite;
    // Special guide line: the preview through two points and the base of a parallel line.
    PointF previewA = kNoPoint;
    PointF previewB = kNoPoint;
    PointF baseA = kNoPoint;
    PointF baseB = kNoPoint;
    // The last click point, for the keyboard nudge and the texture origin and angle edits.
    PointF lastClick;
};

// Double click (isDouble) or right button down at window point (x, y).
void OnDoubleClick(int x, int y, bool isDouble);
void ShowPopupMenu(int screenX, int screenY);
// The popup menu as it would be shown now; the caller destroys it.
HMENU BuildPopupMenu();
void OnPopupCommand(int id);
// Cancels a running special guide line (the pointer left the plan).
void CancelSpecialGuideLine();
// The preview of a special guide line at a world point; kNoPoint only erases.
void DrawRubberBandLine(PointF point, uint16_t mode);
// The parallel line at a distance the user types (mode 133 with a base).
void DrawParallelPreview();

}  // namespace fliesen
