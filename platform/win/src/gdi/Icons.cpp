// Icons over GDI bitmaps.
#include "Bitmap.h"
#include "DeviceContext.h"
#include "win/HandleTable.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"

using namespace win;

namespace {

constexpr int kDefaultIconSize = 32;

// Owns copies of the icon's bitmaps.
class Icon : public KernelObject {
public:
    ~Icon() override
    {
        DeleteObject(mask);
        if (color)
            DeleteObject(color);
    }
    bool isIcon = true;
    DWORD hotspotX = 0, hotspotY = 0;
    HBITMAP mask = nullptr;
    HBITMAP color = nullptr;
    int width = 0, height = 0;
};

// A device bitmap with the same pixels: monochrome for masks, else 32 bits per pixel. Read
// directly, so that a bitmap still selected into a context can be copied.
HBITMAP CopyBitmap(HBITMAP source, bool monochrome)
{
    auto from = gdi::LookupObject<gdi::Bitmap>(source);
    if (!from)
        return nullptr;
    auto copy = gdi::Bitmap::CreateDevice(from->Width(), from->Height(), monochrome ? 1 : 32);
    if (!copy)
        return nullptr;
    const gdi::PixelBuffer in = from->Pixels(), out = copy->Pixels();
    for (int y = 0; y < in.height; ++y)
        gdi::ConvertRow(in, y, out, y, in.width);
    return gdi::RegisterAs<gdi::Bitmap, HBITMAP>(std::move(copy));
}

std::shared_ptr<Icon> Find(HICON icon)
{
    auto found = LookupHandleAs<Icon>(reinterpret_cast<HANDLE>(icon));
    if (!found)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

// StretchBlt from a bitmap of the icon.
void BlitPart(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int sourceY, int sourceWidth, int sourceHeight,
              DWORD rop)
{
    HDC source = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(source, bitmap);
    StretchBlt(dc, x, y, width, height, source, 0, sourceY, sourceWidth, sourceHeight, rop);
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info || !info->hbmMask) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_shared<Icon>();
    icon->isIcon = info->fIcon != 0;
    icon->hotspotX = info->xHotspot;
    icon->hotspotY = info->yHotspot;
    icon->mask = CopyBitmap(info->hbmMask, true);
    if (info->hbmColor)
        icon->color = CopyBitmap(info->hbmColor, false);
    if (!icon->mask || (info->hbmColor && !icon->color)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BITMAP description{};
    GetObjectA(icon->mask, sizeof(description), &description);
    icon->width = description.bmWidth;
    icon->height = icon->color ? description.bmHeight : description.bmHeight / 2;
    return reinterpret_cast<HICON>(RegisterHandle(std::move(icon)));
}

BOOL GetIconInfo(HICON iconHandle, ICONINFO* info)
{
    auto icon = Find(iconHandle);
    if (!icon || !info)
        return FALSE;
    info->fIcon = icon->isIcon ? TRUE : FALSE;
    info->xHotspot = icon->hotspotX;
    info->yHotspot = icon->hotspotY;
    info->hbmMask = CopyBitmap(icon->mask, true);
    info->hbmColor = icon->color ? CopyBitmap(icon->color, false) : nullptr;
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    if (!Find(icon))
        return FALSE;
    ReleaseHandle(reinterpret_cast<HANDLE>(icon));
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH, UINT flags)
{
    auto context = LookupDeviceContext(dc);
    auto icon = Find(iconHandle);
    if (!context || !icon)
        return FALSE;
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->width;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->height;
    if (context->IsRecording()) {
        context->Record("DrawIconEx", {context->DeviceX(x), context->DeviceY(y), width, height, static_cast<int64_t>(flags)});
        return TRUE;
    }
    // Monochrome sources take the target's text colour for 0 and its background colour for 1.
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    if (flags & DI_MASK)
        BlitPart(dc, x, y, width, height, icon->mask, 0, icon->width, icon->height, SRCAND);
    if (flags & DI_IMAGE) {
        const DWORD rop = (flags & DI_MASK) ? SRCINVERT : SRCCOPY;
        if (icon->color)
            BlitPart(dc, x, y, width, height, icon->color, 0, icon->width, icon->height, rop);
        else
            BlitPart(dc, x, y, width, height, icon->mask, icon->height, icon->width, icon->height, rop);
    }
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    return TRUE;
}
