// The two picture helpers of the thumbnail and icon handlers: a bitmap stretched to a size, and a
// bitmap made into a square icon with an optional mark in its lower-left corner.
#pragma once

#include "win/WinTypes.h"

// A new bitmap compatible with the screen, `targetWidth` x `targetHeight`, holding the whole
// source stretched into it with its pixels averaged; the proportions are not kept. Null for a
// null source. The source stays as it is; the caller owns the result.
HBITMAP HvShlExtScaleBitmap(HBITMAP source, int width, int height, int targetWidth, int targetHeight);

// An opaque icon `side` x `side` with the bitmap stretched over it and `overlay` (may be null)
// copied at its own size into the lower-left corner; hot spot 0, 0. Null for a null bitmap. The
// bitmap and the overlay stay with the caller; the caller owns the icon.
HICON HvShlExtBitmapToIcon(HBITMAP bitmap, int side, HBITMAP overlay);
