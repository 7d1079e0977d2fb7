// Horizontal, vertical, perpendicular and parallel guide lines drawn with the pointer: the
// inverting preview through two points, its commit, and the parallel line at a typed distance.
#include <cfloat>
#include <cmath>

#include "fliesen/CHilfslinienListe.h"
#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/ParallelDistanceDialog.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/TileView.h"
#include "fliesen/Zudedor.h"
#include "win/WinDC.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"

namespace fliesen {

namespace {

// Tests x alone, which is enough to recognise kNoPoint.
bool IsUnsetPoint(PointF p) { return p.x == FLT_MAX; }

HilfslinieRecord PreviewRecord(PointF a, PointF b)
{
    HilfslinieRecord record;
    record.kind = kLineThroughPoints;
    record.x1 = a.x, record.y1 = a.y, record.x2 = b.x, record.y2 = b.y;
    // The two points give only a position and a direction, so they may lie close together.
    record.unbounded = 1;
    return record;
}

// Draws (or, drawn again, erases) the preview line across the view.
void XorPreview(PointF a, PointF b)
{
    HWND window = Engine().tileWindow;
    if (!window)
        return;
    POINT from, to;
    if (!CHilfslinienListe::ScreenLine(PreviewRecord(a, b), CurrentGuideLineView(), from, to))
        return;
    HDC dc = GetDC(window);
    const HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // R2_NOT inverts the pixels, so a second pass over the same line restores them. That holds
    // only while the points and the view are the same in both passes.
    const int rop = SetROP2(dc, R2_NOT);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
    SetROP2(dc, rop);
    SelectObject(dc, pen);
    ReleaseDC(window, dc);
}

// Redraws the line from the stored preview points, so it has to run before they are changed. The
// drawn flag keeps it from inverting a line that is not on screen, which makes repeated calls
// harmless.
void ErasePreview()
{
    EngineState& engine = Engine();
    if (engine.flags & kFlagPreviewDrawn)
        XorPreview(engine.gesture.previewA, engine.gesture.previewB);
    engine.flags &= ~(kFlagPreviewDrawn | kFlagPreviewValid);
}

// The nearest permanent guide line or area edge within the snap distance: its two points, the
// nearest point on it, and whether an edge won. False when neither is within reach.
bool NearestBase(PointF point, PointF& a, PointF& b, PointF& nearest)
{
    EngineState& engine = Engine();
    const float reach = engine.view.snapDistance;
    const CHilfslinienListe::Nearest line = engine.guideLines.NearestLine(point, nullptr);
    const SnapTarget edge = FindSnapTarget(point.x, point.y, kSnapCollect | kSnapTiledEdges | kSnapOutlineEdges);
    const bool lineNear = line.index >= 0 && line.distance < reach;
    const bool edgeNear = edge.area && edge.distance < reach;
    // On equal distances the guide line wins. With a reach of 0.1, an edge at 0.05 loses to a line
    // at 0.03 but wins over a line at 0.2, which is out of reach.
    if (edgeNear && (!lineNear || edge.distance < line.distance)) {
        edge.area->Edge(edge.edge, a, b);
        // Only a winning edge is remembered as hovered; a guide line leaves the earlier values in
        // place.
        engine.hoveredArea = edge.area;
        engine.hoveredEdge = static_cast<uint16_t>(edge.edge);
        nearest = edge.nearest;
        return true;
    }
    if (!lineNear)
        return false;
    const CHilfslinie& slot = engine.guideLines.Slot(static_cast<size_t>(line.index));
    a = slot.P1();
    b = slot.P2();
    nearest = line.foot;
    return true;
}

void CommitPreview()
{
    EngineState& engine = Engine();
    const GestureState& g = engine.gesture;
    // Equal points mean that the last pointer position gave no direction, so no line is made from
    // them.
    if (!IsUnsetPoint(g.previewA) && !(g.previewA == g.previewB))
        engine.guideLines.MakeHilfslinieFromPoints(g.previewA, g.previewB);
    ErasePreview();
}

}  // namespace

void DrawRubberBandLine(PointF point, uint16_t mode)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    // Must come before the preview points are overwritten, or the old line could no longer be
    // erased.
    ErasePreview();
    if (IsUnsetPoint(point))
        return;
    // Two equal points stand for "no line"; a mode that finds a direction moves the second one
    // away.
    g.previewA = g.previewB = point;
    bool show = false;
    switch (mode) {
    case kModeHorizontalLine:
        g.previewB = PointF{point.x + 1, point.y};
        show = true;
        break;
    case kModeVerticalLine:
        g.previewB = PointF{point.x, point.y + 1};
        show = true;
        break;
    case kModePerpendicularLine: {
        if (GetKeyState(VK_LBUTTON) & 0x8000)
            break;  // a dragged click makes no perpendicular line
        PointF a, b, nearest;
        if (!NearestBase(point, a, b, nearest))
            break;
        // The base direction turned by 90 degrees: for a base from (0, 0) to (2, 0) the second
        // point is (x, y + 2), a vertical line. A base without length leaves both points equal,
        // and nothing is shown.
        g.previewB = PointF{point.x + (a.y - b.y), point.y - (a.x - b.x)};
        show = !(g.previewB == point);
        break;
    }
    case kModeParallelLine: {
        // The base comes first and the parallel second. Until a base is picked, the pointer only
        // looks for one and marks it; afterwards the base stays fixed and the preview passes
        // through the pointer with the base's direction.
        if (engine.flags & kFlagParallelBasePicked) {
            g.previewB = PointF{point.x + (g.baseA.x - g.baseB.x), point.y + (g.baseA.y - g.baseB.y)};
            show = true;
            break;
        }
        PointF a, b, nearest;
        if (NearestBase(point, a, b, nearest)) {
            g.baseA = a;
            g.baseB = b;
            if (!(engine.flags & kFlagSnapPaused)) {
                // The marker is switched off before its position changes and on again at the new
                // one.
                ToggleSnapMarker(false);
                engine.snap.marker = engine.transform.ToPixel(nearest);
                ToggleSnapMarker(true);
            }
        } else {
            // Forgetting the base when nothing is in reach keeps a later click from picking one
            // the pointer has already left.
            g.baseA = g.baseB = kNoPoint;
        }
        break;
    }
    default: break;
    }
    if (show) {
        XorPreview(g.previewA, g.previewB);
        engine.flags |= kFlagPreviewDrawn | kFlagPreviewValid;
    }
}

