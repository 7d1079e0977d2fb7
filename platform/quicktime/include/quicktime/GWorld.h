// Offscreen graphics worlds: a pixel map over memory that the caller owns, for the toolbox to
// draw into or read from.
#pragma once

#include "quicktime/QTTypes.h"

using QDErr = OSErr;
using GWorldFlags = uint32_t;

// Pixel formats an offscreen world can describe.
constexpr OSType k8IndexedPixelFormat = 8;  // one byte per pixel, an index into the colour table
constexpr OSType k24RGBPixelFormat = 24;  // three bytes per pixel: red, green, blue
constexpr OSType k24BGRPixelFormat = FourCharCode("24BG");  // three bytes per pixel: blue, green, red
constexpr OSType k32BGRAPixelFormat = FourCharCode("BGRA");  // bytes blue, green, red, alpha

struct PixMap {
    Ptr baseAddr;  // first byte of the top row
    int32_t rowBytes;  // distance between rows
    Rect bounds;
    OSType pixelFormat;
    int16_t pixelSize;  // bits per pixel
    int16_t cmpCount;  // components per pixel: 1 (an index), 3 (RGB) or 4 (with alpha)
};
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;

struct CGrafPort {
    PixMapHandle portPixMap;
    Rect portRect;
};
using CGrafPtr = CGrafPort*;
using GWorldPtr = CGrafPort*;

struct OpaqueColorTable;
struct OpaqueGraphicsDevice;
using CTabHandle = OpaqueColorTable**;
using GDHandle = OpaqueGraphicsDevice**;

// Makes a world over `buffer`, whose rows of `rowBytes` bytes each follow from the top. The buffer
// must outlive the world. paramErr, with a null world, for a missing out pointer, bounds or buffer,
// an empty bounds rectangle, an unknown pixel format, or rows too short for the width.
QDErr NewGWorldFromPtr(GWorldPtr* offscreenGWorld, OSType pixelFormat, const Rect* boundsRect,
                       CTabHandle cTable, GDHandle aGDevice, GWorldFlags flags, Ptr buffer, int32_t rowBytes);
PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld);
// The pixels of a world over caller memory never move: locking succeeds for any world's map.
Boolean LockPixels(PixMapHandle pixMap);
void UnlockPixels(PixMapHandle pixMap);
void DisposeGWorld(GWorldPtr offscreenGWorld);  // the buffer stays with its owner

// Moves the rectangle by dh to the right and dv down.
void OffsetRect(Rect* rect, int16_t dh, int16_t dv);
