/*
 * Turns pointer positions into snapped world points and draws the XOR feedback for them in the
 * tile window. OnMouseMoveSnap gathers guide lines, edges, crossings and grid points, picks one
 * and moves the marker; the position callback then gets the result. HoverHighlight uses the same
 * edge search for the edge under the pointer, and UpdateModeCursor chooses the cursor from the
 * last snapped point. All of them share the engine's snap state, hovered edge and flags. Because
 * XOR drawing is erased by repeating it, whatever was drawn must be drawn again at the same
 * pixels, exactly once, before the state behind it changes.
 */
#include "fliesen/SnapTracker.h"

#include <cfloat>
#include <cmath>

#include "fliesen/CHilfslinie.h"
#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/TileWindow.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"

namespace fliesen {

namespace {

constexpr int kMarkerArm = 7;        // pixels to each side of the snapped point
constexpr int kHighlightWidth = 5;   // pixels
// 0xFFFF00 as a COLORREF, with blue and green full and red zero.
constexpr COLORREF kCyan = 16776960;
constexpr int kCursorDrop = 3604;
constexpr int kCursorNoDrop = 3603;
constexpr int kCursorVertexCtrl = 3606;
constexpr int kCursorVertex = 3607;

// Decides by kind which areas take part in an edge search. The flags switch only tiled areas and
// kinds below 50 on and off.
bool KindWanted(const CBereich& area, int32_t flags)
{
    if (area.kind == kKindTiled)
        return (flags & kSnapTiledEdges) != 0;
    if (area.kind < 50)
        return (flags & kSnapOutlineEdges) != 0;
    return true;  // kinds 50, 51 and above 52 are always candidates
}

// A window DC of the tile window for drawing in XOR, released on leaving.
class WindowDC {
public:
    // Without a tile window no DC is taken, because GetDC with a null window would return the DC
    // of the whole screen. m_window must stay declared before m_dc, whose initializer reads it.
    WindowDC() : m_window(Engine().tileWindow), m_dc(m_window ? GetDC(m_window) : nullptr) {}
    ~WindowDC()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    // A copy would release the same DC twice.
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// The first call shows the cross and a second one at the same point restores the pixels. The
// marker pen belongs to the engine, so it is only deselected here, not deleted.
void DrawMarkerCross(HDC dc, POINT at)
{
    const HGDIOBJ pen = SelectObject(dc, Engine().markerPen);
    const int rop = SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, at.x - kMarkerArm, at.y, nullptr);
    LineTo(dc, at.x + kMarkerArm, at.y);
    MoveToEx(dc, at.x, at.y - kMarkerArm, nullptr);
    LineTo(dc, at.x, at.y + kMarkerArm);
    SetROP2(dc, rop);
    SelectObject(dc, pen);
}

// Works as a toggle like the marker cross, so erasing needs the same edge and an unchanged
// transform. An edge the area cannot supply draws nothing.
void DrawEdgeHighlight(HDC dc, const CBereich& area, int edge)
{
    PointF from, to;
    if (!area.Edge(edge, from, to))
        return;
    const WorldTransform& t = Engine().transform;
    const POINT a = t.ToPixel(from), b = t.ToPixel(to);
    HPEN pen = CreatePen(PS_SOLID, kHighlightWidth, kCyan);
    const HGDIOBJ old = SelectObject(dc, pen);
    const int rop = SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    SetROP2(dc, rop);
    // The old pen goes back first, since a pen still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The hovered area is a bare pointer that can outlive its area, so it is looked up in the list
// before it is followed.
bool HoveredStillListed()
{
    const EngineState& engine = Engine();
    return engine.hoveredArea && engine.areas.IndexOf(engine.hoveredArea) >= 0;
}

// True when p (computed in double) lies on the piece a-b: its cross product with the piece below
// 1e-7 and within the piece's x and y range.
bool OnPiece(double px, double py, PointF a, PointF b)
{
    // The cross product is the distance from the line times the piece's length, so the tolerance
    // narrows with length: on a piece 2 long, 1e-7 allows an offset of 5e-8.
    const double cross = (px - a.x) * (double(b.y) - a.y) - (py - a.y) * (double(b.x) - a.x);
    if (std::fabs(cross) >= 1e-7)
        return false;
    return px >= std::min(a.x, b.x) && px <= std::max(a.x, b.x) && py >= std::min(a.y, b.y) &&
           py <= std::max(a.y, b.y);
}

}  // namespace

SnapTarget FindSnapTarget(float x, float y, int32_t flags)
{
    SnapTarget found;
    // The pair FLT_MAX, FLT_MAX means no pointer position; the empty target makes HoverHighlight
    // remove its highlight.
    if (x == FLT_MAX && y == FLT_MAX)
        return found;
    EngineState& engine = Engine();
    const float reach = engine.view.snapDistance;
    const PointF p{x, y};
    const bool collect = (flags & kSnapCollect) != 0;
    // The hovered edge is tried before the list, so it stays the target while the pointer is
    // within reach, even if an edge earlier in the list is also close. Edge number 0 doubles as
    // the value for no edge, so a hovered edge 0 goes through the ordinary search.
    if (!collect && HoveredStillListed() && engine.hoveredEdge != 0) {
        PointF from, to;
        if (engine.hoveredArea->Edge(engine.hoveredEdge, from, to)) {
            PointF nearest, direction;
            const float d = PointSegmentDistance(from, to, false, p, &nearest, &direction);
            if (d < reach)
                return SnapTarget{engine.hoveredArea, engine.hoveredEdge, d, nearest, direction};
        }
    }
    for (size_t i = 0; i < engine.areas.Size(); ++i) {
        CBereich* area = engine.areas.At(i);
        if (!KindWanted(*area, flags))
            continue;
        // Walks the pieces between consecutive points, so a closing edge is found only when the
        // outline repeats its first point at the end. The signed comparison lets an empty outline
        // fall through without a pass.
        for (int j = 0; j + 1 < static_cast<int>(area->outline.size()); ++j) {
            const PointF a = area->outline[static_cast<size_t>(j)], b = area->outline[static_cast<size_t>(j) + 1];
            PointF nearest, direction;
            const float d = PointSegmentDistance(a, b, false, p, &nearest, &direction);
            if (!collect) {
                if (d < reach)
                    return SnapTarget{area, j, d, nearest, direction};
                continue;
            }
            // Candidates are appended to what is already there; the caller must have cleared the
            // vector, which by now may hold guide lines.
            if (d < reach)
                engine.snap.candidates.emplace_back(a, b);
            // The nearest edge is kept even beyond reach, so the caller has to compare the
            // distance. Of equally near edges the first in list order stays.
            if (!found.area || d < found.distance)
                found = SnapTarget{area, j, d, nearest, direction};
        }
    }
    return found;
}

// Tries each pair of candidates, intersects their lines and keeps the nearest point that lies on
// both pieces. For (0,0)-(2,0) and (1,-1)-(1,1) the denominator is 4, cross1 is 0 and cross2 is 2,
// which gives px = 4/4 = 1 and py = 0. Edges meeting in a corner are a pair too, so corners can
// come out as crossings.
Crossing NearestCrossing(PointF raw)
{
    const auto& pieces = Engine().snap.candidates;
    Crossing best{FLT_MAX, raw};
    if (pieces.size() < 2)
        return best;
    double bestDistance = FLT_MAX;
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const PointF a = pieces[i].first, b = pieces[i].second, c = pieces[j].first, d = pieces[j].second;
            // In double: a crossing of oblique pieces computed in float misses the 1e-7 test.
            const double denominator = (double(a.x) - b.x) * (double(c.y) - d.y) - (double(c.x) - d.x) * (double(a.y) - b.y);
            // Parallel pieces, including those on one line, have no single crossing and would
            // divide by almost zero.
            if (std::fabs(denominator) < 1e-12)
                continue;
            const double cross1 = double(a.x) * b.y - double(a.y) * b.x, cross2 = double(c.x) * d.y - double(c.y) * d.x;
            const double px = (cross1 * (double(c.x) - d.x) - (double(a.x) - b.x) * cross2) / denominator;
            const double py = (cross1 * (double(c.y) - d.y) - (double(a.y) - b.y) * cross2) / denominator;
            const double distance = std::hypot(px - raw.x, py - raw.y);
            if (distance < bestDistance && OnPiece(px, py, a, b) && OnPiece(px, py, c, d)) {
                bestDistance = distance;
                best = Crossing{static_cast<float>(distance), PointF{static_cast<float>(px), static_cast<float>(py)}};
            }
        }
    }
    return best;
}

