// Selection, deletion and description of GDI objects; pens and brushes.
#include <cstring>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "StockObjects.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"

using namespace win;
using namespace win::gdi;

namespace win::gdi {
int SelectClipRegion(DeviceContext& dc, const PixelRegion* region, int mode);
}

namespace {

template <class T>
int CopyOut(const T& value, int bufferSize, LPVOID buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(T));
    const int n = bufferSize < static_cast<int>(sizeof(T)) ? bufferSize : static_cast<int>(sizeof(T));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

HGDIOBJ Fail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

}  // namespace

HGDIOBJ GetStockObject(int object)
{
    auto stock = StockObject(object);
    return stock && object != kDefaultBitmap ? stock->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto found = LookupObject<GdiObject>(object);
    if (!found || found->Type() == OBJ_DC || found->Type() == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (found->IsStock())
        return TRUE;
    if (found->selectionCount > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ReleaseHandle(object);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    auto context = LookupDeviceContext(dc);
    auto found = LookupObject<GdiObject>(object);
    if (!context || !found)
        return Fail(ERROR_INVALID_HANDLE);
    if (found->Type() == OBJ_REGION) {
        const int kind = SelectClipRegion(*context, &std::static_pointer_cast<Region>(found)->pixels, RGN_COPY);
        return kind == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    std::shared_ptr<GdiObject> previous;
    switch (found->Type()) {
    case OBJ_PEN: previous = context->state.pen; break;
    case OBJ_BRUSH: previous = context->state.brush; break;
    case OBJ_FONT: previous = context->state.font; break;
    case OBJ_BITMAP: previous = context->state.bitmap; break;
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
    if (!context->Select(found))
        return Fail(ERROR_INVALID_PARAMETER);
    return previous ? previous->Handle() : nullptr;
}

int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer)
{
    auto found = LookupObject<GdiObject>(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (found->Type()) {
    case OBJ_PEN: return CopyOut(std::static_pointer_cast<Pen>(found)->logical, bufferSize, buffer);
    case OBJ_BRUSH: return CopyOut(std::static_pointer_cast<Brush>(found)->logical, bufferSize, buffer);
    case OBJ_FONT: return CopyOut(std::static_pointer_cast<Font>(found)->logical, bufferSize, buffer);
    case OBJ_PAL: {
        const WORD count = static_cast<WORD>(std::static_pointer_cast<Palette>(found)->entries.size());
        return CopyOut(count, bufferSize, buffer);
    }
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<Bitmap>(found);
        DIBSECTION section{};
        bitmap->Describe(section.dsBm);
        if (bitmap->IsDibSection() && (!buffer || bufferSize >= static_cast<int>(sizeof(DIBSECTION)))) {
            section.dsBmih = bitmap->DibHeader();
            if (bitmap->BitsPerPixel() == 32 && section.dsBmih.biCompression == BI_BITFIELDS) {
                section.dsBitfields[0] = 0xFF0000, section.dsBitfields[1] = 0xFF00, section.dsBitfields[2] = 0xFF;
            }
            return CopyOut(section, bufferSize, buffer);
        }
        return CopyOut(section.dsBm, bufferSize, buffer);
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

DWORD GetObjectType(HGDIOBJ object)
{
    auto found = LookupObject<GdiObject>(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return found->Type();
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    auto context = LookupDeviceContext(dc);
    if (!context)
        return Fail(ERROR_INVALID_HANDLE);
    std::shared_ptr<GdiObject> current;
    switch (type) {
    case OBJ_PEN: current = context->state.pen; break;
    case OBJ_BRUSH: current = context->state.brush; break;
    case OBJ_FONT: current = context->state.font; break;
    case OBJ_PAL: current = context->state.palette; break;
    case OBJ_BITMAP: current = context->state.bitmap; break;
    default: return Fail(ERROR_INVALID_PARAMETER);
    }
    return current ? current->Handle() : nullptr;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    const LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
    return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen || (pen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LOGPEN copy = *pen;
    if (copy.lopnWidth.x < 0)
        copy.lopnWidth.x = 0;
    return RegisterAs<Pen, HPEN>(std::make_shared<Pen>(copy));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    const LOGBRUSH brush{BS_SOLID, color, 0};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    const LOGBRUSH brush{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    const LOGBRUSH brush{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto made = std::make_shared<Brush>(*brush);
    switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
        if (brush->lbHatch > HS_DIAGCROSS) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        break;
    case BS_PATTERN: {
        auto bitmap = LookupObject<Bitmap>(reinterpret_cast<HGDIOBJ>(brush->lbHatch));
        if (!bitmap) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        auto pattern = std::make_shared<BrushPattern>();
        const PixelBuffer pixels = bitmap->Pixels();
        pattern->width = pixels.width;
        pattern->height = pixels.height;
        pattern->monochrome = pixels.monochromeDevice;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                pattern->values.push_back(pattern->monochrome ? pixels.Get(x, y) : ColorToRgb(pixels.ToColor(pixels.Get(x, y))));
        made->pattern = std::move(pattern);
        made->logical.lbHatch = 0;
        break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
    return RegisterAs<Brush, HBRUSH>(std::move(made));
}
