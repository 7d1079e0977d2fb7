// Periodic tile lattices: drawing a tile at every lattice position over a rectangle, and the
// periods of a lattice along the axes.
#pragma once

#include <functional>
#include <vector>

#include "HvRender/HvRender.h"
#include "fliesen/HvRenderBinding.h"
#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

// Draws the tile's vertices, already shifted to one lattice position.
using TileDrawer = std::function<void(const std::vector<lm2DVertex>& vertices)>;

// Calls `draw` with the tile (its vertices at the lattice origin, in pixels) at every lattice
// position spanned by `basis` that can touch `rect`; `tileBox` is the tile's pixel bounding box.
// Nothing is drawn for a box without width or height. Answers the number of tiles drawn.
int EnumerateTiles(std::vector<lm2DVertex> vertices, const PointF basis[2], const RECT& rect, const RECT& tileBox,
                   const TileDrawer& draw);

// The same, drawing into a context of the rendering library: textured with `texture`, else
// filled with `colour` (COLORREF); outlined with colour -1 when `outline` is false, else black.
int EnumerateTiles(const HvRenderFunctions& render, std::vector<lm2DVertex> vertices, const PointF basis[2],
                   const RECT& rect, const RECT& tileBox, lm2DContext* context, const lmtextyp* texture,
                   COLORREF colour, bool textured, bool outline);

// The horizontal and vertical period of the lattice spanned by e1 and e2: a greedy walk over the
// lattice for its shortest step along each axis.
PointF LatticePeriods(PointF e1, PointF e2);

}  // namespace fliesen
