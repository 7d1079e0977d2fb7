/*
 * Wraps a caller's pixel buffer in a graphics port without copying it. NewGWorldFromPtr checks the
 * geometry and fills an OffscreenWorld, and GetGWorldPixMap hands out the handle through which its
 * pixel map is read. The buffer stays the caller's and must outlive the use of the world, because
 * DisposeGWorld frees the port and its map but not the pixels.
 */
#include "quicktime/GWorld.h"

namespace {

// Port, pixel map and master pointer share one allocation and point into each other, so a world
// must not be copied, and its map handle dies with it.
struct OffscreenWorld : CGrafPort {
    PixMap pixMap;
    PixMapPtr master;  // the handle points here
};

int BitsPerPixel(OSType format)
{
    switch (format) {
    case k8IndexedPixelFormat:
        return 8;
    case k24RGBPixelFormat:
    case k24BGRPixelFormat:
        return 24;
    case k32BGRAPixelFormat:
        return 32;
    // Zero marks a format that NewGWorldFromPtr refuses.
    default:
        return 0;
    }
}

}  // namespace

QDErr NewGWorldFromPtr(GWorldPtr* offscreenGWorld, OSType pixelFormat, const Rect* boundsRect, CTabHandle, GDHandle,
                       GWorldFlags, Ptr buffer, int32_t rowBytes)
{
    if (!offscreenGWorld)
        return paramErr;
    *offscreenGWorld = nullptr;
    const int bits = BitsPerPixel(pixelFormat);
    if (!boundsRect || !buffer || bits == 0)
        return paramErr;
    const int32_t width = boundsRect->right - boundsRect->left;
    const int32_t height = boundsRect->bottom - boundsRect->top;
    // Rows may be padded but not short: 10 pixels at 24 bits need a rowBytes of 30 or more.
    if (width <= 0 || height <= 0 || rowBytes < width * (bits / 8))
        return paramErr;

    auto* world = new OffscreenWorld;
    const int16_t components = bits == 32 ? 4 : bits == 24 ? 3 : 1;
    world->pixMap = PixMap{buffer, rowBytes, *boundsRect, pixelFormat, static_cast<int16_t>(bits), components};
    world->master = &world->pixMap;
    world->portPixMap = &world->master;
    world->portRect = *boundsRect;
    *offscreenGWorld = world;
    return noErr;
}

PixMapHandle GetGWorldPixMap(GWorldPtr offscreenGWorld)
{
    return offscreenGWorld ? offscreenGWorld->portPixMap : nullptr;
}

// Pixels over caller memory are never purged or moved, so there is nothing to pin.
Boolean LockPixels(PixMapHandle pixMap) { return pixMap != nullptr; }

void UnlockPixels(PixMapHandle) {}

// The cast is valid only for a world that NewGWorldFromPtr made; null does nothing.
void DisposeGWorld(GWorldPtr offscreenGWorld) { delete static_cast<OffscreenWorld*>(offscreenGWorld); }

void OffsetRect(Rect* rect, int16_t dh, int16_t dv)
{
    if (!rect)
        return;
    rect->left = static_cast<int16_t>(rect->left + dh);
    rect->right = static_cast<int16_t>(rect->right + dh);
    rect->top = static_cast<int16_t>(rect->top + dv);
    rect->bottom = static_cast<int16_t>(rect->bottom + dv);
}
