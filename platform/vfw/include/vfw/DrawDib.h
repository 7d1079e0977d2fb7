// Drawing device-independent bitmaps onto a device context, stretched.
//
// A DrawDib context draws packed DIBs through the window layer's StretchDIBits: with
// DDF_HALFTONE in the HALFTONE stretch mode (source pixels are averaged), else in COLORONCOLOR.
// Nothing is buffered between calls.
#pragma once

#include "win/WinTypes.h"

using HDRAWDIB = HANDLE;

constexpr UINT DDF_UPDATE = 0x0002;  // redraw the last picture: nothing is buffered, so refused
constexpr UINT DDF_SAME_HDC = 0x0004;
constexpr UINT DDF_SAME_DRAW = 0x0008;
constexpr UINT DDF_DONTDRAW = 0x0010;  // prepare only: nothing is drawn
constexpr UINT DDF_ANIMATE = 0x0020;
constexpr UINT DDF_BUFFER = 0x0040;
constexpr UINT DDF_JUSTDRAWIT = 0x0080;
constexpr UINT DDF_FULLSCREEN = 0x0100;
constexpr UINT DDF_BACKGROUNDPAL = 0x0200;
constexpr UINT DDF_NOTKEYFRAME = 0x0400;
constexpr UINT DDF_HURRYUP = 0x0800;
constexpr UINT DDF_HALFTONE = 0x1000;

// Null when no context can be made.
HDRAWDIB DrawDibOpen();
// FALSE for a handle that is not an open DrawDib context.
BOOL DrawDibClose(HDRAWDIB drawDib);
// Draws the source rectangle (xSrc, ySrc, dxSrc, dySrc; pixels, y from the top row of the
// picture) of the DIB stretched into the destination rectangle of `dc`. The DIB is bottom-up (a
// positive biHeight); top-down DIBs are refused. A destination size of -1
// takes the source size; a source size of -1 takes the whole picture's. `bits` null: the pixel
// rows follow the header and its colour table. FALSE for a bad handle, DC or header, a source
// rectangle outside the picture, or a failed stretch. The hint flags (same DC, same draw,
// background palette, hurry up...) change nothing.
BOOL DrawDibDraw(HDRAWDIB drawDib, HDC dc, int xDst, int yDst, int dxDst, int dyDst, BITMAPINFOHEADER* header,
                 void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags);
