/*
 * Keeps one closed polygon with its drawing tools and tile layout, answers geometric questions
 * about it and paints it through GDI. The bounding box and the extreme vertices are derived from
 * the outline: hit tests, repaints, clipping and the orientation test read these stored values, so
 * a change to the outline must be followed by RecomputeBoundingBox. Changes on screen go through
 * Invalidate, which marks the area the object covers at that moment; a move therefore calls it
 * before and after. Pen and brush belong to the object, while rendered textures are handed back to
 * a shared cache.
 */
#include "fliesen/CBereich.h"

#include <algorithm>
#include <cmath>

#include "fliesen/EngineState.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/XorDrawing.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"

namespace fliesen {

namespace {

// Height differences up to this many metres count as level in OrientationTest.
constexpr float kTolerance = 1e-7f;
// A COLORREF holds its bytes as 0x00BBGGRR, so the high byte is blue and plain 255 is red.
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 255;
}  // namespace

// Chooses the GDI tools by kind. A kind that no branch matches, such as the working area, keeps
// null handles, and DrawOutline then selects the stock null pen and brush. Exterior masks get a
// brush but no pen, so they are filled without a border.
CBereich::CBereich(uint8_t kind, uint16_t flags) : kind(kind), flags(flags)
{
    const EngineState& engine = Engine();
    if (kind == kKindExteriorMask) {
        brush = CreateSolidBrush(kMaskGrey);
    } else if (kind >= kKindWallOpening && kind <= kKindDoor) {
        pen = CreatePen(PS_SOLID, 1, 0);
        brush = CreateSolidBrush(kMaskGrey);
    } else if (kind == kKindTiled && (flags & kBereichFixed)) {
        pen = CreatePen(PS_SOLID, 1, 0);
        brush = CreateSolidBrush(0xFFFFFF);
    } else if (kind == kKindTiled) {
        brush = CreateHatchBrush(HS_FDIAGONAL, kBlue);
        pen = CreatePen(PS_SOLID, 1, (flags & kBereichSelected) ? kRed : kBlue);
    }
    if (engine.flags & kFlagContour)
        this->flags |= kBereichContour;
    // Joint colour and width are copied from the engine's defaults at this moment; a later change
    // of the defaults does not reach existing objects.
    layout.jointColour = engine.defaultJointColour;
    layout.jointWidth = engine.defaultJointWidth;
}

CBereich::~CBereich()
{
    // Needs the engine's texture cache to be alive still, so objects must be destroyed before the
    // engine state.
    ReleaseTextures();
    if (pen)
        DeleteObject(pen);
    if (brush)
        DeleteObject(brush);
}

void CBereich::ReleaseTextures()
{
    // The rendered textures belong to the cache of rendered cells, which shares them between areas
    // and frees them only when it is cleared.
    Engine().renderedTextures.CacheTextures(layout);
    // The pointers are cleared only after the cache has been given the layout that still holds
    // them.
    layout.tileTexture = nullptr;
    layout.contourTexture = nullptr;
}

// The points must not lie in this object's own outline, since assign overwrites it while reading.
// For example A, B, B, C is closed to A, B, B, C, A, loses one B and returns 4. A single point
// stays alone and returns 1, which leaves no real vertex.
int CBereich::SetPolygon(const PointF* points, int count)
{
    if (!points || count < 1)
        return 0;
    outline.assign(points, points + count);
    if (!(outline.back() == outline.front()))
        outline.push_back(outline.front());
    // Drop every point that a later point repeats; the closing point stays.
    for (int i = static_cast<int>(outline.size()) - 2; i >= 0; --i) {
        // The bound j + 1 < size leaves out the closing point; otherwise the first point would
        // match it every time and be erased. The outer loop runs downwards, so an erase does not
        // shift the indices still to be visited.
        for (size_t j = static_cast<size_t>(i) + 1; j + 1 < outline.size(); ++j)
            if (outline[j] == outline[static_cast<size_t>(i)]) {
                outline.erase(outline.begin() + i);
                break;
            }
    }
    // The first point may have recurred later and gone: the outline ends on its new first point.
    if (!(outline.back() == outline.front()))
        outline.push_back(outline.front());
    RecomputeBoundingBox();
    return static_cast<int>(outline.size());
}

void CBereich::RecomputeBoundingBox()
{
    // Starts inverted, so the first point sets all four sides. An empty outline keeps this
    // inverted box, which contains no point and overlaps no ordinary box.
    boundingBox = BoxF{1e20f, 1e20f, -1e20f, -1e20f};
    // The closing point is left out because ties go to the highest index: it would win over vertex
    // 0, and OrientationTest would then read past the end at i + 1. An outline of a single point
    // has no real vertex, so its full size is used instead.
    const int n = RealVertexCount() > 0 ? RealVertexCount() : static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        const PointF& p = outline[static_cast<size_t>(i)];
        const uint16_t index = static_cast<uint16_t>(i);
        // Ties go to the highest index.
        if (p.x <= boundingBox.minX)
            boundingBox.minX = p.x, extremeVertices[0] = index;
        if (p.y <= boundingBox.minY)
            boundingBox.minY = p.y, extremeVertices[1] = index;
        if (p.x >= boundingBox.maxX)
            boundingBox.maxX = p.x, extremeVertices[2] = index;
        if (p.y >= boundingBox.maxY)
            boundingBox.maxY = p.y, extremeVertices[3] = index;
    }
}

