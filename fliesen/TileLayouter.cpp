/*
 * Lays a tile pattern on an area and paints it. LayoutTiles fixes the origin and angle and has
 * BuildTileTextures render one repeat cell, joints included, or take it from the shared cache;
 * PaintTiles later spreads that cell over the outline, or places single tiles when the cell would
 * be magnified too much. The cell depends on the tile, joint width and joint colour but not on
 * origin or angle, so SetUrsprung and SetWinkel change the placement and repaint without rendering
 * again. Painting goes through one screen-sized context kept in the engine state and addressed in
 * screen pixels, from which the outline's part is copied to the DC.
 */
#include "fliesen/TileLayouter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "fliesen/CBereich.h"
#include "fliesen/CFliese.h"
#include "fliesen/CTexturCanvas.h"
#include "fliesen/EngineState.h"
#include "fliesen/Geometry.h"
#include "fliesen/HvRenderBinding.h"
#include "fliesen/Lattice.h"
#include "fliesen/PlanBounds.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinWindowGeometry.h"

namespace fliesen {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kNoJoint = 0.00001f;  // cm; a joint this thin lets a tile fill its cell
constexpr int kFullCellSlack = 2;     // pixels a full-cell tile's corner may miss the cell's corner
// Side of the square invalidated around the origin, 48 pixels each way. The marker's arrows reach
// 25 pixels, an axis of 20 plus a tip of 5, so the square covers it at any angle.
constexpr int kOriginMarkerSize = 96;
constexpr COLORREF kWhite = 0xFFFFFF;

// One coordinate equal to kNoValue is enough to make the whole point count as absent.
bool IsNone(PointF p) { return p.x == kNoValue || p.y == kNoValue; }

// Rounds the magnitude up to a whole number and then to an even one: 767.2 gives 768, 5 gives 6,
// and 0 stays 0.
int EvenCeil(float size)
{
    const int whole = static_cast<int>(std::ceil(std::fabs(size)));
    return whole + (whole & 1);
}

// Lengthens a lattice step by the joint along its own direction, so neighbouring tiles move apart
// by that much: (30, 40) has length 50 and with a joint of 5 becomes (33, 44). A zero step has no
// direction and is returned unchanged, which avoids dividing by zero.
PointF Grown(PointF v, float joint)
{
    const float length = std::hypot(v.x, v.y);
    return length > 0 ? PointF{v.x + joint * v.x / length, v.y + joint * v.y / length} : v;
}

// The screen-sized context areas are painted in, made again when the screen's size changed;
// false when it cannot be had.
bool EnsureScreenContext(EngineState& engine)
{
    const SIZE wanted{EvenCeil(static_cast<float>(GetSystemMetrics(SM_CXSCREEN))),
                      EvenCeil(static_cast<float>(GetSystemMetrics(SM_CYSCREEN)))};
    if (engine.screenContext &&
        (wanted.cx != engine.screenContextSize.cx || wanted.cy != engine.screenContextSize.cy))
        engine.render.lm2DFree(&engine.screenContext);
    if (!engine.screenContext) {
        // Cleared before the attempt, so that a failed lm2DInit leaves no pointer to the freed
        // context's pixels.
        engine.screenPixels = nullptr;
        if (wanted.cx <= 0 || wanted.cy <= 0 || !engine.render.lm2DInit ||
            !engine.render.lm2DInit(wanted.cx, wanted.cy, 0, &engine.screenContext, &engine.screenPixels) ||
            !engine.screenContext) {
            engine.screenContext = nullptr;
            return false;
        }
        // Recorded only after success; the comparison above and the clamping in PaintTiles rely on
        // it describing the existing context.
        engine.screenContextSize = wanted;
    }
    return true;
}

void FilledTriangle(HDC dc, POINT a, POINT b, POINT c)
{
    const POINT points[3] = {a, b, c};
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, points, 3);
    SelectObject(dc, oldBrush);
}

POINT At(float x, float y) { return POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))}; }

