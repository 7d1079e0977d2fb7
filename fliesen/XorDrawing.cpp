/*
 * Draws outlines and lines under a temporary raster operation and marks parts of the tile window
 * for repainting. Inverting the same pixels twice restores them, so a caller erases an outline by
 * repeating the call with unchanged coordinates. The invalidations that take world coordinates
 * convert them through WorldTransform::ToPixel first.
 */
#include "fliesen/XorDrawing.h"

#include <algorithm>

#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindowGeometry.h"

namespace fliesen {

void XorPolygon(HDC dc, const POINT* points, int count)
{
    // Polygon fills as well as outlines; the hollow brush leaves the interior alone, so just the
    // edge inverts.
    const HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    const int rop = SetROP2(dc, R2_NOT);
    Polygon(dc, points, count);
    SetROP2(dc, rop);
    SelectObject(dc, brush);
}

void XorRectangle(HDC dc, int left, int top, int right, int bottom)
{
    const HGDIOBJ brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    const int rop = SetROP2(dc, R2_NOT);
    Rectangle(dc, left, top, right, bottom);
    SetROP2(dc, rop);
    SelectObject(dc, brush);
}

void LineWithRop(HDC dc, int x1, int y1, int x2, int y2, int rop)
{
    const int previous = SetROP2(dc, rop);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SetROP2(dc, previous);
}

void InvalidateTileWindow(HWND window)
{
    if (window)
        InvalidateRect(window, nullptr, TRUE);
}

void InvalidateWorldRect(HWND window, const WorldTransform& transform, float x1, float y1, float x2, float y2)
{
    if (!window)
        return;
    const POINT a = transform.ToPixel(PointF{x1, y1}), b = transform.ToPixel(PointF{x2, y2});
    // With scales 10 and -10 and offsets 0 and 100, world (1, 1) to (3, 2) gives pixels (10, 90)
    // and (30, 80). The y order flips, so min and max sort the edges: 5, 75, 35, 95.
    const RECT rect{std::min(a.x, b.x) - 5, std::min(a.y, b.y) - 5, std::max(a.x, b.x) + 5, std::max(a.y, b.y) + 5};
    InvalidateRect(window, &rect, TRUE);
}

void InvalidateVerticalBand(HWND window, const WorldTransform& transform, float x)
{
    RECT client;
    if (!window || !GetClientRect(window, &client))
        return;
    const LONG at = transform.ToPixel(PointF{x, 0}).x;
    // A RECT's right edge is exclusive, so this covers five columns centred on the pixel.
    const RECT band{at - 2, client.top, at + 3, client.bottom};
    InvalidateRect(window, &band, TRUE);
}

void InvalidateHorizontalBand(HWND window, const WorldTransform& transform, float y)
{
    RECT client;
    if (!window || !GetClientRect(window, &client))
        return;
    const LONG at = transform.ToPixel(PointF{0, y}).y;
    const RECT band{client.left, at - 2, client.right, at + 3};
    InvalidateRect(window, &band, TRUE);
}

}  // namespace fliesen