// Returns -1 on an edge and 1 inside, so callers must test for non-zero and not for positive. A
// rectangle answers 1 on its border too.
int CBereich::ContainsPoint(PointF point) const
{
    if (outline.size() < 2 || point.x < boundingBox.minX || point.x > boundingBox.maxX || point.y < boundingBox.minY ||
        point.y > boundingBox.maxY)
        return 0;
    if (flags & kBereichRectangle)
        return 1;
    bool inside = false;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        const PointF a = outline[i], b = outline[i + 1];
        // On the border counts as inside. Only the edge itself, not its line beyond the end
        // points: a point on an edge's extension may well lie outside a non-convex outline.
        if (IsPointOnSegment(a, b, point))
            return -1;
        // Counts the edges crossed by a ray running to the right. Comparing both ends with the
        // same strict test counts a vertex at the ray's height once and rules out a.y == b.y, so
        // the division is never by zero. In a square from (0,0) to (2,2), the point (1,1) crosses
        // only the edge at x = 2, and one crossing means inside.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? 1 : 0;
}

// Compares bounding boxes only, so two outlines that do not meet can still answer true. Boxes that
// merely touch count as overlapping.
bool CBereich::Overlaps(const CBereich& other) const
{
    const BoxF& a = boundingBox;
    const BoxF& b = other.boundingBox;
    return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
}

void CBereich::SetSelected(bool on)
{
    // The origin marker is invalidated while the flag is still set, because Invalidate skips the
    // marker once the object is deselected.
    if (flags & kBereichSelected)
        InvalidateOriginMarker(layout);
    flags = on ? (flags | kBereichSelected) : (flags & ~kBereichSelected);
    // The pen is replaced only for tiled areas that carry the follow flag; the brush stays as the
    // constructor made it.
    if (kind == kKindTiled && (flags & kBereichPenFollowsSelection)) {
        if (pen)
            DeleteObject(pen);
        if (on)
            pen = CreatePen(PS_SOLID, 3, kBlue);
        else if (flags & kBereichFixed)
            pen = CreatePen(PS_SOLID, 1, 0);
        else
            pen = CreatePen(PS_SOLID, 1, kBlue);
    }
    Invalidate();
}

// Changes bits only: no repaint and no new pen. Selection goes through SetSelected for that
// reason.
void CBereich::SetFlags(uint16_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); }

void CBereich::Invalidate() const
{
    const EngineState& engine = Engine();
    if (!engine.tileWindow || outline.empty())
        return;
    // Uses the stored box, so it must match the outline that is on screen or about to be drawn.
    InvalidateWorldRect(engine.tileWindow, engine.transform, boundingBox.minX, boundingBox.minY, boundingBox.maxX,
                        boundingBox.maxY);
    if (flags & kBereichSelected)
        InvalidateOriginMarker(layout);
}

// Moves the points alone. Bounding box and layout origin keep their old values until the caller
// updates them, as CloneMoved does.
void CBereich::Translate(float dx, float dy)
{
    for (PointF& p : outline)
        p.x += dx, p.y += dy;
}