// An axis from `from` to `to` with a filled arrow head whose base runs 5 pixels to either side of
// `to` and whose tip lies 5 pixels beyond it.
void Axis(HDC dc, float fx, float fy, float tx, float ty)
{
    MoveToEx(dc, static_cast<int>(std::lround(fx)), static_cast<int>(std::lround(fy)), nullptr);
    LineTo(dc, static_cast<int>(std::lround(tx)), static_cast<int>(std::lround(ty)));
    const float length = std::hypot(tx - fx, ty - fy);
    // Without a length there is no direction for the head, so it is left out.
    if (length <= 0)
        return;
    // (dx, dy) is the unit direction and (-dy, dx) is perpendicular to it. An axis from (0, 0) to
    // (20, 0) gets a head with the corners (20, 5), (20, -5) and (25, 0).
    const float dx = (tx - fx) / length, dy = (ty - fy) / length;
    FilledTriangle(dc, At(tx - 5 * dy, ty + 5 * dx), At(tx + 5 * dy, ty - 5 * dx), At(tx + 5 * dx, ty + 5 * dy));
}

// A cell is rendered kCellPixels texels wide. Drawn larger than that on the screen each texel
// becomes a block, and a joint of a few millimetres, which takes at least a texel, covers metres
// of a wall laid with a tile a kilometre wide. Such cells are painted tile by tile at the screen's
// own resolution instead, as long as few enough cells cover the area that this stays cheap.
constexpr float kMostCellsPaintedOneByOne = 4096;

bool CellLargerThanItsTexture(const TileLayout& layout, const WorldTransform& t, const RECT& box)
{
    // Cell sizes are in centimetres and the scale is in pixels per metre, hence the 0.01.
    const float w = 0.01f * layout.cellWidth * std::fabs(t.scaleX);
    const float h = 0.01f * layout.cellHeight * std::fabs(t.scaleY);
    if (!(w > kCellPixels) && !(h > kCellPixels))
        return false;
    // The 2 added on each axis allows for cells cut by the box's edges. Cells of 2000 by 2000
    // pixels over a box of 1000 by 1000 give 2.5 * 2.5 = 6.25. If only one side is large and the
    // other tiny, the count soars and the texture is used after all.
    const float cells = (static_cast<float>(box.right - box.left) / w + 2) *
                        (static_cast<float>(box.bottom - box.top) / h + 2);
    return cells <= kMostCellsPaintedOneByOne;
}

