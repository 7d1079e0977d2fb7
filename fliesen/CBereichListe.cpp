/*
 * Owns the objects of a plan in one vector sorted by ascending kind, where a lower index lies
 * above a higher one. Insert keeps that order, and drawing, counting the tiled areas and cutting
 * them all depend on it. RecalcZOrder finds what is visible of each tiled area by tessellating its
 * outline with the objects above it as holes, then grouping the triangles into connected pieces.
 * An imported set waits in a second vector until PlaceSheet scales it and inserts its members. The
 * engine keeps a raw pointer to the selected area, so code that destroys objects here also resets
 * that pointer.
 */
#include "fliesen/CBereichListe.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "fliesen/EngineState.h"
#include "fliesen/PlanBounds.h"
#include "fliesen/TileLayouter.h"
#include "win/WinInput.h"

namespace fliesen {

namespace {

constexpr size_t kMaxTessellationSize = 65535;  // vertex indices are 16-bit

// A tessellation contour of an outline's real vertices, each pointing back at its point.
struct Contour {
    // Held by reference, so the function table must outlive the contour; the destructor frees the
    // buffer through it.
    const HvRenderFunctions& render;
    lmtessvertex* buffer = nullptr;
    int count = 0;

    Contour(const HvRenderFunctions& r, const CBereich& object) : render(r)
    {
        count = object.RealVertexCount();
        // Fewer than three real vertices enclose nothing. A failed allocation ends the same way,
        // with a count of zero, which Valid reports.
        if (count < 3 || !render.AllocateTesselPol(count + 1, &buffer) || !buffer) {
            count = 0;
            return;
        }
        for (int i = 0; i < count; ++i) {
            const PointF& p = object.outline[static_cast<size_t>(i)];
            // The third member is the address of the outline's own point, and PositionOf reads it
            // back after tessellation. The outline must not be changed or reallocated while the
            // contour or its results are in use.
            buffer[i] = lmtessvertex{p.x, p.y, &p};
        }
    }
    ~Contour()
    {
        if (buffer)
            render.DeallocateTesselPol(&buffer);
    }
    Contour(const Contour&) = delete;
    Contour& operator=(const Contour&) = delete;
    bool Valid() const { return count > 0; }
};

// Where a vertex of the tessellation lies: its source point, or a point along a source edge.
PointF PositionOf(const lmtesspoint& vertex)
{
    // A point that came from an input contour is read straight from the outline, so it keeps its
    // exact coordinates.
    if (vertex.source)
        return *static_cast<const PointF*>(vertex.source);
    // A vertex with neither a source nor a full edge falls back to a default point, so no null
    // pointer is followed.
    if (!vertex.edgeFrom || !vertex.edgeTo)
        return PointF{};
    const PointF a = *static_cast<const PointF*>(vertex.edgeFrom);
    const PointF b = *static_cast<const PointF*>(vertex.edgeTo);
    // For an edge from (0,0) to (4,2) and a fraction of 0.25, this gives (1,0.5).
    return PointF{a.x + vertex.fraction * (b.x - a.x), a.y + vertex.fraction * (b.y - a.y)};
}

using EdgeKey = std::pair<uint16_t, uint16_t>;

// Puts the smaller index first, because two neighbouring triangles may run along their shared edge
// in opposite directions: (7,3) and (3,7) must give one key.
EdgeKey KeyOf(uint16_t a, uint16_t b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }

// Splits the triangles into edge-connected pieces: neighbours across edges that lie on no input
// contour belong to the same piece.
std::vector<std::vector<int>> GrowPieces(const lmtesstriangle* triangles, int triangleCount)
{
    auto corners = [&](int t) {
        const lmtesstriangle& tri = triangles[t];
        return std::array<uint16_t, 3>{tri.index0, tri.index1, tri.index2};
    };
    // Edge k joins corner k to the next one, and edge 2 leads back to corner 0. The same k indexes
    // edgeFlags below.
    auto edgeOf = [&](int t, int k) {
        const auto c = corners(t);
        return KeyOf(c[static_cast<size_t>(k)], c[static_cast<size_t>((k + 1) % 3)]);
    };
    // Lists, for each edge, the triangles not yet given to a piece. An edge shared by two
    // triangles names both, so a neighbour is found by a lookup of the edge.
    std::map<EdgeKey, std::vector<int>> edges;
    for (int t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            edges[edgeOf(t, k)].push_back(t);
    // Takes a triangle out of the map when all three of its edges are still there.
    auto take = [&](int t) {
        // The first pass only looks, and the second erases. A triangle that fails the check leaves
        // the map unchanged, and a triangle can never join two pieces.
        for (int k = 0; k < 3; ++k) {
            auto found = edges.find(edgeOf(t, k));
            if (found == edges.end() || std::find(found->second.begin(), found->second.end(), t) == found->second.end())
                return false;
        }
        for (int k = 0; k < 3; ++k) {
            auto found = edges.find(edgeOf(t, k));
            found->second.erase(std::find(found->second.begin(), found->second.end(), t));
            // Empty lists are removed at once. The outer loop can thus end on an empty map, and
            // front() always finds an entry.
            if (found->second.empty())
                edges.erase(found);
        }
        return true;
    };
    std::vector<std::vector<int>> pieces;
    while (!edges.empty()) {
        // Any triangle still in the map can start a piece. Each round removes at least the seed's
        // entries, so the loop ends.
        const int seed = edges.begin()->second.front();
        if (!take(seed)) {
            // A triangle whose edges are not all left cannot start a piece; drop its entries.
            for (auto it = edges.begin(); it != edges.end();) {
                std::erase(it->second, seed);
                it = it->second.empty() ? edges.erase(it) : std::next(it);
            }
            continue;
        }
        std::vector<int> piece{seed};
        // An explicit stack replaces recursion, so a piece of many thousand triangles does not
        // exhaust the call stack. Each entry carries the edge and the triangle it was reached
        // from.
        std::vector<std::pair<EdgeKey, int>> stack;
        auto pushInnerEdges = [&](int t) {
            for (int k = 0; k < 3; ++k)
                if (triangles[t].edgeFlags[k] == 0)
                    stack.emplace_back(edgeOf(t, k), t);
        };
        pushInnerEdges(seed);
        while (!stack.empty()) {
            const auto [edge, from] = stack.back();
            stack.pop_back();
            auto found = edges.find(edge);
            if (found == edges.end())
                continue;
            // The triangle the edge came from was taken earlier and is gone from the list, so the
            // front entry is the neighbour. With triangles (0,1,2) and (0,2,3), a flag of 0 on
            // edge 0-2 gives one piece of both; any other flag gives two pieces.
            const int other = found->second.front();
            if (other == from || !take(other))
                continue;
            piece.push_back(other);
            pushInnerEdges(other);
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace

// Compares addresses; a null or foreign pointer that is not in the list answers -1.
int CBereichListe::IndexOf(const CBereich* object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object)
            return static_cast<int>(i);
    return -1;
}

// Takes ownership and returns the position. The object must not be null.
int CBereichListe::Insert(std::unique_ptr<CBereich> object)
{
    CBereich* inserted = object.get();
    const bool tiled = inserted->IsTiled();
    if (tiled) {
        // While loading, the ids stay as they were set. Otherwise a tiled area without an id, or
        // with one already in use, gets a free one; its own id does not count as used because it
        // is not in the list yet.
        if (!loading && (inserted->layerId == 0 || LayerIdUsed(inserted->layerId)))
            inserted->layerId = NextFreeLayerId();
        SetDirty();
    }
    // Stops at the first object of the same or a higher kind, so a new object lies above the
    // others of its kind. Into kinds 1, 3, 52, 52 a new 52 goes to index 2.
    auto at = std::find_if(m_objects.begin(), m_objects.end(),
                           [&](const std::unique_ptr<CBereich>& o) { return o->kind >= inserted->kind; });
    const int position = static_cast<int>(at - m_objects.begin());
    m_objects.insert(at, std::move(object));
    // Sent after the insertion, so a receiver already finds the area in the list.
    if (tiled)
        SendEvent(kEventSelectionChanged);
    return position;
}

// Returns null when the points are refused, otherwise a pointer that the list keeps owning. It
// becomes invalid once the object is deleted.
CBereich* CBereichListe::AddPolygonBereich(const PointF* points, int count, uint8_t kind, uint16_t flags)
{
    // Outlines beyond what a plan holds, in place or in number, are not made.
    if (!points || count <= 0 || static_cast<size_t>(count) >= kPlanLargestPointCount ||
        !ArePlanPoints(points, static_cast<size_t>(count)))
        return nullptr;
    auto object = std::make_unique<CBereich>(kind, flags);
    object->SetPolygon(points, count);
    // Taken before the move, which empties the local pointer; the object itself stays at its
    // address.
    CBereich* added = object.get();
    Insert(std::move(object));
    added->Invalidate();
    return added;
}

CBereich* CBereichListe::AddRectBereich(float x1, float y1, float x2, float y2, uint8_t kind)
{
    // A rectangle without width or height is refused, as is one with a corner outside the plan.
    if (x1 == x2 || y1 == y2 || !IsPlanPoint(PointF{x1, y1}) || !IsPlanPoint(PointF{x2, y2}))
        return nullptr;
    const float minX = std::min(x1, x2), maxX = std::max(x1, x2), minY = std::min(y1, y2), maxY = std::max(y1, y2);
    // Any two opposite corners will do: (3,2) and (1,5) give (1,2), (3,2), (3,5), (1,5),
    // counter-clockwise from the lower left. The flags start at 0, so DrawOutline skips the object
    // until kBereichVisible is set.
    const PointF corners[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    auto object = std::make_unique<CBereich>(kind, 0);
    object->SetPolygon(corners, 4);
    CBereich* added = object.get();
    Insert(std::move(object));
    added->Invalidate();
    return added;
}

int CBereichListe::DeleteSelected()
{
    EngineState& engine = Engine();
    int count = 0;
    // Runs from the end, so erasing an object does not shift those still to be checked. The fixed
    // area survives even when it is selected.
    for (int i = static_cast<int>(m_objects.size()) - 1; i >= 0; --i) {
        CBereich* object = m_objects[static_cast<size_t>(i)].get();
        if (!object->HasFlag(kBereichSelected) || object->HasFlag(kBereichFixed))
            continue;
        // Must come before the erase, since the object's own box tells what to repaint.
        object->Invalidate();
        m_objects.erase(m_objects.begin() + i);
        SetDirty();
        ++count;
    }
    // Reset before the event is sent, so a receiver does not follow a pointer to a deleted object.
    // Both steps happen even when nothing was deleted.
    engine.selectedArea = nullptr;
    SendEvent(kEventSelectionChanged);
    return count;
}

// Passes ownership to the caller, and dropping the result destroys the object. The engine's
// selected area is left alone, so a caller that removes the selected one must deal with that
// pointer. An object not in the list gives null.
std::unique_ptr<CBereich> CBereichListe::Remove(CBereich* object)
{
    const int index = IndexOf(object);
    if (index < 0)
        return nullptr;
    std::unique_ptr<CBereich> removed = std::move(m_objects[static_cast<size_t>(index)]);
    m_objects.erase(m_objects.begin() + index);
    return removed;
}

// Removes the fixed area as well, unlike DeleteSelected. The selection is reset only if it was one
// of the removed areas.
void CBereichListe::DeleteTiledAreas()
{
    EngineState& engine = Engine();
    std::erase_if(m_objects, [&](const std::unique_ptr<CBereich>& o) {
        if (o->IsTiled() && engine.selectedArea == o.get())
            engine.selectedArea = nullptr;
        return o->IsTiled();
    });
}

void CBereichListe::Clear()
{
    EngineState& engine = Engine();
    m_imported.clear();
    // The objects go before the screen context is freed, as their destructors still hand textures
    // to the cache.
    m_objects.clear();
    engine.selectedArea = nullptr;
    if (engine.screenContext && engine.render.lm2DFree)
        engine.render.lm2DFree(&engine.screenContext);
}

// Counts from the end and stops at the first object that is not tiled. This gives the full number
// only because the list is sorted by kind.
int CBereichListe::GetAnzBereiche() const
{
    int count = 0;
    for (auto it = m_objects.rbegin(); it != m_objects.rend() && (*it)->IsTiled(); ++it)
        ++count;
    return count;
}

// Moves an area to the top or bottom of the movable tiled areas. Returns 0 if it is fixed, not
// tiled or not in the list, and 1 otherwise, even when it was already in place. The visible pieces
// depend on this order and are recomputed by RecalcZOrder.
int CBereichListe::ChangeZOrder(CBereich* area, bool toFront)
{
    // After the loop b is the area's index, d the first movable tiled index and c the last. The
    // fixed area is skipped, so nothing is placed by its position.
    int b = -1, c = -1, d = -1;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const CBereich* o = m_objects[i].get();
        if (o->kind != kKindTiled || o->HasFlag(kBereichFixed))
            continue;
        if (o == area)
            b = static_cast<int>(i);
        if (d < 0)
            d = static_cast<int>(i);
        c = static_cast<int>(i);
    }
    if (b < 0 || c < 0 || d < 0)
        return 0;
    const int target = toFront ? d : c;
    if (b != target) {
        std::unique_ptr<CBereich> moving = std::move(m_objects[static_cast<size_t>(b)]);
        m_objects.erase(m_objects.begin() + b);
        // The target stays right after the erase in both directions. Moving index 2 to 4 shifts
        // the others to 2 and 3, and inserting at 4 puts the area behind them.
        m_objects.insert(m_objects.begin() + target, std::move(moving));
        area->Invalidate();
        SetDirty();
    }
    return 1;
}

void CBereichListe::CreateWorkingArea(const CBereich* workingArea)
{
    // At most one whole-surface area is made here: a second call finds the first one and does
    // nothing.
    if (FixedObject() || !workingArea || workingArea->outline.empty())
        return;
    auto whole = std::make_unique<CBereich>(kKindTiled, kBereichPenFollowsSelection | kBereichVisible | kBereichFixed);
    whole->SetPolygon(workingArea->outline.data(), static_cast<int>(workingArea->outline.size()));
    whole->layerId = NextFreeLayerId();
    // After the last object of kind below 53: the end of the list.
    auto at = std::find_if(m_objects.begin(), m_objects.end(),
                           [](const std::unique_ptr<CBereich>& o) { return o->kind >= 53; });
    // At the bottom of the list, the whole surface is cut by the objects above it and shows only
    // what they leave free.
    m_objects.insert(at, std::move(whole));
    SetDirty();
}

// Each id is visible to the next search, so no two objects receive the same one. Ids 0, 2, 0
// become 3, 2, 1, as the bottom object is served first.
void CBereichListe::AssignLayerIds()
{
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->layerId == 0)
            (*it)->layerId = NextFreeLayerId();
}

uint16_t CBereichListe::NextFreeLayerId() const
{
    // The counter is wider than the id: a 16-bit one would wrap from 65535 to 0 and the loop would
    // never end. The result 0 means that all ids are taken.
    for (uint32_t id = 1; id <= std::numeric_limits<uint16_t>::max(); ++id)
        if (!LayerIdUsed(static_cast<uint16_t>(id)))
            return static_cast<uint16_t>(id);
    return 0;
}

bool CBereichListe::LayerIdUsed(uint16_t id) const
{
    // Zero stands for "no id yet", so it counts as used and is never handed out.
    return id == 0 || std::any_of(m_objects.begin(), m_objects.end(),
                                  [id](const std::unique_ptr<CBereich>& o) { return o->layerId == id; });
}

CBereich* CBereichListe::FixedObject() const
{
    for (const auto& o : m_objects)
        if (o->HasFlag(kBereichFixed))
            return o.get();
    return nullptr;
}

void CBereichListe::DeselectFixed()
{
    EngineState& engine = Engine();
    if (engine.selectedArea && engine.selectedArea->HasFlag(kBereichFixed)) {
        engine.selectedArea->SetSelected(false);
        engine.selectedArea->Invalidate();
        engine.selectedArea = nullptr;
    }
}

void CBereichListe::SetConturMode(bool on)
{
    // Touches only objects that have a tile and does not repaint them.
    for (const auto& o : m_objects)
        if (o->layout.tileIndex >= 0)
            o->SetFlags(kBereichContour, on);
}

void CBereichListe::RecalcZOrder()
{
    EngineState& engine = Engine();
    const HCURSOR previous = engine.waitCursor ? SetCursor(engine.waitCursor) : nullptr;
    for (const auto& o : m_objects) {
        if (o->kind != kKindTiled)
            continue;
        // Tiled outlines that test as clockwise are turned round before they are cut. Going from
        // the top down, the tiled areas above have already been turned when they serve as holes.
        // This must precede ComputePieces, whose contours point into the outline.
        if (o->OrientationTest())
            o->Reverse();
        ComputePieces(*o);
    }
    if (engine.waitCursor)
        SetCursor(previous);
}

int CBereichListe::CountOfKind(uint8_t kind) const
{
    return static_cast<int>(std::count_if(m_objects.begin(), m_objects.end(),
                                          [kind](const std::unique_ptr<CBereich>& o) { return o->kind == kind; }));
}

void CBereichListe::ComputePieces(CBereich& area)
{
    // Cleared first, so an early return leaves no pieces from an older state behind.
    area.pieces.clear();
    EngineState& engine = Engine();
    const HvRenderFunctions& render = engine.render;
    if (!render.Complete())
        return;
    Contour outer(render, area);
    if (!outer.Valid() || !render.BeginPolygon(outer.count, 0, 0, outer.buffer))
        return;
    // Keeps the hole contours alive until the results have been read, since their buffers were
    // given to the tessellator and are freed by the destructors.
    std::vector<std::unique_ptr<Contour>> holes;
    auto addHole = [&](const CBereich& object) {
        // A cheap test by bounding boxes that spares the tessellator objects far away. It may let
        // through one that does not really cut the area.
        if (!object.Overlaps(area))
            return;
        auto hole = std::make_unique<Contour>(render, object);
        if (hole->Valid() && render.AddHolePolygon(hole->count, hole->buffer))
            holes.push_back(std::move(hole));
    };
    for (const CBereich* mask : {engine.workingArea.upperMask.get(), engine.workingArea.lowerMask.get()})
        if (mask)
            addHole(*mask);
    // Everything before the area in the list lies above it and hides part of it; the area itself
    // and what follows do not count.
    const int index = IndexOf(&area);
    for (int i = 0; i < index; ++i)
        addHole(*m_objects[static_cast<size_t>(i)]);
    // Nothing cuts the area, so pieces stays empty. An empty list therefore does not mean that the
    // area is hidden.
    if (holes.empty())
        return;

    int32_t pointCount = 0, triangleCount = 0;
    lmtesspoint* points = nullptr;
    lmtesstriangle* triangles = nullptr;
    if (!render.EndPolygon(&pointCount, &points, &triangleCount, &triangles))
        return;
    // The signs are checked before the casts, because a negative count would turn into a huge
    // unsigned one.
    if (pointCount >= 0 && triangleCount >= 0 && static_cast<size_t>(pointCount) <= kMaxTessellationSize &&
        static_cast<size_t>(triangleCount) <= kMaxTessellationSize) {
        for (const std::vector<int>& piece : GrowPieces(triangles, triangleCount)) {
            std::vector<PointF> corners;
            corners.reserve(piece.size() * 3);
            for (int t : piece) {
                const lmtesstriangle& tri = triangles[t];
                // Corners are stored as points, three per triangle, so a piece of two triangles
                // has six. An index beyond the point count gives a default point and no read
                // outside the array.
                for (uint16_t v : {tri.index0, tri.index1, tri.index2})
                    corners.push_back(v < pointCount ? PositionOf(points[v]) : PointF{});
            }
            area.pieces.push_back(std::move(corners));
        }
    }
    // Reached for oversized results too, so the arrays are always returned. The corners were
    // copied by value and do not depend on them.
    render.DeallocateTesselPntsAndTris(&points, &triangles);
}

void CBereichListe::Draw(HDC dc, const WorldTransform& transform, const BoxF& visible) const
{
    // Drawn from the bottom of the list up, so that a lower index lies above.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        (*it)->DrawOutline(dc, transform, visible);
    const EngineState& engine = Engine();
    // Handles come after all the outlines, so no object covers them.
    if (engine.selectedArea && engine.selectedArea->HasFlag(kBereichMovable) && engine.workingMode == kModeSelect)
        engine.selectedArea->DrawVertexHandles(dc, transform);
}

void CBereichListe::DrawMarkers(HDC dc, const WorldTransform& transform) const
{
    // A pass of its own, separate from Draw, so the caller can put the markers on top of the
    // finished picture.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        if ((*it)->HasFlag(kBereichSelected))
            DrawOriginMarker(**it, dc, transform);
}

}  // namespace fliesen

namespace fliesen {

void CBereichListe::ClearImported()
{
    EngineState& engine = Engine();
    // The selection may point at an imported member that is not in the main list, so it is reset
    // before the members are destroyed.
    for (const auto& member : m_imported)
        if (engine.selectedArea == member.get())
            engine.selectedArea = nullptr;
    m_imported.clear();
}

// Encloses the members that would really be placed; sheets and empty outlines do not count. If
// none is left, the box stays inverted with minX above maxX, which PlaceSheet tests.
BoxF CBereichListe::ImportedBox() const
{
    BoxF box{1e20f, 1e20f, -1e20f, -1e20f};
    for (const auto& member : m_imported) {
        if (member->HasFlag(kBereichSheet) || member->outline.empty())
            continue;
        member->RecomputeBoundingBox();
        box.minX = std::min(box.minX, member->boundingBox.minX);
        box.minY = std::min(box.minY, member->boundingBox.minY);
        box.maxX = std::max(box.maxX, member->boundingBox.maxX);
        box.maxY = std::max(box.maxY, member->boundingBox.maxY);
    }
    return box;
}

// Returns false in two different states: without a usable set or rectangle the imported members
// stay for another try, while a set that lands outside the plan is dropped.
bool CBereichListe::PlaceSheet(float x1, float y1, float x2, float y2)
{
    const BoxF set = ImportedBox();
    if (m_imported.empty() || set.minX > set.maxX)
        return false;
    float f = 1;
    PointF anchor{x2, y2};
    // FLT_MAX in x1 or y1 means that no rectangle was drawn: the set keeps its size and its lower
    // left corner goes to (x2, y2).
    if (x1 != FLT_MAX && y1 != FLT_MAX) {
        const float width = std::fabs(x2 - x1), height = std::fabs(y2 - y1);
        const float setWidth = set.maxX - set.minX, setHeight = set.maxY - set.minY;
        // A flat set has no proportions to keep: fitting it would divide by zero.
        if (width < 1e-7f || height < 1e-7f || setWidth <= 0 || setHeight <= 0)
            return false;
        // The smaller ratio keeps the proportions and lets the set fit both ways. A set of 4 by 2
        // in a rectangle of 2 by 2 gives 0.5 and becomes 2 by 1, placed at the lower left corner.
        f = std::min(width / setWidth, height / setHeight);
        anchor = PointF{std::min(x1, x2), std::min(y1, y2)};
    }
    // With a set minimum of (10,20), f = 0.5 and anchor (1,1), the point (14,22) lands on (3,2).
    auto placedAt = [&](PointF p) { return PointF{(p.x - set.minX) * f + anchor.x, (p.y - set.minY) * f + anchor.y}; };
    // The members leave the import list before Insert sends its events, so a receiver does not
    // find a half-placed set there.
    std::vector<std::unique_ptr<CBereich>> members = std::move(m_imported);
    m_imported.clear();
    EngineState& engine = Engine();
    // A set that would land beyond what a plan holds is dropped whole, as a cancelled one is.
    bool fits = true;
    // All points are tested before any is changed, so a set is placed completely or not at all.
    // Sheets are exempt because they are not inserted.
    for (const auto& member : members)
        for (const PointF& p : member->outline)
            fits = fits && (member->HasFlag(kBereichSheet) || IsPlanPoint(placedAt(p)));
    if (!fits) {
        for (const auto& member : members)
            if (engine.selectedArea == member.get())
                engine.selectedArea = nullptr;
        return false;
    }
    for (auto& member : members) {
        if (engine.selectedArea == member.get())
            engine.selectedArea = nullptr;
        // A sheet is not inserted and is destroyed with the local vector, which is why the
        // selection was reset just before.
        if (member->HasFlag(kBereichSheet))
            continue;
        for (PointF& p : member->outline)
            p = placedAt(p);
        member->RecomputeBoundingBox();
        CBereich* placed = member.get();
        Insert(std::move(member));
        placed->Invalidate();
    }
    // Insert marks the plan as changed only for tiled areas, so a set of other kinds needs this
    // call.
    SetDirty();
    return true;
}

}  // namespace fliesen