bool CBereich::Edge(int index, PointF& from, PointF& to) const
{
    // A closed outline of n points has n - 1 edges, and the last one ends on the closing point. A
    // square stores five points, so indices 0 to 3 are valid.
    if (index < 0 || index >= static_cast<int>(outline.size()) - 1)
        return false;
    from = outline[static_cast<size_t>(index)];
    to = outline[static_cast<size_t>(index) + 1];
    return true;
}

bool CBereich::EdgeGuidedPoint(PointF point, int edge, bool parallel, PointF& out) const
{
    PointF from, to;
    if (!Edge(edge, from, to))
        return false;
    // The vector runs from the edge's end back to its start, and the point moves by the edge's
    // full length. For the edge (0,0) to (2,0), the point (1,1) becomes (-1,1) when parallel and
    // (1,3) when across.
    const float ex = from.x - to.x, ey = from.y - to.y;
    out = parallel ? PointF{point.x + ex, point.y + ey} : PointF{point.x + ey, point.y - ex};
    return !(out == point);
}

int CBereich::NearestVertex(PointF point) const
{
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const float d = std::hypot(outline[i].x - point.x, outline[i].y - point.y);
        // The strict comparison keeps the earliest of equal distances, so vertex 0 wins over the
        // closing point at the same place. Only an empty outline answers -1.
        if (best < 0 || d < bestDistance)
            best = static_cast<int>(i), bestDistance = d;
    }
    return best;
}

// Answers the highest index within the distance, which need not be the nearest vertex. A vertex
// exactly at the distance does not count.
int CBereich::FindVertexNear(PointF point, float distance) const
{
    for (int i = RealVertexCount() - 1; i >= 0; --i) {
        const PointF& p = outline[static_cast<size_t>(i)];
        if (std::hypot(p.x - point.x, p.y - point.y) < distance)
            return i;
    }
    return -1;
}

void CBereich::Reverse()
{
    if (outline.size() < 2)
        return;
    // The closing point is taken off first and added again afterwards, since the first vertex
    // changes: A, B, C, A becomes C, B, A, C. The extreme indices then point at other vertices and
    // have to be recomputed.
    outline.pop_back();
    std::reverse(outline.begin(), outline.end());
    outline.push_back(outline.front());
    RecomputeBoundingBox();
}

// Relies on extremeVertices being current. For (0,0), (0,1), (1,1), (1,0) the tie at x = 0 picks
// index 1; its neighbours have heights 0 and 1, the path rises, and the answer is true.
bool CBereich::OrientationTest() const
{
    const int n = static_cast<int>(outline.size());
    if (n < 3)
        return false;
    const int i = extremeVertices[0];
    const PointF& here = outline[static_cast<size_t>(i)];
    // The predecessor of vertex 0 is at n - 2, because n - 1 is the closing point and repeats
    // vertex 0.
    const PointF& previous = outline[static_cast<size_t>(i == 0 ? n - 2 : i - 1)];
    // After the last real vertex comes the closing point, which is vertex 0: the true neighbour,
    // where taking point 1 would skip a vertex and could judge a counter-clockwise outline wrongly.
    const PointF& next = outline[static_cast<size_t>(i + 1)];
    if (std::fabs(next.y - previous.y) > kTolerance)
        return next.y > previous.y;
    if (std::fabs(here.y - previous.y) > kTolerance)
        return here.y > previous.y;
    return here.y < next.y;
}

std::unique_ptr<CBereich> CBereich::Clone() const
{
    // The constructor creates the copy's own pen and brush; sharing the handles would make both
    // destructors delete them. The pieces are not copied and stay empty until they are computed
    // for the copy.
    auto copy = std::make_unique<CBereich>(kind, flags);
    copy->outline = outline;
    copy->boundingBox = boundingBox;
    std::copy(std::begin(extremeVertices), std::end(extremeVertices), copy->extremeVertices);
    copy->layout = layout;
    // The rendered textures stay with this object; the copy renders its own.
    copy->layout.tileTexture = nullptr;
    copy->layout.contourTexture = nullptr;
    // The copy is not in the list yet, so two clones made in a row can hold the same id. Insert
    // gives a tiled clone a new one if its id has been taken meanwhile.
    copy->layerId = Engine().areas.NextFreeLayerId();
    return copy;
}

