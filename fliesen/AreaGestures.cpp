// The gestures that create and change areas: rubber-band rectangles, polygons, and moves of a
// whole area, of one vertex or of a rectangle's corner, each with its inverting preview.
#include <cfloat>
#include <cmath>
#include <memory>

#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/PlanBounds.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/TileView.h"
#include "fliesen/XorDrawing.h"
#include "fliesen/Zudedor.h"
#include "win/WinDC.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"

namespace fliesen {

namespace {

constexpr float kPolygonClosingDistance = 0.005f;  // metres from the first vertex
constexpr uint16_t kRectAreaFlags = 0x66;     // among them movable, and inside tests by the bounding box
constexpr uint16_t kPolygonAreaFlags = 0x26;  // movable


// Previews are erased by drawing them again, so a shape kept in plan coordinates must meet the
// same transform both times.
POINT Pixel(PointF p) { return Engine().transform.ToPixel(p); }

// The tile window's DC for drawing previews; releasing answers what ReleaseDC answered.
class PreviewDC {
public:
    PreviewDC() : m_window(Engine().tileWindow), m_dc(m_window ? GetDC(m_window) : nullptr) {}
    ~PreviewDC() { Release(); }
    PreviewDC(const PreviewDC&) = delete;
    PreviewDC& operator=(const PreviewDC&) = delete;
    HDC Get() const { return m_dc; }
    // Forgetting the DC lets the destructor run after an explicit release without releasing twice.
    // Without a window or on a second call the answer is 0.
    int Release()
    {
        const int result = m_dc ? ReleaseDC(m_window, m_dc) : 0;
        m_dc = nullptr;
        return result;
    }

private:
    // Declared before m_dc, because members are initialised in this order and the DC is fetched
    // from m_window.
    HWND m_window;
    HDC m_dc;
};

// A band without width or height is not drawn, so that drawing it again never leaves a trace.
void XorBand(HDC dc, PointF a, PointF b)
{
    if (!dc)
        return;
    const POINT p = Pixel(a), q = Pixel(b);
    if (p.x == q.x || p.y == q.y)
        return;
    XorRectangle(dc, std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
}

// R2_NOT inverts the pixels under the line, so the same line drawn a second time restores them.
void XorLine(HDC dc, POINT a, POINT b)
{
    if (dc)
        LineWithRop(dc, a.x, a.y, b.x, b.y, R2_NOT);
}

// Erases the rubber band when it is on screen.
void EraseRubberBand(HDC dc)
{
    EngineState& engine = Engine();
    // The flag, not the coordinates, tells whether a band is on screen. Clearing it makes a second
    // erase do nothing.
    if (engine.flags & kFlagRubberBand)
        XorBand(dc, engine.gesture.anchor, engine.gesture.corner);
    engine.flags &= ~kFlagRubberBand;
}

// Call EraseRubberBand first: it needs the old corner, which is overwritten here.
void DrawRubberBandTo(HDC dc, PointF corner)
{
    EngineState& engine = Engine();
    engine.gesture.corner = corner;
    XorBand(dc, engine.gesture.anchor, corner);
    engine.flags |= kFlagRubberBand;
}

// Redraws the pixels remembered from the last drawing instead of computing them anew, so it
// matches even after g.current, g.reference or the area has changed.
void EraseMoveOutline(HDC dc)
{
    GestureState& g = Engine().gesture;
    if (!g.drawnOutline.empty() && dc)
        XorPolygon(dc, g.drawnOutline.data(), static_cast<int>(g.drawnOutline.size()));
    g.drawnOutline.clear();
}

// Shifts the outline in pixels by the way from reference to current: from (100,100) to (130,90)
// each vertex moves by (30,-10). Points are appended, so EraseMoveOutline must have emptied the
// list before.
void DrawMoveOutline(HDC dc, const CBereich& area)
{
    GestureState& g = Engine().gesture;
    const LONG dx = g.current.x - g.reference.x, dy = g.current.y - g.reference.y;
    for (const PointF& p : area.outline) {
        const POINT at = Pixel(p);
        g.drawnOutline.push_back(POINT{at.x + dx, at.y + dy});
    }
    if (dc && !g.drawnOutline.empty())
        XorPolygon(dc, g.drawnOutline.data(), static_cast<int>(g.drawnOutline.size()));
}

// Whether the area moved by (dx, dy), its texture origin with it, stays within what a plan holds.
bool AreaMoveStaysInPlan(const CBereich& area, float dx, float dy)
{
    for (const PointF& p : area.outline)
        if (!IsPlanPoint(PointF{p.x + dx, p.y + dy}))
            return false;
    return IsPlanPoint(PointF{area.layout.originX + dx, area.layout.originY + dy});
}

// Draws the two edges at the dragged vertex or, called again with the same vertexAt, erases them.
// VertexDrag therefore calls it before and after changing vertexAt.
void ToggleVertexLines(HDC dc)
{
    GestureState& g = Engine().gesture;
    if (!g.vertexLinesDrawn)
        return;
    XorLine(dc, g.neighbours[0], g.vertexAt);
    XorLine(dc, g.vertexAt, g.neighbours[1]);
}

// Moves the selected area as a whole. Until the finish only the inverted outline moves and the
// area keeps its place. Answers 0 when nothing movable is selected; in sheet mode the movable flag
// is not asked for.
int32_t AreaMove(int16_t phase, float x, float y)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    CBereich* area = engine.selectedArea;
    const bool sheetMode = engine.workingMode == kModeSheetMove;
    if (!area || (!sheetMode && !area->HasFlag(kBereichMovable)))
        return 0;
    // A call that comes in while another is still running answers 1 and leaves the gesture
    // untouched.
    if (g.moveRunning)
        return 1;
    g.moveRunning = true;
    int32_t result = 1;
    PreviewDC dc;
    if (phase == kPhaseStart) {
        // Both points start equal, so the offset is zero, and no outline is drawn before the first
        // drag.
        g.reference = g.current = Pixel(PointF{x, y});
        // -1 means that no vertex has been picked yet; the first keyboard step then takes the
        // nearest one.
        g.referenceVertex = -1;
        g.drawnOutline.clear();
        g.moveStarted = true;
    } else if (g.moveStarted) {
        switch (phase) {
        case kPhaseDrag:
            // Erasing comes before g.current changes and the new outline is appended.
            EraseMoveOutline(dc.Get());
            engine.flags |= kFlagAreaDrag;
            g.current = Pixel(PointF{x, y});
            DrawMoveOutline(dc.Get(), *area);
            break;
        case kPhaseKeyboardMove: {
            EraseMoveOutline(dc.Get());
            const int last = area->RealVertexCount() - 1;
            if (last >= 0) {
                // The first step takes the vertex nearest to the grip point, each further one the
                // vertex before it, wrapping at 0: with four vertices 2, 1, 0, 3.
                if (g.referenceVertex < 0)
                    g.referenceVertex = area->NearestVertex(engine.transform.ToWorld(g.reference));
                else
                    g.referenceVertex = g.referenceVertex == 0 ? last : g.referenceVertex - 1;
                g.referenceVertex = std::min(g.referenceVertex, last);
                // Making this vertex the reference puts it at g.current in the preview, and the
                // finish then measures the move from it.
                g.reference = Pixel(area->outline[static_cast<size_t>(g.referenceVertex)]);
            }
            DrawMoveOutline(dc.Get(), *area);
            break;
        }
        case kPhaseFinish: {
            // The grip point was kept in pixels, so it is turned back to plan coordinates before
            // the shift is taken.
            const PointF from = engine.transform.ToWorld(g.reference);
            const float dx = x - from.x, dy = y - from.y;
            EraseMoveOutline(dc.Get());
            // The high bit of the key state is set while Ctrl is held. A sheet is never copied.
            const bool copy = !sheetMode && (GetKeyState(VK_CONTROL) & 0x8000);
            // A move that would carry the area beyond what a plan holds ends as a cancelled one;
            // the sheet is checked where it places its set.
            if (!sheetMode && !AreaMoveStaysInPlan(*area, dx, dy)) {
                result = 0;
            } else if (copy) {
                // The copy moves and is selected; the original stays where it was.
                std::unique_ptr<CBereich> moved = area->CloneMoved(dx, dy, true);
                // Taken before std::move empties the pointer; the area list owns the copy from
                // Insert on.
                CBereich* added = moved.get();
                area->SetSelected(false);
                engine.areas.Insert(std::move(moved));
                added->SetSelected(true);
                engine.selectedArea = added;
            } else {
                // With false the area itself moves, so its outline already has the new position
                // when the sheet branch reads the corner.
                area->CloneMoved(dx, dy, false);
            }
            if (result)
                SetDirty();
            if (sheetMode) {
                // The dropped sheet hands its lower-left corner to the imported set; the sheet
                // goes with the set, so `area` is not used after this.
                const PointF corner = area->outline.front();
                area->SetSelected(false);
                if (!engine.areas.PlaceSheet(FLT_MAX, FLT_MAX, corner.x, corner.y)) {
                    engine.areas.ClearImported();
                    result = 0;
                }
                // The sheet may be gone by now, so the selection must not go on pointing at it.
                engine.selectedArea = nullptr;
            }
            [[fallthrough]];
        }
        // A finish ends here as well. Its outline is already erased and the list empty, so the
        // second erase draws nothing. With moveStarted off, further phases are ignored until the
        // next start.
        case kPhaseCancel:
            EraseMoveOutline(dc.Get());
            g.moveStarted = false;
            engine.flags &= ~kFlagAreaDrag;
            SetCursor(engine.view.currentCursor);
            break;
        default: break;
        }
    }
    // Every path after the flag was set must come through here; a return further up would block
    // all later moves.
    g.moveRunning = false;
    return result;
}

// Drags one vertex of a polygon. During the drag only the two lines to its neighbours change; the
// outline is written at the finish.
int32_t VertexDrag(int16_t phase, float x, float y)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    CBereich* area = engine.selectedArea;
    if (!area)
        return 0;
    PreviewDC dc;
    if (phase == kPhaseDrag) {
        // On the first drag step vertexLinesDrawn is still false, so this call draws nothing;
        // later it erases the lines at the old position.
        ToggleVertexLines(dc.Get());
        g.vertexAt = Pixel(PointF{x, y});
        g.vertexLinesDrawn = true;
        ToggleVertexLines(dc.Get());
        return 1;
    }
    int32_t result = 1;
    if (phase == kPhaseFinish && !IsPlanPoint(PointF{x, y})) {
        result = 0;  // a vertex beyond what a plan holds: the drag ends as a cancelled one
    } else if (phase == kPhaseFinish && g.dragVertex >= 0 && g.dragVertex < area->RealVertexCount()) {
        // Invalidated before and after the change, so that both the old and the new extent are
        // repainted.
        area->Invalidate();
        area->outline[static_cast<size_t>(g.dragVertex)] = PointF{x, y};
        area->outline.back() = area->outline.front();  // stays closed
        area->RecomputeBoundingBox();
        area->Invalidate();
        SetDirty();
    }
    // Finish, refused finish and cancel all end here. The lines are erased while vertexLinesDrawn
    // is still set, otherwise they would stay on screen.
    if (phase == kPhaseFinish || phase == kPhaseCancel) {
        ToggleVertexLines(dc.Get());
        g.vertexLinesDrawn = false;
        g.dragVertex = -1;
        engine.flags &= ~kFlagVertexDrag;
        UpdateModeCursor(false);
    }
    return result;
}

// Drags a corner of a rectangle as a rubber band from the opposite corner, which
// fwMoveSelectedItem stored as both the anchor and g.opposite.
int32_t CornerDrag(int16_t phase, float x, float y)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    CBereich* area = engine.selectedArea;
    PreviewDC dc;
    if (phase == kPhaseDrag) {
        EraseRubberBand(dc.Get());
        DrawRubberBandTo(dc.Get(), PointF{x, y});
        return 1;
    }
    int32_t result = 1;
    if (phase == kPhaseFinish && !IsPlanPoint(PointF{x, y})) {
        result = 0;  // a corner beyond what a plan holds: the drag ends as a cancelled one
    } else if (phase == kPhaseFinish && area && !(x == g.opposite.x && y == g.opposite.y)) {
        const PointF o = g.opposite;
        // Rebuilds the closed outline from two corners. With the pointer at (2,1) and the opposite
        // corner at (0,0) it is (2,1), (0,1), (0,0), (2,0), (2,1), so the dragged corner becomes
        // vertex 0.
        const PointF rectangle[5] = {{x, y}, {o.x, y}, {o.x, o.y}, {x, o.y}, {x, y}};
        area->Invalidate();
        area->outline.assign(std::begin(rectangle), std::end(rectangle));
        area->RecomputeBoundingBox();
        area->Invalidate();
        SetDirty();
    }
    if (phase == kPhaseFinish || phase == kPhaseCancel) {
        EraseRubberBand(dc.Get());
        engine.flags &= ~kFlagCornerDrag;
    }
    return result;
}

}  // namespace

}  // namespace fliesen

