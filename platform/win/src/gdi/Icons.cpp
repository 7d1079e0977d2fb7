// Icons and cursors over GDI bitmaps.
#include "Icon.h"

#include "Bitmap.h"
#include "DeviceContext.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"

using namespace win;
using namespace win::gdi;

namespace {

constexpr int kDefaultIconSize = 32;

// A device bitmap with the same pixels: monochrome for masks, else 32 bits per pixel. Read
// directly, so that a bitmap still selected into a context can be copied.
HBITMAP CopyBitmap(HBITMAP source, bool monochrome)
{
    auto from = LookupObject<Bitmap>(source);
    if (!from)
        return nullptr;
    auto copy = Bitmap::CreateDevice(from->Width(), from->Height(), monochrome ? 1 : 32);
    if (!copy)
        return nullptr;
    // Rows go through colours rather than raw bytes, so the source may have another depth or row
    // order than the copy.
    const PixelBuffer in = from->Pixels(), out = copy->Pixels();
    for (int y = 0; y < in.height; ++y)
        ConvertRow(in, y, out, y, in.width);
    return RegisterAs<Bitmap, HBITMAP>(std::move(copy));
}

// Last step of each path that creates an icon. The mask, and the colour bitmap if there is one,
// must be set first, because the icon's size is derived from them.
HICON Register(std::shared_ptr<Icon> icon)
{
    BITMAP description{};
    GetObjectA(icon->mask, sizeof(description), &description);
    icon->width = description.bmWidth;
    // Without a colour bitmap the mask holds two pictures, one above the other: a 32 x 64 mask
    // gives a 32 x 32 icon.
    icon->height = icon->color ? description.bmHeight : description.bmHeight / 2;
    return reinterpret_cast<HICON>(RegisterHandle(std::move(icon)));
}

// StretchBlt from a bitmap of the icon.
void BlitPart(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sourceY, int sourceWidth, int sourceHeight,
              DWORD rop)
{
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    StretchBlt(dc, x, y, width, height, source, 0, sourceY, sourceWidth, sourceHeight, rop);
    // The old object goes back before the context is deleted, so the icon's bitmap does not stay
    // selected in it.
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

namespace win::gdi {

// Deletes both bitmaps, which is why the creating functions store copies or fresh bitmaps and not
// the caller's handles.
Icon::~Icon()
{
    DeleteObject(mask);
    if (color)
        DeleteObject(color);
}

std::shared_ptr<Icon> FindIcon(HICON icon)
{
    auto found = LookupHandleAs<Icon>(reinterpret_cast<HANDLE>(icon));
    if (!found)
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return found;
}

HICON MakeIcon(const IconPicture& picture, bool isIcon, POINT hotSpot, bool shared)
{
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    // The loop below indexes both vectors unchecked, so each must hold exactly width * height
    // entries: 256 for a 16 x 16 picture.
    if (picture.width <= 0 || picture.height <= 0 || picture.colors.size() != count || picture.transparent.size() != count)
        return nullptr;
    auto mask = Bitmap::CreateDevice(picture.width, picture.height, 1);
    auto color = Bitmap::CreateDevice(picture.width, picture.height, 32);
    if (!mask || !color)
        return nullptr;
    const PixelBuffer maskPixels = mask->Pixels(), colorPixels = color->Pixels();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const size_t i = static_cast<size_t>(y) * picture.width + x;
            maskPixels.Set(x, y, picture.transparent[i] ? 1 : 0);
            colorPixels.Set(x, y, picture.colors[i]);
        }
    auto icon = std::make_shared<Icon>();
    icon->isIcon = isIcon;
    icon->hotSpot = hotSpot;
    icon->shared = shared;
    icon->mask = RegisterAs<Bitmap, HBITMAP>(std::move(mask));
    icon->color = RegisterAs<Bitmap, HBITMAP>(std::move(color));
    return Register(std::move(icon));
}

}  // namespace win::gdi

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info || !info->hbmMask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_shared<Icon>();
    icon->isIcon = info->fIcon != 0;
    icon->hotSpot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    icon->mask = CopyBitmap(info->hbmMask, true);
    if (info->hbmColor)
        icon->color = CopyBitmap(info->hbmColor, false);
    // A colour bitmap that was given but could not be copied is an error. Going on without it
    // would make Register halve the mask's height and treat the icon as monochrome.
    if (!icon->mask || (info->hbmColor && !icon->color)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Register(std::move(icon));
}

HICON CopyIcon(HICON iconHandle)
{
    auto icon = FindIcon(iconHandle);
    if (!icon)
        return nullptr;
    // `shared` is not carried over, so DestroyIcon does end the copy of a shared icon.
    auto copy = std::make_shared<Icon>();
    copy->isIcon = icon->isIcon;
    copy->hotSpot = icon->hotSpot;
    copy->mask = CopyBitmap(icon->mask, true);
    copy->color = icon->color ? CopyBitmap(icon->color, false) : nullptr;
    if (!copy->mask || (icon->color && !copy->color)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return Register(std::move(copy));
}

BOOL GetIconInfo(HICON iconHandle, ICONINFO* info)
{
    auto icon = FindIcon(iconHandle);
    if (!icon || !info)
        return FALSE;
    info->fIcon = icon->isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(icon->hotSpot.x);
    info->yHotspot = static_cast<DWORD>(icon->hotSpot.y);
    // These are new bitmaps that the caller must delete; they do not depend on the icon's life.
    // For a monochrome icon hbmColor is null and hbmMask keeps its double height.
    info->hbmMask = CopyBitmap(icon->mask, true);
    info->hbmColor = icon->color ? CopyBitmap(icon->color, false) : nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON iconHandle)
{
    auto icon = FindIcon(iconHandle);
    if (!icon)
        return FALSE;
    // A shared icon keeps its handle, and the call still reports success.
    if (!icon->shared)
        ReleaseHandle(reinterpret_cast<HANDLE>(iconHandle));
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH, UINT flags)
{
    auto context = FindDeviceContext(dc);
    auto icon = FindIcon(iconHandle);
    if (!context || !icon)
        return FALSE;
    // Zero means unspecified: a 48-pixel icon is drawn 32 wide with DI_DEFAULTSIZE and 48 wide
    // without it.
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->height;
    // A recording context gets the call as an entry, with the defaults for the size already filled
    // in, and the blits below are skipped.
    if (context->IsRecording()) {
        context->Record("DrawIconEx", {context->DeviceX(x), context->DeviceY(y), width, height, static_cast<int64_t>(flags)});
        return TRUE;
    }
    // Monochrome sources take the target's text colour for 0 and its background colour for 1.
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    // With these colours a mask bit of 1 turns white, which SRCAND leaves as screen, and 0 turns
    // black, which clears the pixel. The caller's colours are put back at the end.
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    if (flags & DI_MASK)
        BlitPart(dc, x, y, width, height, icon->mask, 0, icon->width, icon->height, SRCAND);
    if (flags & DI_IMAGE) {
        // XOR onto a cleared pixel gives the image colour itself: 0 ^ 0x3366CC = 0x3366CC. Where
        // the mask kept the screen, black image pixels leave it and white ones invert it. Without
        // the mask pass nothing was cleared, so the image is copied instead.
        const DWORD rop = (flags & DI_MASK) ? SRCINVERT : SRCCOPY;
        // A monochrome icon's image is the lower half of its mask bitmap, so that blit starts at
        // source row icon->height.
        if (icon->color)
            BlitPart(dc, x, y, width, height, icon->color, 0, icon->width, icon->height, rop);
        else
            BlitPart(dc, x, y, width, height, icon->mask, icon->height, icon->width, icon->height, rop);
    }
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    return TRUE;
}