// Paints the area's tiles one by one over the joint colour into the screen context, within `box`
// (screen pixels): the tile's own bitmap, or white for contours, placed as the rendered cell
// places it (the tile in the middle of its cell, the cell's corner at the texture origin). False
// when the tile's bitmap cannot be had.
bool PaintTilesOneByOne(const CBereich& area, const std::vector<lm2DVertex>& outline, const WorldTransform& t,
                        POINT toScreen, const RECT& box, bool contour)
{
    EngineState& engine = Engine();
    const HvRenderFunctions& render = engine.render;
    const TileLayout& layout = area.layout;
    const CFliese* tile = engine.tileList.At(layout.tileIndex);
    // Every failure returns before the first drawing call, so PaintTiles can fall back on the cell
    // texture with the context untouched.
    if (!tile || tile->record.pointCount == 0)
        return false;
    lmtextyp* bitmap = nullptr;
    if (!contour) {
        std::lock_guard lock(engine.textures.Lock());
        BITMAPINFOHEADER header{};
        if (!engine.textures.LoadTextur(tile->TexturFile(), &header, &bitmap) || !bitmap)
            return false;
    }
    const TileRecord& record = tile->record;
    // Cell coordinates (cm, along the tile's rows from the texture origin) to screen pixels.
    const double radians = static_cast<double>(layout.angle) * kRadiansPerDegree;
    const double c = std::cos(radians), s = std::sin(radians);
    // Turns a vector by the layout's angle and scales it to pixels, without any offset. The
    // rotation is the inverse of the one PaintTiles uses for its texture coordinates, so both ways
    // of painting put the tiles in the same place. At angle 0 and 100 pixels per metre, 30 cm
    // become 30 pixels.
    auto linear = [&](double qx, double qy) {
        return std::pair<double, double>{0.01 * t.scaleX * (c * qx + s * qy), 0.01 * t.scaleY * (c * qy - s * qx)};
    };
    // The steps are grown just as in BuildTileTextures; otherwise the spacing here would differ
    // from that of the rendered cell.
    const PointF a = Grown(record.latticeA, layout.jointWidth), b = Grown(record.latticeB, layout.jointWidth);
    const auto [ax, ay] = linear(a.x, a.y);
    const auto [bx, by] = linear(b.x, b.y);
    auto [centreX, centreY] = linear(0.5 * layout.cellWidth, 0.5 * layout.cellHeight);
    centreX += static_cast<double>(t.scaleX) * layout.originX + t.offsetX + toScreen.x;
    centreY += static_cast<double>(t.scaleY) * layout.originY + t.offsetY + toScreen.y;
    // The walk over the lattice starts at its tile nearest to the screen's origin.
    const double determinant = ax * by - ay * bx;
    // Solves centre + i*a + j*b = 0 and rounds i and j, which moves the start by whole steps and
    // leaves the pattern where it was. With a = (100, 0), b = (0, 50) and the centre at (1030,
    // -220), i is -10 and j is 4, giving (30, -20). This is done in double because a distant
    // origin would cost the float vertices their precision. Parallel steps have a zero determinant
    // and no solution, so the centre stays.
    if (determinant != 0) {
        const double i = std::round((-centreX * by + centreY * bx) / determinant);
        const double j = std::round((-ax * centreY + ay * centreX) / determinant);
        centreX += i * ax + j * bx;
        centreY += i * ay + j * by;
    }
    std::vector<lm2DVertex> vertices;
    RECT tileBox{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < record.pointCount; ++i) {
        const PointF p = record.points[i];
        const auto [dx, dy] = linear(p.x, p.y);
        lm2DVertex vertex{static_cast<float>(centreX + dx), static_cast<float>(centreY + dy), 0, 0};
        // Contours are filled with plain white and need no texture coordinates, so a failure
        // matters only for the bitmap.
        if (!TileTexturCoordinates(record, p, vertex.u, vertex.v) && !contour)
            return false;
        // The box is measured from the tile's centre, not from its place on the screen, and is
        // rounded outwards so that it encloses the whole tile.
        tileBox.left = std::min(tileBox.left, static_cast<LONG>(std::floor(dx)));
        tileBox.top = std::min(tileBox.top, static_cast<LONG>(std::floor(dy)));
        tileBox.right = std::max(tileBox.right, static_cast<LONG>(std::ceil(dx)));
        tileBox.bottom = std::max(tileBox.bottom, static_cast<LONG>(std::ceil(dy)));
        vertices.push_back(vertex);
    }
    // The whole outline gets the joint colour first; what the tiles leave uncovered then shows as
    // joint.
    FillColoured(render, outline.data(), static_cast<int>(outline.size()), -1, engine.screenContext,
                 layout.jointColour);
    const PointF basis[2] = {{static_cast<float>(ax), static_cast<float>(ay)},
                             {static_cast<float>(bx), static_cast<float>(by)}};
    // One pixel larger than the box on each side, so that the edges made by clipping fall outside
    // the part that is copied. Tiles are cut to this rectangle and not to the outline; the clip
    // region in PaintTiles does the rest.
    const RECT around{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
    EnumerateTiles(vertices, basis, box, tileBox, [&](const std::vector<lm2DVertex>& placed) {
        const std::vector<lm2DVertex> inside = ClipVerticesToRect(placed, around);
        // Fewer than three points enclose nothing, as for a tile lying wholly outside.
        if (inside.size() < 3)
            return;
        const int count = static_cast<int>(inside.size());
        if (contour)
            FillColoured(render, inside.data(), count, -1, engine.screenContext, kWhite);
        else
            render.lm2DTexPol(engine.screenContext, count, inside.data(), bitmap);
    });
    return true;
}

}  // namespace

