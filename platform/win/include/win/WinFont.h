// Fonts and text output.
//
// Text is UTF-8; counts are in bytes, and the per-character arrays (ExtTextOutA's spacing,
// GetCharWidthA's widths) have one entry per character. Face names of the classic system fonts
// ("MS Sans Serif", "Tahoma", "Arial", "Small Fonts", "Courier New", "Times New Roman", the stock
// fonts' faces) are served by installed fonts through one substitution table; glyphs are drawn
// without anti-aliasing. The face kFixedMetricTestFace has exact metrics on every machine.
#pragma once

#include <string>

#include "win/WinGdiObjects.h"
#include "win/WinTypes.h"

constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: a default size
    LONG lfWidth;  // average character width, 0 for the face's own
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;  // FW_NORMAL 400, FW_BOLD 700
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONTA = LOGFONTA*;

struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRICA = TEXTMETRICA*;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
// tmPitchAndFamily bit: set for a variable-pitch font (the name is historic and inverted).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// ExtTextOutA options.
constexpr UINT ETO_OPAQUE = 0x0002;  // fill the rectangle with the background colour first
constexpr UINT ETO_CLIPPED = 0x0004;  // clip the text to the rectangle

// DrawTextA formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;  // with DT_SINGLELINE only
constexpr UINT DT_BOTTOM = 0x00000008;  // with DT_SINGLELINE only
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;  // DrawTextA: bits 8-15 give the tab width in average characters
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;  // accepted, the text is never changed
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// spacing: the advance of each character, or null for the font's own advances.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* spacing);
// count -1: the text is zero-terminated. Returns the height of the text drawn (or measured).
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
struct DRAWTEXTPARAMS {
    UINT cbSize;  // sizeof(DRAWTEXTPARAMS)
    int iTabLength;  // with DT_TABSTOP: average characters between tab stops
    int iLeftMargin;  // logical units, as Windows draws them
    int iRightMargin;
    UINT uiLengthDrawn;  // out: characters taken, up to the first line below the rectangle
};
using LPDRAWTEXTPARAMS = DRAWTEXTPARAMS*;
// DrawTextA with margins and the tab length of `params` (optional); with DT_TABSTOP the second
// byte of `format` keeps its flags. DT_CALCRECT's rectangle includes the margins.
int DrawTextExA(HDC dc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
// The width (low word) and height (high word) of the text with its tabs expanded: to the stops
// given (in logical units from the start of the text), every `stops[0]` when one is given, and
// every eight average characters when none is (or past the last one).
// 0 for a count of 0.
DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int stopCount, const INT* stops);
// Draws the text at x, y with its tabs expanded as GetTabbedTextExtentA does, the stops counted
// from `tabOrigin`; the gaps take the background when it is opaque. Its width and height as
// GetTabbedTextExtentA gives them (0 for a count of 0). With TA_UPDATECP it starts at the current
// position and leaves it at its end.
LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int stopCount, const INT* stops, int tabOrigin);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
// Widths of the characters first..last (code points).
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths);
// GetGlyphOutlineA: the glyph's metrics only, or with its aliased image as a 1-bit bitmap (rows
// top-down, each padded to 4 bytes, leftmost pixel in the high bit).
constexpr UINT GGO_METRICS = 0;
constexpr UINT GGO_BITMAP = 1;

struct GLYPHMETRICS {
    UINT gmBlackBoxX;  // the image's width and height (1 x 1 for a glyph that draws nothing)
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;  // the image's top left corner from the pen position, y upwards
    short gmCellIncX;  // the advance
    short gmCellIncY;
};
using LPGLYPHMETRICS = GLYPHMETRICS*;

struct FIXED {
    WORD fract;
    short value;
};
struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

// The glyph of `character` (a code point) in the selected font. Only the identity transformation
// is drawn. Returns the bytes the bitmap needs (0 for a glyph that draws nothing) and copies it
// when `bufferSize` is that large; GDI_ERROR (win/WinGdiObjects.h) for a bad context, format or transformation.
DWORD GetGlyphOutlineA(HDC dc, UINT character, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* transformation);
// The face name the selected font asked for; returns its length.
int GetTextFaceA(HDC dc, int count, LPSTR faceName);

namespace win {

// Every character of this face advances by half the font's character height (at least one pixel)
// and its ascent is three quarters of that height: text extents are exact on every machine. A
// character is drawn as a box from one row below the ascent down to the baseline, one column
// narrower than its advance; '.' and ',' only as the box's bottom row; spaces as nothing.
inline constexpr const char* kFixedMetricTestFace = "Fixed Metric Test";

// The folder of the files that give "MS Sans Serif" and "Tahoma" their own widths (where Debian's
// fonts-wine puts them unless set; empty sets that folder again). Fonts made afterwards look there; when a file is missing, the
// face is drawn with a substitute and the debug output says so once.
void SetClassicFontFolder(const std::string& posixFolder);

}  // namespace win
