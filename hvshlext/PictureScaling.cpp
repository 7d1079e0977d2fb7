// Stretching pictures to the size the shell asks for, and making icons of them.
#include "hvshlext/HvShlExtPictures.h"

#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"

namespace {

// Stretches all of `source` (width x height) over target x 0, 0 .. targetWidth x targetHeight.
void StretchInto(HDC target, int targetWidth, int targetHeight, HDC sourceDC, HBITMAP source, int width, int height)
{
    // The old bitmap goes back in at the end, because a bitmap still selected into a DC cannot be
    // selected into another or deleted.
    const HGDIOBJ old = SelectObject(sourceDC, source);
    // HALFTONE averages the source pixels when shrinking; the brush origin has to be set after
    // this mode is chosen.
    SetStretchBltMode(target, HALFTONE);
    SetBrushOrgEx(target, 0, 0, nullptr);
    StretchBlt(target, 0, 0, targetWidth, targetHeight, sourceDC, 0, 0, width, height, SRCCOPY);
    SelectObject(sourceDC, old);
}

BITMAP ShapeOf(HBITMAP bitmap)
{
    BITMAP shape{};
    GetObjectA(bitmap, sizeof shape, &shape);
    return shape;
}

}  // namespace

// The caller owns the result and keeps `source`; null comes back when there is no source or no
// bitmap could be created.
HBITMAP HvShlExtScaleBitmap(HBITMAP source, int width, int height, int targetWidth, int targetHeight)
{
    if (!source)
        return nullptr;
    HDC screen = GetDC(nullptr);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would be monochrome too.
    HBITMAP result = CreateCompatibleBitmap(screen, targetWidth, targetHeight);
    HDC sourceDC = CreateCompatibleDC(screen);
    HDC targetDC = CreateCompatibleDC(screen);
    if (result) {
        const HGDIOBJ old = SelectObject(targetDC, result);
        StretchInto(targetDC, targetWidth, targetHeight, sourceDC, source, width, height);
        SelectObject(targetDC, old);
    }
    DeleteDC(targetDC);
    DeleteDC(sourceDC);
    ReleaseDC(nullptr, screen);
    return result;
}

// The caller must destroy the icon and still owns `bitmap` and `overlay`.
HICON HvShlExtBitmapToIcon(HBITMAP bitmap, int side, HBITMAP overlay)
{
    if (!bitmap)
        return nullptr;
    const BITMAP shape = ShapeOf(bitmap);
    HWND active = GetActiveWindow();
    HDC display = GetDC(active);
    HBITMAP colour = CreateCompatibleBitmap(display, side, side);
    // All black: every pixel of the colour image shows, none of the background.
    HBITMAP mask = CreateBitmap(side, side, 1, 1, nullptr);
    HDC sourceDC = CreateCompatibleDC(display);
    HDC targetDC = CreateCompatibleDC(display);
    HICON icon = nullptr;
    if (colour && mask) {
        const HGDIOBJ oldColour = SelectObject(targetDC, colour);
        StretchInto(targetDC, side, side, sourceDC, bitmap, shape.bmWidth, shape.bmHeight);
        if (overlay) {
            const BITMAP mark = ShapeOf(overlay);
            const HGDIOBJ oldSource = SelectObject(sourceDC, overlay);
            // The mark goes unscaled into the lower left corner: with side 48 and a mark 16 high
            // it starts at y = 32.
            BitBlt(targetDC, 0, side - mark.bmHeight, mark.bmWidth, mark.bmHeight, sourceDC, 0, 0, SRCCOPY);
            SelectObject(sourceDC, oldSource);
        }
        // Selecting the mask releases the colour bitmap, and the next selection releases the mask;
        // CreateIconIndirect needs both free.
        SelectObject(targetDC, mask);
        // CreateBitmap without bits leaves the contents undefined, so the black has to be painted.
        PatBlt(targetDC, 0, 0, side, side, BLACKNESS);
        SelectObject(targetDC, oldColour);

        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmMask = mask;
        info.hbmColor = colour;
        icon = CreateIconIndirect(&info);
    }
    DeleteDC(targetDC);
    DeleteDC(sourceDC);
    ReleaseDC(active, display);
    // The icon has its own copies of both bitmaps, so these go whether or not it was made.
    if (colour)
        DeleteObject(colour);
    if (mask)
        DeleteObject(mask);
    return icon;
}