// Finds the snapped point for a window position, then updates marker, state and host. `report`
// only decides whether a position on the unchanged marker pixel is announced again; a changed one
// is always passed to the callback if there is one.
void OnMouseMoveSnap(int x, int y, int32_t kind, bool report)
{
    EngineState& engine = Engine();
    SnapState& snap = engine.snap;
    const WorldTransform& t = engine.transform;
    // The reverse of ToPixel: with offset 100 and scale 50, pixel 250 is world 3. Both scales must
    // be nonzero.
    const PointF raw{(static_cast<float>(x) - t.offsetX) / t.scaleX, (static_cast<float>(y) - t.offsetY) / t.scaleY};
    PointF result = raw, direction{0, 0};
    // Larger than any snap distance, so with snapping off the raw point is reported and no marker
    // appears.
    float best = 1e30f;
    const float reach = engine.view.snapDistance;
    if ((engine.flags & kFlagTracking) && (engine.snapFlags & kSnapEnabled) && !(engine.flags & kFlagSnapPaused)) {
        // Must come before both collectors, or pieces from the last move would produce crossings
        // far from the pointer.
        snap.candidates.clear();
        if ((engine.snapFlags & kSnapGuideLines) && (engine.flags & kFlagGuideLines)) {
            const CHilfslinienListe::Nearest line = engine.guideLines.NearestLine(raw, &snap.candidates);
            if (line.index >= 0) {
                best = line.distance;
                result = line.foot;
                direction = line.direction;
            }
        }
        const SnapTarget edge = FindSnapTarget(raw.x, raw.y, engine.snapFlags | kSnapCollect);
        if (edge.area && edge.distance < best) {
            best = edge.distance;
            result = edge.nearest;
            direction = edge.direction;
        }
        // A crossing within reach wins even over a nearer line or edge.
        const Crossing crossing = NearestCrossing(raw);
        // The direction stays that of the nearest line or edge, since a crossing has none of its
        // own. A grid point can still win below if it is nearer than the crossing.
        if (crossing.distance < reach) {
            best = crossing.distance;
            result = crossing.point;
        }
        const float spacing = engine.view.gridSpacing;
        if ((engine.flags & kFlagGrid) && (engine.snapFlags & kSnapGrid) && spacing > 0) {
            // Halves round away from zero.
            auto onGrid = [spacing](float v) { return spacing * std::trunc(v / spacing + (v > 0 ? 0.5f : -0.5f)); };
            const PointF grid{onGrid(raw.x), onGrid(raw.y)};
            const float d = std::hypot(grid.x - raw.x, grid.y - raw.y);
            if (d < best) {
                best = d;
                result = grid;
                direction = PointF{0, 0};
            }
        }
        if (best > reach)
            result = raw;
    }
    const POINT at = t.ToPixel(result);
    // On the same pixel nothing is redrawn, and the host gets the stored point again, so its
    // position agrees with the visible marker.
    if (at.x == snap.marker.x && at.y == snap.marker.y) {
        if (report && engine.positionCallback)
            engine.positionCallback(kind, snap.lastSnapped.x, snap.lastSnapped.y);
        return;
    }
    // The old cross is erased before the new state is stored, and it is off the screen while the
    // host's callback runs.
    ToggleSnapMarker(false);
    snap.lastSnapped = result;
    snap.direction = direction;
    engine.lastPointer = result;
    if (engine.positionCallback)
        engine.positionCallback(kind, result.x, result.y);
    if (best <= reach) {
        // Must be set before the toggle, which copies it as the place to draw.
        snap.marker = at;
        ToggleSnapMarker(true);
    } else {
        // No pixel equals INT_MAX, so the next move cannot be mistaken for an unchanged marker.
        snap.marker = POINT{INT_MAX, INT_MAX};
    }
}