// `which` is a set of bits naming the textures wanted; those found in the cache are struck off and
// the others rendered. The new tile index, joint width and colour stay in the layout even when the
// result is false, while its textures may then be null.
bool BuildTileTextures(TileLayout& layout, int32_t tileIndex, float jointWidth, COLORREF jointColour, int which)
{
    EngineState& engine = Engine();
    const HvRenderFunctions& render = engine.render;
    // The textures of the previous combination go back to the cache that shares them.
    if (layout.tileTexture || layout.contourTexture) {
        // Must run while the layout still holds the index, joint width and colour that belong to
        // the old textures, so before the assignments below.
        engine.renderedTextures.CacheTextures(layout);
        layout.tileTexture = nullptr;
        layout.contourTexture = nullptr;
    }
    layout.tileIndex = tileIndex;
    layout.jointWidth = jointWidth;
    layout.jointColour = jointColour;
    engine.renderedTextures.FindTextures(layout);
    if (layout.tileTexture)
        which &= ~kBuildTileTexture;
    if (layout.contourTexture)
        which &= ~kBuildContourTexture;
    // With nothing left to render, cellWidth and cellHeight stay as they are after FindTextures.
    if (!(which & kBuildBothTextures))
        return true;

    const CFliese* tile = engine.tileList.At(tileIndex);
    if (!tile || !render.Complete())
        return false;
    lmtextyp* bitmap = nullptr;
    {
        std::lock_guard lock(engine.textures.Lock());
        BITMAPINFOHEADER header{};
        if (!engine.textures.LoadTextur(tile->TexturFile(), &header, &bitmap) || !bitmap)
            return false;
    }
    const TileRecord& record = tile->record;
    const PointF a = Grown(record.latticeA, jointWidth), b = Grown(record.latticeB, jointWidth);
    const PointF cell = LatticePeriods(a, b);
    // A cell a plan cannot hold is not laid, so that the area's layout can always be stored.
    if (!(cell.x > 0) || !(cell.y > 0) || !IsPlanSize(cell.x) || !IsPlanSize(cell.y) || record.pointCount == 0)
        return false;
    layout.cellWidth = cell.x;
    layout.cellHeight = cell.y;

    // Texels per centimetre, separate for each axis because the cell is stretched to fill a square
    // texture: for a cell of 20 by 40 cm, sx is twice sy. PaintTiles undoes the stretch by
    // dividing by each side.
    const float sx = kCellPixels / cell.x, sy = kCellPixels / cell.y;
    std::vector<lm2DVertex> vertices;
    RECT tileBox{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int i = 0; i < record.pointCount; ++i) {
        const PointF p = record.points[i];
        // Cutting towards zero treats both sides of the tile's centre alike: -12.7 becomes -12 and
        // 12.7 becomes 12.
        lm2DVertex vertex{std::trunc(p.x * sx), std::trunc(p.y * sy), 0, 0};
        if (!TileTexturCoordinates(record, p, vertex.u, vertex.v))
            return false;
        // Taken before the vertices are moved to the middle of the cell, so the box is relative to
        // the tile's own origin, as in PaintTilesOneByOne.
        tileBox.left = std::min(tileBox.left, static_cast<LONG>(vertex.x));
        tileBox.top = std::min(tileBox.top, static_cast<LONG>(vertex.y));
        tileBox.right = std::max(tileBox.right, static_cast<LONG>(vertex.x));
        tileBox.bottom = std::max(tileBox.bottom, static_cast<LONG>(vertex.y));
        vertices.push_back(vertex);
    }
    // The lattice keeps its fractions, so that the cell repeats without seams.
    const PointF basis[2] = {{a.x * sx, a.y * sy}, {b.x * sx, b.y * sy}};
    const int cellPixels = EvenCeil(kCellPixels);

    lm2DContext* context = nullptr;
    void* pixels = nullptr;
    if (!render.lm2DInit(cellPixels, cellPixels, SwapRedBlue(jointColour), &context, &pixels) || !context)
        return false;
    // The tile sits in the middle of its cell, the joint around it; painting tile by tile
    // (PaintTiles) places it there too.
    constexpr float kCellCentre = kCellPixels / 2.0f;
    TranslateVertices(vertices, kCellCentre, kCellCentre);
    // A tile counts as filling the cell when there is practically no joint, it has four corners
    // and each lies within kFullCellSlack of a cell edge in both x and y.
    bool fullCell = jointWidth <= kNoJoint && vertices.size() == 4;
    auto nearEdge = [](float c) { return std::fabs(c) <= kFullCellSlack || std::fabs(c - kCellPixels) <= kFullCellSlack; };
    for (const lm2DVertex& v : vertices)
        fullCell = fullCell && nearEdge(v.x) && nearEdge(v.y);
    if (fullCell)
        for (lm2DVertex& v : vertices) {
            // Corners are pushed one texel past the cell, since truncation can leave them short of
            // the edge and the joint colour would then show as a line in every repeat. A corner at
            // x = 1 goes to -1.
            v.x = v.x < kCellPixels / 2 ? -1.0f : kCellPixels + 1.0f;
            v.y = v.y < kCellPixels / 2 ? -1.0f : kCellPixels + 1.0f;
        }
    const RECT cellRect{0, 0, kCellPixels - 1, kCellPixels - 1};
    const int count = static_cast<int>(vertices.size());
    bool built = true;
    if (which & kBuildTileTexture) {
        if (fullCell) {
            render.lm2DTexPol(context, count, vertices.data(), bitmap);
            render.lm2DColPolLine(context, count, vertices.data(), -1, 1);
        } else {
            EnumerateTiles(render, vertices, basis, cellRect, tileBox, context, bitmap, 0, true, false);
        }
        built = render.lm2DToTex(context, 1, &layout.tileTexture, nullptr) && layout.tileTexture;
    }
    if (built && (which & kBuildContourTexture)) {
        // The context still holds the tile picture, so it is reset to the joint colour before the
        // white tiles are drawn.
        render.lm2DClear(context, SwapRedBlue(jointColour));
        if (fullCell)
            FillColoured(render, vertices.data(), count, 0, context, kWhite);
        else
            EnumerateTiles(render, vertices, basis, cellRect, tileBox, context, nullptr, kWhite, false, false);
        built = render.lm2DToTex(context, 1, &layout.contourTexture, nullptr) && layout.contourTexture;
    }
    render.lm2DFree(&context);
    // Shares what was rendered, even if only the first texture succeeded. Unlike the call at the
    // top, the layout keeps its pointers here.
    engine.renderedTextures.CacheTextures(layout);
    return built;
}