using namespace fliesen;

// Each call first erases the old band. A drag then draws the new one, and a finish acts by working
// mode: it adds an area, zooms or places the imported sheet. Answers what ReleaseDC answered, or 0
// when the rectangle was refused.
int32_t fwDrawSelRect(int32_t step, float x, float y)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    const int16_t phase = static_cast<int16_t>(step);
    const uint16_t mode = engine.workingMode;
    PreviewDC dc;
    EraseRubberBand(dc.Get());
    if (phase == kPhaseDrag) {
        // In these two modes the band follows the pointer without a button; in the others the left
        // button must be held.
        if (mode == kModeRectDrag || mode == kModeSheetSecond || LeftButtonDown())
            DrawRubberBandTo(dc.Get(), PointF{x, y});
        return dc.Release();
    }
    // A rectangle with a corner beyond what a plan holds makes no area and places no sheet.
    int32_t result = 1;
    if (phase == kPhaseFinish) {
        // Checked here because the anchor is overwritten further down.
        const bool inPlan = IsPlanPoint(g.anchor) && IsPlanPoint(PointF{x, y});
        if (mode == kModeRectDrag) {
            if (CBereich* added = engine.areas.AddRectBereich(g.anchor.x, g.anchor.y, x, y, kKindTiled)) {
                added->SetFlags(kRectAreaFlags, true);
                added->RecomputeBoundingBox();
            } else if (!inPlan) {
                result = 0;
            }
        } else if (mode == kModeZoomRect) {
            ZoomToRect(g.anchor.x, g.anchor.y, x, y);
        } else if (mode == kModeSheetSecond) {
            if (!inPlan || !engine.areas.PlaceSheet(g.anchor.x, g.anchor.y, x, y))
                result = 0;
        }
    }
    if (phase == kPhaseStart || phase == kPhaseFinish || phase == kPhaseCancel) {
        g.anchor = g.corner = PointF{x, y};
        // The flag is set with a band of no size. XorBand skips such a band, so the next erase
        // leaves no trace.
        if (phase == kPhaseStart)
            engine.flags |= kFlagRubberBand;
        if ((mode == kModeSheetFirst || mode == kModeSheetSecond) && phase != kPhaseStart)
            engine.areas.ClearImported();
    }
    const int released = dc.Release();
    return result ? released : 0;
}