void ToggleSnapMarker(bool show)
{
    EngineState& engine = Engine();
    const bool shown = (engine.flags & kFlagMarkerShown) != 0;
    // A second XOR pass would undo the first, so a request for the present state does nothing.
    if (show == shown)
        return;
    // The place is recorded only when showing; hiding then erases exactly those pixels even if the
    // marker has since moved.
    if (show)
        engine.snap.drawnMarker = engine.snap.marker;
    WindowDC dc;
    if (dc.Get())
        DrawMarkerCross(dc.Get(), engine.snap.drawnMarker);
    engine.flags = show ? (engine.flags | kFlagMarkerShown) : (engine.flags & ~kFlagMarkerShown);
}

// To be called once after the paint has covered the old cross; over a cross still visible it would
// erase it.
void RedrawSnapMarker(HDC dc)
{
    const EngineState& engine = Engine();
    if (engine.flags & kFlagMarkerShown)
        DrawMarkerCross(dc, engine.snap.drawnMarker);
}

bool HoverHighlight(float x, float y)
{
    EngineState& engine = Engine();
    if (engine.flags & kFlagPaintBusy)
        return false;
    const SnapTarget target = FindSnapTarget(x, y, kSnapTiledEdges);
    CBereich* old = HoveredStillListed() ? engine.hoveredArea : nullptr;
    // The same edge, or none before and none now, needs no drawing; a second pass would switch the
    // highlight off.
    if (target.area == old && (!old || target.edge == engine.hoveredEdge))
        return target.area != nullptr;
    WindowDC dc;
    if (dc.Get()) {
        // The old edge is erased only while its area is still listed, since its points are read
        // from the area again.
        if (old)
            DrawEdgeHighlight(dc.Get(), *old, engine.hoveredEdge);
        if (target.area)
            DrawEdgeHighlight(dc.Get(), *target.area, target.edge);
    }
    engine.hoveredArea = target.area;
    engine.hoveredEdge = static_cast<uint16_t>(target.area ? target.edge : 0);
    return target.area != nullptr;
}