// Lays a tile with the given joint and placement. kNoValue as origin stands for the bounding box's
// minimum corner, and as angle for 0; a hovered edge of this area overrides the angle in either
// case, but the origin only when none was given.
bool LayoutTiles(CBereich& area, int32_t tileIndex, float angle, float jointWidth, COLORREF jointColour,
                 PointF origin)
{
    EngineState& engine = Engine();
    TileLayout& layout = area.layout;
    // An origin or angle beyond what a plan holds changes nothing.
    if ((!IsNone(origin) && !IsPlanPoint(origin)) || (angle != kNoValue && !IsPlanValue(angle)))
        return false;
    // The marker has to be invalidated at its old place, before the origin is overwritten.
    if (area.HasFlag(kBereichSelected))
        InvalidateOriginMarker(layout);
    // Kept in a variable because origin is replaced on the next lines and the edge case below
    // still needs to know.
    const bool originNone = IsNone(origin);
    if (originNone)
        origin = PointF{area.boundingBox.minX, area.boundingBox.minY};
    if (angle == kNoValue)
        angle = 0;
    PointF from, to;
    if (engine.hoveredArea == &area && area.Edge(engine.hoveredEdge, from, to)) {
        // Makes the tile rows run along the edge. The sign is turned because a positive layout
        // angle turns the rows the other way in plan coordinates: an edge from (0, 0) to (1, 1)
        // gives -45 degrees.
        angle = -std::atan2(to.y - from.y, to.x - from.x) * kRadiansToDegrees;
        if (originNone) {
            const PointF p = engine.lastPointer;
            // The end of the edge nearer to the last pointer position becomes the origin, `from`
            // on a tie. For an edge from (0, 0) to (4, 0) and the pointer at (3, 0) it is (4, 0).
            origin = std::hypot(p.x - from.x, p.y - from.y) <= std::hypot(p.x - to.x, p.y - to.y) ? from : to;
        }
    }
    // Cleared only now, since the edge was needed above; a later layout must name its angle or
    // hover again.
    engine.hoveredArea = nullptr;
    engine.hoveredEdge = 0;
    engine.flags |= kFlagPaintBusy;
    layout.angle = angle;
    layout.originX = origin.x;
    layout.originY = origin.y;
    const bool built = BuildTileTextures(layout, tileIndex, jointWidth, jointColour, kBuildBothTextures);
    area.Invalidate();
    SetDirty();
    return built;
}

// Renders the area again from its own values, for example after its tile changed. They are passed
// by value, so LayoutTiles may overwrite the layout `l` refers to. If an edge of the area is
// hovered, its angle still replaces the stored one.
bool Relayout(CBereich& area)
{
    const TileLayout& l = area.layout;
    return LayoutTiles(area, l.tileIndex, l.angle, l.jointWidth, l.jointColour, PointF{l.originX, l.originY});
}