// Each start phase adds a vertex, drags show the open edge and the closing line, and a finish
// makes the area. Answers 1, except 0 for a refused vertex and for the click that closes the
// polygon.
int32_t fwDrawSelPolygon(int32_t step, float x, float y)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    int16_t phase = static_cast<int16_t>(step);
    const POINT p = Pixel(PointF{x, y});
    int32_t result = 1;
    // A vertex beyond what a plan holds is not taken.
    if (phase == kPhaseStart && !IsPlanPoint(PointF{x, y}))
        return 0;
    if (phase == kPhaseStart) {
        if (g.polygon.empty()) {
            g.pointer = g.firstVertex = g.lastVertex = p;
            g.closingLineDrawn = false;
            g.polygon.push_back(PointF{x, y});
            return 1;
        }
        const PointF first = g.polygon.front();
        // From the third vertex on, a click 0.003 from the first vertex closes the polygon and is
        // not stored, while one 0.01 away adds a vertex.
        if (g.polygon.size() >= 3 && std::hypot(x - first.x, y - first.y) <= kPolygonClosingDistance) {
            phase = kPhaseFinish;  // a click on the first vertex closes the polygon
            result = 0;
        } else {
            // Moving both points here without erasing leaves the last drawn line on screen as the
            // finished edge.
            g.pointer = g.lastVertex = p;
            g.polygon.push_back(PointF{x, y});
            return 1;
        }
    }
    if (phase == kPhaseDrag) {
        if (g.polygon.empty())
            return 1;
        PreviewDC dc;
        // Takes away the lines to the old pointer before those to the new one are drawn.
        XorLine(dc.Get(), g.lastVertex, g.pointer);
        if (g.closingLineDrawn)
            XorLine(dc.Get(), g.firstVertex, g.pointer);
        XorLine(dc.Get(), g.lastVertex, p);
        // With a single vertex, first and last are the same point, and a second inverted line
        // would cancel the first.
        if (g.polygon.size() >= 2) {
            XorLine(dc.Get(), g.firstVertex, p);
            g.closingLineDrawn = true;
        }
        g.pointer = p;
        return 1;
    }
    // Fewer than three vertices make no area, but the gesture is still cleared below.
    if (phase == kPhaseFinish && g.polygon.size() >= 3) {
        if (CBereich* added = engine.areas.AddPolygonBereich(g.polygon.data(), static_cast<int>(g.polygon.size()),
                                                             kKindTiled, kPolygonAreaFlags))
            added->RecomputeBoundingBox();
    }
    if (phase == kPhaseFinish || phase == kPhaseCancel) {
        g.polygon.clear();
        if (engine.tileWindow)
            InvalidateRect(engine.tileWindow, nullptr, FALSE);  // the repaint takes the preview away
        g.closingLineDrawn = false;
    }
    return result;
}

