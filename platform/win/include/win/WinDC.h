// Device contexts: memory contexts, their drawing state, coordinates and clipping.
//
// Contexts of windows and of the screen come from GetDC, GetWindowDC and BeginPaint (win/WinPaint.h),
// contexts over a bare surface from win::CreateSurfaceDC (win/Surface.h). Only the text mapping mode
// exists: one logical unit is one pixel, and logical points become device points through the window
// and viewport origins.
#pragma once

#include "win/WinTypes.h"

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Binary raster operations (SetROP2): the pen P combined with the destination D.
constexpr int R2_BLACK = 1;  // 0
constexpr int R2_NOTMERGEPEN = 2;  // ~(P | D)
constexpr int R2_MASKNOTPEN = 3;  // ~P & D
constexpr int R2_NOTCOPYPEN = 4;  // ~P
constexpr int R2_MASKPENNOT = 5;  // P & ~D
constexpr int R2_NOT = 6;  // ~D
constexpr int R2_XORPEN = 7;  // P ^ D
constexpr int R2_NOTMASKPEN = 8;  // ~(P & D)
constexpr int R2_MASKPEN = 9;  // P & D
constexpr int R2_NOTXORPEN = 10;  // ~(P ^ D)
constexpr int R2_NOP = 11;  // D
constexpr int R2_MERGENOTPEN = 12;  // ~P | D
constexpr int R2_COPYPEN = 13;  // P
constexpr int R2_MERGEPENNOT = 14;  // P | ~D
constexpr int R2_MERGEPEN = 15;  // P | D
constexpr int R2_WHITE = 16;  // 1

// Stretch modes.
constexpr int BLACKONWHITE = 1;  // eliminated pixels are ANDed (keeps black on white)
constexpr int WHITEONBLACK = 2;  // eliminated pixels are ORed
constexpr int COLORONCOLOR = 3;  // eliminated pixels are dropped
constexpr int HALFTONE = 4;  // source pixels are averaged
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int STRETCH_HALFTONE = HALFTONE;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Text alignment.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

constexpr int MM_TEXT = 1;

// GetDeviceCaps.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;

// Region results and combination modes (also the results of the clipping functions).
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// A memory context compatible with `dc` (null: the screen), holding a 1 x 1 monochrome bitmap
// until one is selected.
HDC CreateCompatibleDC(HDC dc);
// Ends a memory, surface or recording context; the objects selected into it are released.
BOOL DeleteDC(HDC dc);
// Returns the new depth of the state stack, 0 on failure.
int SaveDC(HDC dc);
// level > 0: back to the state that SaveDC returned `level` for; level < 0: relative to the top.
BOOL RestoreDC(HDC dc, int level);
int GetDeviceCaps(HDC dc, int index);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
// Only MM_TEXT is available; any other mode is refused with 0.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
// The brush origin is in device coordinates.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);

// Clipping. Regions given to and read from a context are in device coordinates; the rectangles of
// IntersectClipRect, ExcludeClipRect and GetClipBox are logical.
int SelectClipRgn(HDC dc, HRGN region);  // null removes the clip region
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
// 1 and a copy in `region` when the context has a clip region, 0 when it has none, -1 on error.
int GetClipRgn(HDC dc, HRGN region);
// The bounds of what may be drawn, logical.
int GetClipBox(HDC dc, LPRECT rect);
BOOL PtVisible(HDC dc, int x, int y);
// Whether any of the rectangle (in either order of its corners) may be drawn.
BOOL RectVisible(HDC dc, const RECT* rect);
// Copies one of the context's regions into `region`: SYSRGN, what the context may touch at all
// (screen coordinates for a window's context, device ones otherwise); 1 the clip region; 3 the
// clip region cut by the meta region; 2 the meta region, which no context here has. Answers 1 when
// copied, 0 when the context has no such region, -1 on error.
constexpr INT SYSRGN = 4;
int GetRandomRgn(HDC dc, HRGN region, INT which);