void DrawParallelPreview()
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    if (engine.workingMode != kModeParallelLine || IsUnsetPoint(g.baseA))
        return;
    if (RunParallelDistanceDialog(engine.tileWindow) != IDOK || engine.parallelDistance == FLT_MAX)
        return;
    const float d = engine.parallelDistance;
    const PointF a = g.baseA, b = g.baseB;
    const float length = std::hypot(a.x - b.x, a.y - b.y);
    // Guards the division below against a base whose two points coincide.
    if (length <= 1e-7f)
        return;
    // A normal to the base with the length of the typed distance. For a base from (0, 0) to (4, 0)
    // and d = 0.5 it is (0, 0.5), so the candidates lie at y = 0.5 and y = -0.5. With the pointer
    // at y = 2 the first is nearer, the product below is negative and the line at 0.5 is made. For
    // d = -0.5 the candidates swap, and the line at -0.5 is made.
    const PointF n{d / length * (a.y - b.y), -d / length * (a.x - b.x)};
    const PointF a1{a.x + n.x, a.y + n.y}, b1{b.x + n.x, b.y + n.y};
    const PointF a2{a.x - n.x, a.y - n.y}, b2{b.x - n.x, b.y - n.y};
    ErasePreview();
    const PointF pointer = engine.transform.ToWorld(engine.snap.pointer);
    const float dist1 = PointSegmentDistance(a1, b1, true, pointer);
    const float dist2 = PointSegmentDistance(a2, b2, true, pointer);
    // A positive distance lies on the pointer's side, a negative one on the other.
    if ((dist1 - dist2) * d >= 0)
        engine.guideLines.MakeHilfslinieFromPoints(a2, b2);
    else
        engine.guideLines.MakeHilfslinieFromPoints(a1, b1);
}

void CancelSpecialGuideLine()
{
    EngineState& engine = Engine();
    // The range test relies on the special line modes having consecutive numbers.
    if (engine.workingMode < kModeHorizontalLine || engine.workingMode > kModeParallelLine)
        return;
    fwDrawSpecialHLine(kPhaseCancel, 0, 0);
}

}  // namespace fliesen

using namespace fliesen;

// Runs one gesture step in the current working mode. Horizontal and vertical lines are made on the
// press, and a parallel takes two presses, one for the base and one for the distance. In other
// modes the press only sets a pending flag, and the line follows on release.
int32_t fwDrawSpecialHLine(int32_t step, float x, float y)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    const uint16_t mode = engine.workingMode;
    switch (static_cast<int16_t>(step)) {
    case kPhaseStart:
        if (mode == kModeHorizontalLine || mode == kModeVerticalLine) {
            CommitPreview();
        } else if (mode == kModeParallelLine) {
            if (engine.flags & kFlagParallelBasePicked) {
                // The preview goes before the dialog opens. The base is reset only after
                // DrawParallelPreview, which still reads it.
                ErasePreview();
                DrawParallelPreview();
                engine.flags &= ~kFlagParallelBasePicked;
                g.baseA = g.baseB = kNoPoint;
            } else if (!IsUnsetPoint(g.baseA)) {
                engine.flags |= kFlagParallelBasePicked;
                ToggleSnapMarker(false);
            }
        } else {
            engine.flags |= kFlagSpecialClickPending;
        }
        break;
    case kPhaseDrag:
        DrawRubberBandLine(PointF{x, y}, mode);
        break;
    case kPhaseFinish:
    case kPhaseCancel:
        // While the button is held, a drag step in the perpendicular mode clears the valid flag
        // and draws nothing. A press and release without movement therefore makes the line, while
        // a drag in between drops it.
        if (step == kPhaseFinish && (engine.flags & kFlagSpecialClickPending) && (engine.flags & kFlagPreviewValid))
            CommitPreview();
        // A picked parallel base has to outlive the release of the first click, so this mode keeps
        // its state here.
        if (mode != kModeParallelLine) {
            ErasePreview();
            engine.flags &= ~kFlagSpecialClickPending;
            engine.hoveredArea = nullptr;
            engine.hoveredEdge = 0;
        }
        break;
    default: break;
    }
    return 1;
}