std::unique_ptr<CBereich> CBereich::CloneMoved(float dx, float dy, bool copy)
{
    std::unique_ptr<CBereich> clone = copy ? Clone() : nullptr;
    CBereich& target = copy ? *clone : *this;
    target.Invalidate();
    target.Translate(dx, dy);
    // The layout origin moves along, so the tile pattern keeps its position relative to the
    // outline.
    target.layout.originX += dx;
    target.layout.originY += dy;
    target.RecomputeBoundingBox();
    target.Invalidate();
    return clone;
}

void CBereich::RemoveTextur()
{
    if (layout.tileIndex < 0 && !layout.tileTexture)
        return;
    // Runs while tileIndex is still set, so the cache receives the layout that the textures were
    // rendered for.
    ReleaseTextures();
    Invalidate();
    layout.tileIndex = -1;
    SetDirty();
}

void CBereich::DrawOutline(HDC dc, const WorldTransform& transform, const BoxF& visible) const
{
    if (!(flags & kBereichVisible) || outline.size() < 2)
        return;
    if (boundingBox.maxX < visible.minX || boundingBox.minX > visible.maxX || boundingBox.maxY < visible.minY ||
        boundingBox.minY > visible.maxY)
        return;
    const bool textured = layout.tileTexture != nullptr;
    if (textured)
        PaintTiles(*this, dc, transform);
    // A textured object that is not selected shows nothing more.
    if (textured && !(flags & kBereichSelected))
        return;
    std::vector<POINT> pixels;
    pixels.reserve(outline.size());
    for (const PointF& p : outline)
        pixels.push_back(transform.ToPixel(p));
    const HGDIOBJ oldPen = SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    // With tiles painted, the null brush keeps the polygon from covering them, so a selected area
    // shows its tiles and border.
    const HGDIOBJ oldBrush =
        SelectObject(dc, brush && !textured ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    Polygon(dc, pixels.data(), static_cast<int>(pixels.size()));
    // The old tools go back into the context because GDI does not delete a pen or brush that is
    // still selected, and SetSelected or the destructor may delete these later.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void CBereich::DrawVertexHandles(HDC dc, const WorldTransform& transform) const
{
    const HICON icon = Engine().vertexIcon;
    if (!icon)
        return;
    for (int i = 0; i < RealVertexCount(); ++i) {
        const POINT at = transform.ToPixel(outline[static_cast<size_t>(i)]);
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size. The offset
        // of 4 pixels moves it up and left from the vertex.
        DrawIconEx(dc, at.x - 4, at.y - 4, icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
}

void CBereich::DrawDragPreview(HDC dc, const WorldTransform& transform, DragPreview& preview, int step) const
{
    if (!preview.drawn.empty()) {
        // Uses the stored pixels and not a fresh computation: inverting erases only when exactly
        // the same pixels are hit, and start or transform may have changed since.
        XorPolygon(dc, preview.drawn.data(), static_cast<int>(preview.drawn.size()));  // erased by drawing again
        preview.drawn.clear();
    }
    if (step == 0 || outline.empty())
        return;
    // Snaps the drag start to a vertex so that this vertex lands under the pointer. With the
    // vertex at pixel (96,103) and current at (110,100), the offset is (14,-3) whatever the first
    // click was. A positive number must lie within the outline; zero means the last real vertex.
    if (step == 2) {
        int vertex;
        if (preview.vertex > 0)
            vertex = preview.vertex - 1;
        else if (preview.vertex == 0)
            vertex = RealVertexCount() - 1;
        else
            vertex = NearestVertex(transform.ToWorld(preview.start));
        if (vertex >= 0)
            preview.start = transform.ToPixel(outline[static_cast<size_t>(vertex)]);
    }
    const LONG dx = preview.current.x - preview.start.x, dy = preview.current.y - preview.start.y;
    for (const PointF& p : outline) {
        const POINT at = transform.ToPixel(p);
        preview.drawn.push_back(POINT{at.x + dx, at.y + dy});
    }
    XorPolygon(dc, preview.drawn.data(), static_cast<int>(preview.drawn.size()));
}

}  // namespace fliesen
