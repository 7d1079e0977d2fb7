/*
 * Steps through a lattice spanned by two vectors and hands each tile position near a rectangle to
 * a callback. The general walk normalises the vectors, takes one to go from column to column and
 * the other to run down and then up each column. The rendering overload reuses that walk with a
 * callback that draws through the library's function table. LatticePeriods stands apart: it
 * searches a lattice greedily for its repeat along each axis and draws nothing.
 */
#include "fliesen/Lattice.h"

#include <algorithm>
#include <cmath>

#include "fliesen/CTexturCanvas.h"
#include "fliesen/Geometry.h"

namespace fliesen {

namespace {

// A lattice too dense for the rectangle is not drawn tile by tile beyond this.
constexpr int kMaxTiles = 1 << 20;

}  // namespace

int EnumerateTiles(std::vector<lm2DVertex> vertices, const PointF basis[2], const RECT& rect, const RECT& tileBox,
                   const TileDrawer& draw)
{
    const int w = tileBox.right - tileBox.left, h = tileBox.bottom - tileBox.top;
    if (w <= 0 || h <= 0)
        return 0;
    PointF first = basis[0], second = basis[1];
    // Turning a vector round leaves the lattice the same, because the walk takes steps in both
    // directions. Afterwards neither x is negative, and the choice of outer and inner below builds
    // on that.
    if (first.x < 0)
        first = PointF{-first.x, -first.y};
    if (second.x < 0)
        second = PointF{-second.x, -second.y};

    PointF outer, inner;
    bool checkBounds = true;
    // With both x made non-negative, this holds exactly when neither y is negative. For (10,2) and
    // (3,12) the wider step (10,2) becomes outer and (3,12) inner.
    const bool sameSigns = (first.x >= 0) == (first.y >= 0) && (second.x >= 0) == (second.y >= 0);
    if (sameSigns) {
        outer = first.x > second.x ? first : second;
        inner = first.x > second.x ? second : first;
        checkBounds = false;
    } else if (first.x > 0 && first.y >= 0) {
        outer = first, inner = second;
    } else if (second.x > 0 && second.y >= 0) {
        outer = second, inner = first;
    } else {
        outer = first.x > second.x ? first : second;
        inner = first.x > second.x ? second : first;
    }
    // A lattice without extent along either walk would never leave the rectangle.
    if (outer.x <= 0 || inner.y == 0)
        return 0;
    // Makes a rising j move down the rectangle, towards larger y, whichever way inner points:
    // (3,-12) is walked as (-3,12). The stop conditions of both column loops rely on this.
    const float sign = inner.y < 0 ? -1.0f : 1.0f;

    // The columns start left of the rectangle wherever it lies, not only near the origin.
    int k = std::min(static_cast<int>((rect.left - rect.right) / w),
                     static_cast<int>(std::floor((static_cast<float>(rect.left) - w) / outer.x)) - 1);
    int drawn = 0;
    // One vertex list is moved to the position and back again, so `draw` must copy any vertices it
    // wants to keep after it returns.
    auto drawAt = [&](PointF at) {
        TranslateVertices(vertices, at.x, at.y);
        draw(vertices);
        TranslateVertices(vertices, -at.x, -at.y);
        ++drawn;
    };
    auto outsideColumn = [&](PointF at) {
        return checkBounds && (at.x < static_cast<float>(rect.left - w) || at.x > static_cast<float>(rect.right + w));
    };
    // For a rectangle from 0 to 100, a tile 10 wide and outer.x 20, k starts at min(-10, -2) = -10
    // and ends at 6, since 7 * 20 lies beyond 100 + 30. The loop ends because outer.x is positive
    // here.
    for (; static_cast<float>(k) * outer.x <= static_cast<float>(rect.right + 3 * w) && drawn < kMaxTiles; ++k) {
        const PointF base{k * outer.x, k * outer.y};
        for (int j = 0; drawn < kMaxTiles; ++j) {
            const PointF at{base.x + sign * j * inner.x, base.y + sign * j * inner.y};
            if (at.y > static_cast<float>(rect.bottom + h) || outsideColumn(at))
                break;
            // A position above the rectangle is passed over without ending the column, which may
            // still enter the rectangle further down.
            if (at.y >= static_cast<float>(rect.top - h))
                drawAt(at);
        }
        // The upward half starts at 1 because the downward half has already handled the column's
        // base; starting at 0 would draw that tile twice.
        for (int j = 1; drawn < kMaxTiles; ++j) {
            const PointF at{base.x - sign * j * inner.x, base.y - sign * j * inner.y};
            if (at.y < static_cast<float>(rect.top - h) || outsideColumn(at))
                break;
            if (at.y <= static_cast<float>(rect.bottom + h))
                drawAt(at);
        }
    }
    return drawn;
}

int EnumerateTiles(const HvRenderFunctions& render, std::vector<lm2DVertex> vertices, const PointF basis[2],
                   const RECT& rect, const RECT& tileBox, lm2DContext* context, const lmtextyp* texture,
                   COLORREF colour, bool textured, bool outline)
{
    const int32_t lineColour = outline ? 0 : -1;
    return EnumerateTiles(std::move(vertices), basis, rect, tileBox, [&](const std::vector<lm2DVertex>& tile) {
        const int count = static_cast<int>(tile.size());
        // The outline goes on after the texture so that it lies on top. In the other branch
        // FillColoured is given the line colour along with the fill.
        if (textured) {
            render.lm2DTexPol(context, count, tile.data(), texture);
            render.lm2DColPolLine(context, count, tile.data(), lineColour, 1);
        } else {
            FillColoured(render, tile.data(), count, lineColour, context, colour);
        }
    });
}

namespace {

// The walk over the lattice that brings one coordinate (0: x, 1: y) nearest to zero.
PointF ShortestAlong(PointF e1, PointF e2, int axis)
{
    // Each move sits beside its opposite, at indices 0 and 1 or 2 and 3, so `previous ^ 1` names
    // the way straight back. Reordering this table breaks that test.
    const PointF moves[4] = {e1, {-e1.x, -e1.y}, e2, {-e2.x, -e2.y}};
    auto along = [axis](PointF p) { return std::fabs(axis == 0 ? p.x : p.y); };
    PointF at{0, 0};
    int previous = -1;
    // The walk has to leave the origin, so at least one step is taken even though the origin is
    // already at zero. Ten steps bound the search when no point comes within 0.001 of the axis;
    // the last point reached is then the answer.
    for (int step = 0; step < 10; ++step) {
        int best = -1;
        PointF bestPoint{};
        for (int m = 0; m < 4; ++m) {
            if (previous >= 0 && m == (previous ^ 1))
                continue;  // never straight back
            const PointF candidate{at.x + moves[m].x, at.y + moves[m].y};
            if (best < 0 || along(candidate) < along(bestPoint)) {
                best = m;
                bestPoint = candidate;
            }
        }
        at = bestPoint;
        previous = best;
        if (along(at) <= 0.001f)
            break;
    }
    return at;
}

}  // namespace

// For e1 (10,0) and e2 (5,8) the walk towards x = 0 goes (5,8), (-5,8), (0,16), giving a vertical
// period of 16. The walk towards y = 0 stops at once at (10,0), so the answer is (10,16).
PointF LatticePeriods(PointF e1, PointF e2)
{
    const float vertical = std::fabs(ShortestAlong(e1, e2, 0).y);
    const float horizontal = std::fabs(ShortestAlong(e1, e2, 1).x);
    return PointF{horizontal, vertical};
}

}  // namespace fliesen