// The start phase chooses between a corner, a vertex and the whole area; the flag it sets steers
// the later phases to CornerDrag or VertexDrag. With neither flag, or in sheet mode, AreaMove
// takes the call.
int32_t fwMoveSelectedItem(int32_t step, float x, float y)
{
    EngineState& engine = Engine();
    GestureState& g = engine.gesture;
    const int16_t phase = static_cast<int16_t>(step);
    engine.gesture.lastClick = PointF{x, y};
    engine.lastPointer = PointF{x, y};
    CBereich* area = engine.selectedArea;
    if (phase == kPhaseStart && area && area->HasFlag(kBereichMovable) && !(engine.flags & kFlagButtonOnSelection)) {
        const int vertex = area->FindVertexNear(engine.snap.lastSnapped, engine.view.snapDistance);
        if (vertex >= 0) {
            if (IsAxisRectangle(area->outline.data(), static_cast<int>(area->outline.size()))) {
                // The opposite corner lies two vertices on, wrapping at four: for vertex 3 it is
                // 1.
                g.opposite = area->outline[static_cast<size_t>((vertex + 2) % 4)];
                g.anchor = g.corner = g.opposite;
                engine.flags |= kFlagCornerDrag;
                // No band is on screen yet, so the first erase in CornerDrag must not draw one.
                engine.flags &= ~kFlagRubberBand;
            } else {
                const int count = area->RealVertexCount();
                g.dragVertex = vertex;
                // The neighbours wrap around the ends: of five vertices, 0 lies between 4 and 1,
                // and 4 between 3 and 0.
                g.neighbours[0] = Pixel(area->outline[static_cast<size_t>(vertex == 0 ? count - 1 : vertex - 1)]);
                g.neighbours[1] = Pixel(area->outline[static_cast<size_t>(vertex == count - 1 ? 0 : vertex + 1)]);
                g.vertexLinesDrawn = false;
                engine.flags |= kFlagVertexDrag;
            }
            return 1;
        }
    }
    if (engine.workingMode != kModeSheetMove) {
        if (engine.flags & kFlagCornerDrag)
            return CornerDrag(phase, x, y);
        if (engine.flags & kFlagVertexDrag)
            return VertexDrag(phase, x, y);
    }
    return AreaMove(phase, x, y);
}
