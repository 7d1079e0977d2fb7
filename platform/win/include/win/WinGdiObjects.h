// GDI objects: what every kind shares (selection, deletion, description), pens and brushes.
//
// Handles of GDI objects live in the layer's handle table: a stale or foreign handle is looked up
// and refused, never dereferenced.
#pragma once

#include "win/WinTypes.h"

constexpr DWORD GDI_ERROR = 0xFFFFFFFF;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// GetObjectType.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;  // a pen of ExtCreatePen

// GetStockObject.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;  // -------
constexpr int PS_DOT = 2;  // .......
constexpr int PS_DASHDOT = 3;  // _._._._
constexpr int PS_DASHDOTDOT = 4;  // _.._.._
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;  // wide outlines of closed figures stay inside their rectangle
constexpr int PS_USERSTYLE = 7;  // ExtCreatePen: on and off lengths given by the caller
constexpr int PS_ALTERNATE = 8;  // ExtCreatePen, cosmetic: every other pixel
constexpr int PS_STYLE_MASK = 0x0000000F;
// ExtCreatePen: the ends and corners of geometric pens, and the pen's type.
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;  // one pixel wide, in one colour
constexpr int PS_GEOMETRIC = 0x00010000;  // a width in logical units, painted with a brush
constexpr int PS_TYPE_MASK = 0x000F0000;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;  // only x is used
    COLORREF lopnColor;
};

// Brush styles and hatches.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_DIBPATTERN = 5;  // lbHatch: a global handle of a packed DIB
constexpr UINT BS_DIBPATTERNPT = 6;  // lbHatch: a pointer to a packed DIB
constexpr int HS_HORIZONTAL = 0;  // -----
constexpr int HS_VERTICAL = 1;  // |||||
constexpr int HS_FDIAGONAL = 2;  // \\\\\ (lines falling from left to right)
constexpr int HS_BDIAGONAL = 3;  // ///// (lines rising from left to right)
constexpr int HS_CROSS = 4;  // +++++
constexpr int HS_DIAGCROSS = 5;  // xxxxx
// Hatch values that Windows accepts and turns into a solid brush of the colour given.
constexpr int HS_SOLIDCLR = 6;
constexpr int HS_DITHEREDCLR = 7;
constexpr int HS_SOLIDTEXTCLR = 8;
constexpr int HS_DITHEREDTEXTCLR = 9;
constexpr int HS_SOLIDBKCLR = 10;
constexpr int HS_DITHEREDBKCLR = 11;
constexpr int HS_API_MAX = 12;  // the first hatch value refused

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;  // hatch style, or the pattern bitmap of BS_PATTERN
};

// What GetObjectA gives for a pen of ExtCreatePen: its style entries follow the structure when
// there are more than one.
struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
};

HGDIOBJ GetStockObject(int object);
// Fails for an object still selected into a device context; stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
// Returns the previously selected object of the same kind; for a region, the clip region's type.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Copies the object's description (LOGPEN, EXTLOGPEN, LOGBRUSH, LOGFONTA, BITMAP or DIBSECTION, the
// palette's entry count as a WORD) and answers the bytes written; with a null buffer, the size it
// would write (a DIB section: that of a BITMAP). Nothing is written past `bufferSize` bytes. A
// brush, a font and a palette are cut to a shorter buffer; a pen, an extended pen and a bitmap
// answer 0 when theirs is too short. A DIB section gives its DIBSECTION to a buffer that holds
// one, else its BITMAP.
int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// A negative width is taken as its size; PS_NULL gives the stock NULL_PEN; a style other than
// PS_SOLID, the dashes and PS_INSIDEFRAME is drawn, and described, as PS_SOLID.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
// HS_HORIZONTAL to HS_DIAGCROSS hatch; HS_SOLIDCLR to HS_DITHEREDBKCLR make a solid brush of the
// colour (described as BS_SOLID); HS_API_MAX and above are refused (null).
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// The bitmap is copied: it may be deleted once the brush exists. A monochrome bitmap paints its
// 0 bits in the text colour and its 1 bits in the background colour of the context drawn into.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// BS_NULL gives the stock NULL_BRUSH; BS_HATCHED takes the hatches CreateHatchBrush takes;
// BS_DIBPATTERNPT reads lbHatch as CreateDIBPatternBrushPt does, with lbColor as its usage.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A brush of the DIB that `packedDib` holds (BITMAPINFO, colour table, pixels), copied: the memory
// may go once the brush exists. DIB_PAL_COLORS indices are taken from the default palette.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
// Cosmetic pens are one pixel wide in a solid colour (PS_SOLID, the dashes, PS_ALTERNATE,
// PS_USERSTYLE in pixels); geometric pens have a width in logical units, paint with any brush and
// end (PS_ENDCAP_*) and join (PS_JOIN_*, mitres up to ten times the width) as asked, their dashes
// being multiples of the width (PS_USERSTYLE: logical units). `styleCount` and `style` give the on
// and off lengths of PS_USERSTYLE (1 to 16 of them) and must be 0 and null otherwise. PS_NULL, and a
// geometric pen of a BS_NULL brush, give the stock NULL_PEN.
HPEN ExtCreatePen(DWORD penStyle, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* style);