HCURSOR DropCursorAt(PointF point)
{
    // Aiming at an edge also highlights it; away from edges, a tiled area under the point is
    // enough for the drop cursor.
    if (HoverHighlight(point.x, point.y))
        return LoadModeCursor(kCursorDrop);
    return LoadModeCursor(FindTiledAreaAt(point) ? kCursorDrop : kCursorNoDrop);
}

void UpdateModeCursor(bool leftPlan)
{
    EngineState& engine = Engine();
    // While the wait cursor is up, mouse moves leave it alone.
    if (engine.waitCursor && GetCursor() == engine.waitCursor)
        return;
    const SnapState& snap = engine.snap;
    const RECT& client = engine.view.client;
    // The client rectangle excludes its right and bottom borders: with right = 800, x = 799 is the
    // last position inside.
    if (leftPlan || snap.pointer.x < client.left || snap.pointer.x >= client.right || snap.pointer.y < client.top ||
        snap.pointer.y >= client.bottom) {
        ToggleSnapMarker(false);
        SetCursor(engine.arrowCursor);
        CancelSpecialGuideLine();
        return;
    }
    HCURSOR cursor = engine.view.currentCursor;
    if (engine.workingMode == kModeSelect) {
        const CBereich* selected = engine.selectedArea;
        const bool nearVertex = selected && selected->HasFlag(kBereichMovable) &&
                                selected->FindVertexNear(snap.lastSnapped, engine.view.snapDistance) >= 0;
        // Order of precedence in select mode: a vertex being dragged or within reach, then an area
        // drag, then a movable tiled area under the point. Otherwise the current cursor stays.
        if ((engine.flags & kFlagVertexDrag) || nearVertex) {
            cursor = engine.upArrowCursor;
        } else if (engine.flags & kFlagAreaDrag) {
            // The high bit of the key state means that the key is down.
            cursor = LoadModeCursor((GetKeyState(VK_CONTROL) & 0x8000) ? kCursorVertexCtrl : kCursorVertex);
        } else {
            for (size_t i = 0; i < engine.areas.Size(); ++i) {
                const CBereich* area = engine.areas.At(i);
                if (area->kind == kKindTiled && area->HasFlag(kBereichMovable) && area->ContainsPoint(snap.lastSnapped)) {
                    cursor = LoadModeCursor(kCursorVertex);
                    break;
                }
            }
        }
    } else if (engine.workingMode == kModeTileDrop) {
        cursor = DropCursorAt(snap.lastSnapped);
    }
    SetCursor(cursor);
}

}  // namespace fliesen

// ---- exports ----

int32_t fwSetMouseTrack(int32_t on, int32_t /*snap: no effect*/, int32_t cursorId)
{
    using namespace fliesen;
    EngineState& engine = Engine();
    if (on) {
        engine.flags |= kFlagTracking;
    } else {
        // Snapping stops without tracking, so the cross is taken off the window here.
        ToggleSnapMarker(false);
        engine.flags &= ~kFlagTracking;
    }
    // Set whether tracking goes on or off; UpdateModeCursor falls back to it when no mode picks
    // another.
    engine.view.currentCursor = LoadModeCursor(cursorId);
    SetCursor(engine.view.currentCursor);
    return 1;
}

int32_t fwGetSnapDirection(float* direction)
{
    const fliesen::PointF d = fliesen::Engine().snap.direction;
    if (d.x == 0 && d.y == 0)
        return 0;
    // A null pointer is allowed and only asks whether there is a direction; otherwise room for two
    // floats is needed. On 0 the array stays untouched.
    if (direction) {
        direction[0] = d.x;
        direction[1] = d.y;
    }
    return 1;
}
