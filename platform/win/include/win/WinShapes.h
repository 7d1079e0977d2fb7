// Lines, figures and pixels, drawn with GDI's pixel rules: the last pixel of a line is not drawn,
// figures exclude their right and bottom edges, wide PS_INSIDEFRAME outlines stay inside the
// figure's rectangle, and a null pen makes a figure one pixel smaller in width and height.
#pragma once

#include "win/WinTypes.h"

BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Arcs run counterclockwise from the radial through (startX, startY) to the one through (endX, endY).
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
BOOL Polygon(HDC dc, const POINT* points, int count);  // filled by the polygon fill mode
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);

// The brush alone, without the selected pen, ignoring the binary raster operation.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);  // one pixel wide
BOOL InvertRect(HDC dc, const RECT* rect);

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);  // the colour set, or CLR_INVALID
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the clip area