void PaintTiles(const CBereich& area, HDC dc, const WorldTransform& transform)
{
    EngineState& engine = Engine();
    const TileLayout& layout = area.layout;
    const bool contour = area.HasFlag(kBereichContour);
    const lmtextyp* texture = contour ? layout.contourTexture : layout.tileTexture;
    // EnsureScreenContext stands last, so the context is created only when there is something to
    // paint.
    if (!texture || area.outline.size() < 3 || !(layout.cellWidth > 0) || !(layout.cellHeight > 0) ||
        !EnsureScreenContext(engine))
        return;
    // The context is addressed in screen pixels and the DC in client pixels; this is the shift
    // between them, zero without a window.
    POINT toScreen{0, 0};
    if (engine.tileWindow)
        ClientToScreen(engine.tileWindow, &toScreen);
    const float radians = layout.angle * kRadiansPerDegree;
    const float c = std::cos(radians), s = std::sin(radians);
    std::vector<POINT> client;
    std::vector<lm2DVertex> vertices;
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const PointF& p : area.outline) {
        const POINT at = transform.ToPixel(p);
        client.push_back(at);
        const float x = static_cast<float>(at.x + toScreen.x), y = static_cast<float>(at.y + toScreen.y);
        const float dx = p.x - layout.originX, dy = p.y - layout.originY;
        // Texture coordinates count cells from the origin, so whole numbers fall on cell corners.
        // At angle 0 with a cell 50 cm wide, a point 1.25 m to the right of the origin gets 1.25 /
        // 0.5 = 2.5. They come from the exact plan point, not from the rounded pixel.
        vertices.push_back(lm2DVertex{x, y, (c * dx - s * dy) / (0.01f * layout.cellWidth),
                                      (s * dx + c * dy) / (0.01f * layout.cellHeight)});
        box.left = std::min(box.left, at.x + toScreen.x);
        box.top = std::min(box.top, at.y + toScreen.y);
        box.right = std::max(box.right, at.x + toScreen.x);
        box.bottom = std::max(box.bottom, at.y + toScreen.y);
    }
    // Only the part of the context that holds this outline is drawn and goes to the DC.
    const SIZE size = engine.screenContextSize;
    // Cut to the context, as the window may reach beyond the screen on any side. The 1 added to
    // right and bottom makes them exclusive: an outline from 10 to 200 gives 10 to 201.
    box.left = std::max<LONG>(box.left, 0);
    box.top = std::max<LONG>(box.top, 0);
    box.right = std::min<LONG>(box.right + 1, size.cx);
    box.bottom = std::min<LONG>(box.bottom + 1, size.cy);
    if (box.right <= box.left || box.bottom <= box.top || !engine.screenPixels)
        return;
    const int count = static_cast<int>(vertices.size());
    // The cell texture is used for cells of ordinary size and also when painting tile by tile
    // fails.
    if (!CellLargerThanItsTexture(layout, transform, box) ||
        !PaintTilesOneByOne(area, vertices, transform, toScreen, box, contour))
        engine.render.lm2DTexPol(engine.screenContext, count, vertices.data(), texture);
    engine.render.lm2DColPolLine(engine.screenContext, count, vertices.data(), 0, 1);

    // The context holds tiles painted beyond the outline and remains of areas painted earlier; the
    // region keeps both off the DC. SelectClipRgn works with a copy, so the region can be deleted
    // afterwards.
    HRGN clip = CreatePolygonRgn(client.data(), static_cast<int>(client.size()), WINDING);
    SelectClipRgn(dc, clip);
    CopyContextPixels(dc, box.left - toScreen.x, box.top - toScreen.y, size, box, engine.screenPixels);
    SelectClipRgn(dc, nullptr);
    if (clip)
        DeleteObject(clip);
    // A region holds the pixels inside its outline, which leaves out the right and bottom edges
    // of the outline drawn into the context: the outline is drawn again, whole, over the copy.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polyline(dc, client.data(), static_cast<int>(client.size()));
    SelectObject(dc, oldPen);
}

void DrawOriginMarker(const CBereich& area, HDC dc, const WorldTransform& transform)
{
    const EngineState& engine = Engine();
    // Left out during an origin drag, when the window is repainted for each pointer position.
    if (!area.HasFlag(kBereichSelected) || !area.layout.tileTexture || (engine.flags & kFlagOriginDrag))
        return;
    const POINT at = transform.ToPixel(PointF{area.layout.originX, area.layout.originY});
    const float cx = static_cast<float>(at.x), cy = static_cast<float>(at.y);
    const float a = area.layout.angle * kRadiansPerDegree, b = a + 90 * kRadiansPerDegree;
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, at.x - 6, at.y - 6, at.x + 6, at.y + 6);
    Axis(dc, cx - 8 * std::cos(a), cy - 8 * std::sin(a), cx + 20 * std::cos(a), cy + 20 * std::sin(a));
    // The second axis points against b, so at angle 0 the first arrow points right and this one
    // up, as y grows downwards in pixels.
    Axis(dc, cx + 8 * std::cos(b), cy + 8 * std::sin(b), cx - 20 * std::cos(b), cy - 20 * std::sin(b));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

