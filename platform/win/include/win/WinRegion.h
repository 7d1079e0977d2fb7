// Regions: sets of whole pixels, as clip areas and for filling. Result codes and combination
// modes (NULLREGION, RGN_AND...) are in win/WinDC.h.
#pragma once

#include "win/WinDC.h"
#include "win/WinTypes.h"

// Right and bottom edges are excluded; reversed corners are put in order.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
// fillMode: ALTERNATE or WINDING.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);

// `destination` receives the result and may be one of the sources; RGN_COPY uses `source1` alone.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
BOOL EqualRgn(HRGN first, HRGN second);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
int OffsetRgn(HRGN region, int dx, int dy);

// A region as data: a header, then its rectangles (RECT each) banded from the top down and left to
// right within a band.
constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
    DWORD dwSize;  // of this header: 32
    DWORD iType;  // RDH_RECTANGLES
    DWORD nCount;  // rectangles
    DWORD nRgnSize;  // bytes of the rectangles
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
using LPRGNDATA = RGNDATA*;
// A transformation of world coordinates: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
};
// With a null buffer, the bytes the region's data takes; else `count` when the buffer holds it all,
// 0 when it is too small or the region is bad.
DWORD GetRegionData(HRGN region, DWORD count, LPRGNDATA data);
// A region of the rectangles of `data` (its first `count` bytes; the header's size and count are
// checked against them), moved through `transform` when one is given. Null with
// ERROR_INVALID_PARAMETER for data that does not hold what its header says.
HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data);

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
// Frames the region's border with a brush `width` pixels wide and `height` pixels high, inside it.
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN region);  // with the selected brush
BOOL InvertRgn(HDC dc, HRGN region);
