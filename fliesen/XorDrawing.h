// Drawing that undoes itself when repeated (the inverting raster operation), and the partial
// invalidation of the tile window.
#pragma once

#include "fliesen/WorldTransform.h"
#include "win/WinTypes.h"

namespace fliesen {

// Outlines with a hollow brush and the inverting raster operation, restoring both afterwards.
void XorPolygon(HDC dc, const POINT* points, int count);
void XorRectangle(HDC dc, int left, int top, int right, int bottom);
// A line drawn with `rop`, restoring the previous raster operation.
void LineWithRop(HDC dc, int x1, int y1, int x2, int y2, int rop);

// Invalidation of the tile window (with erasing) through its world-to-pixel transform; nothing
// happens without a window.
void InvalidateTileWindow(HWND window);
// The window rectangle of a world rectangle, widened by 5 pixels on each side.
void InvalidateWorldRect(HWND window, const WorldTransform& transform, float x1, float y1, float x2, float y2);
// A band of window x - 2 to x + 3 over the visible height at world x; likewise across at world y.
void InvalidateVerticalBand(HWND window, const WorldTransform& transform, float x);
void InvalidateHorizontalBand(HWND window, const WorldTransform& transform, float y);

}  // namespace fliesen