// Works from the origin stored in the layout, so it must be called before that changes, or the old
// marker stays on the screen.
void InvalidateOriginMarker(const TileLayout& layout)
{
    const EngineState& engine = Engine();
    if (!engine.tileWindow)
        return;
    const POINT at = engine.transform.ToPixel(PointF{layout.originX, layout.originY});
    const RECT rect{at.x - kOriginMarkerSize / 2, at.y - kOriginMarkerSize / 2, at.x + kOriginMarkerSize / 2,
                    at.y + kOriginMarkerSize / 2};
    InvalidateRect(engine.tileWindow, &rect, TRUE);
}

// Moves the pattern's origin; 0 without tiles or for a point beyond the plan. The event is sent
// after the new origin is stored, so a listener reads the new value, and UpdateWindow repaints at
// once so that the tiles keep up with a drag.
int32_t SetUrsprung(CBereich& area, float x, float y, bool notify)
{
    if (!area.layout.tileTexture || !IsPlanPoint(PointF{x, y}))
        return 0;
    InvalidateOriginMarker(area.layout);
    area.layout.originX = x;
    area.layout.originY = y;
    if (notify)
        SendEvent(kEventOriginChanged);
    area.Invalidate();
    if (const HWND window = Engine().tileWindow)
        UpdateWindow(window);
    SetDirty();
    return 1;
}

// With fromDrag, x and y are the pointer in plan coordinates; otherwise x is the angle in degrees
// and y is ignored. Only the typed angle needs the range check, since atan2 stays within 180
// degrees either way. The event is sent for drags alone.
int32_t SetWinkel(CBereich& area, float x, float y, bool fromDrag)
{
    if (!area.layout.tileTexture || (!fromDrag && !IsPlanValue(x)))
        return 0;
    if (fromDrag) {
        // The rows follow the line from the pointer to the origin, the one DrawAnglePreview shows.
        // With the origin at (2, 1) and the pointer at (1, 2) this is atan2(1, 1), 45 degrees; a
        // pointer on the origin gives 0.
        area.layout.angle = std::atan2(y - area.layout.originY, area.layout.originX - x) * kRadiansToDegrees;
        SendEvent(kEventAngleChanged);
    } else {
        area.layout.angle = x;
    }
    area.Invalidate();
    if (const HWND window = Engine().tileWindow)
        UpdateWindow(window);
    SetDirty();
    return 1;
}

// Moves the preview line to `point`, or just removes it when the point is none. Drawing the same
// line twice with XOR restores the pixels, so the old line has to be removed before the window is
// repainted, as SetWinkelForBereich does; otherwise the second drawing would leave a line behind.
void DrawAnglePreview(PointF point)
{
    EngineState& engine = Engine();
    if (!engine.tileWindow)
        return;
    HDC dc = GetDC(engine.tileWindow);
    const int oldRop = SetROP2(dc, R2_XORPEN);
    const HGDIOBJ oldPen = SelectObject(dc, engine.originPen ? static_cast<HGDIOBJ>(engine.originPen)
                                                              : GetStockObject(BLACK_PEN));
    auto line = [dc](POINT from, POINT to) {
        MoveToEx(dc, from.x, from.y, nullptr);
        LineTo(dc, to.x, to.y);
    };
    if (engine.anglePreviewShown)
        line(engine.anglePreviewFrom, engine.anglePreviewTo);
    engine.anglePreviewShown = false;
    if (!IsNone(point) && engine.selectedArea) {
        // Both ends are kept in pixels, so the next call hits the same pixels even if the
        // transform or the origin has changed by then.
        engine.anglePreviewFrom = engine.transform.ToPixel(point);
        engine.anglePreviewTo =
            engine.transform.ToPixel(PointF{engine.selectedArea->layout.originX, engine.selectedArea->layout.originY});
        line(engine.anglePreviewFrom, engine.anglePreviewTo);
        engine.anglePreviewShown = true;
    }
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    ReleaseDC(engine.tileWindow, dc);
}

}  // namespace fliesen
