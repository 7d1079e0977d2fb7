/*
 * Keeps the drawing state of a device context and works out where its drawing lands. Selecting,
 * replacing and destroying state all keep two marks on the objects in step: `selectionCount`, and
 * for bitmaps `selectedInto`. A handle lookup first brings a window's context up to date through
 * FollowWindow, which refreshes the surface, origin and visible parts. SystemArea then turns these
 * into a region of target pixels, and DrawableArea cuts that by the clip region. Record stores a
 * drawing call together with a resolved snapshot of the state.
 */
#include "DeviceContext.h"

#include <algorithm>
#include <utility>

#include "Bitmap.h"
#include "DrawingObjects.h"
#include "StockObjects.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinPaint.h"
#include "win/WinWindow.h"

namespace win {

using namespace gdi;

namespace {

// Puts `next` into a slot and moves the selection count with it. Either side may be null. Counting
// up first means that reselecting the same object goes 1, 2, 1 and never touches 0.
template <class T>
void Swap(std::shared_ptr<T>& slot, std::shared_ptr<T> next)
{
    if (next)
        ++next->selectionCount;
    if (slot)
        --slot->selectionCount;
    slot = std::move(next);
}

// A bitmap also remembers the context it is selected into, which Select uses to refuse it
// elsewhere. The old mark is cleared before the new one is set, so reselecting the same bitmap
// leaves it marked. Stock bitmaps get no mark, so many contexts can hold one at once.
void SwapBitmap(DeviceContext* dc, std::shared_ptr<Bitmap>& slot, std::shared_ptr<Bitmap> next)
{
    if (slot && slot->selectedInto == dc)
        slot->selectedInto = nullptr;
    if (next && !next->IsStock())
        next->selectedInto = dc;
    Swap(slot, std::move(next));
}

}  // namespace

DeviceContext::DeviceContext(Kind kind) : GdiObject(kind == Kind::Memory ? OBJ_MEMDC : OBJ_DC), kind(kind)
{
    // The defaults go in through Swap so that they are counted, which the destructor's matching
    // calls undo. Only a memory context starts with a bitmap.
    Swap(state.pen, Stock<Pen>(BLACK_PEN));
    Swap(state.brush, Stock<Brush>(WHITE_BRUSH));
    Swap(state.font, Stock<Font>(SYSTEM_FONT));
    Swap(state.palette, Stock<Palette>(DEFAULT_PALETTE));
    if (kind == Kind::Memory)
        SwapBitmap(this, state.bitmap, Stock<Bitmap>(kDefaultBitmap));
}

// Gives back the current selections only. States still in `saved` were never counted, so they need
// no undoing.
DeviceContext::~DeviceContext()
{
    Swap(state.pen, {});
    Swap(state.brush, {});
    Swap(state.font, {});
    Swap(state.palette, {});
    SwapBitmap(this, state.bitmap, {});
}

// `object` must not be null. Its type tag alone decides the cast, and both pen types share one
// slot. False means the state is unchanged.
bool DeviceContext::Select(const std::shared_ptr<GdiObject>& object)
{
    switch (object->Type()) {
    case OBJ_PEN:
    case OBJ_EXTPEN: Swap(state.pen, std::static_pointer_cast<Pen>(object)); return true;
    case OBJ_BRUSH: Swap(state.brush, std::static_pointer_cast<Brush>(object)); return true;
    case OBJ_FONT: Swap(state.font, std::static_pointer_cast<Font>(object)); return true;
    case OBJ_PAL: Swap(state.palette, std::static_pointer_cast<Palette>(object)); return true;
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        // Bitmaps go only into memory contexts, and into one at a time. Selecting one again into
        // the context that already holds it is allowed.
        if (kind != Kind::Memory || (bitmap->selectedInto && bitmap->selectedInto != this))
            return false;
        SwapBitmap(this, state.bitmap, std::move(bitmap));
        return true;
    }
    default: return false;
    }
}

void DeviceContext::ReplaceState(State next)
{
    if (next.bitmap && next.bitmap->selectedInto && next.bitmap->selectedInto != this)
        next.bitmap = state.bitmap;  // taken by another context since: keep the current one
    // Count the new selections before ending the old ones, which may be the same objects.
    for (GdiObject* o : std::initializer_list<GdiObject*>{next.pen.get(), next.brush.get(), next.font.get(), next.palette.get(), next.bitmap.get()})
        if (o)
            ++o->selectionCount;
    // `old` keeps the previous objects alive until their counts and marks below are settled.
    State old = std::exchange(state, std::move(next));
    for (GdiObject* o : std::initializer_list<GdiObject*>{old.pen.get(), old.brush.get(), old.font.get(), old.palette.get(), old.bitmap.get()})
        if (o)
            --o->selectionCount;
    // The mark stays when old and new state share the bitmap, since this context still holds it.
    if (old.bitmap && old.bitmap != state.bitmap && old.bitmap->selectedInto == this)
        old.bitmap->selectedInto = nullptr;
    if (state.bitmap && !state.bitmap->IsStock())
        state.bitmap->selectedInto = this;
}

// Describes the pixels to draw on. `top` is a bare pointer that keeps nothing alive. A recording,
// or a surface with no area, gives an empty buffer.
PixelBuffer DeviceContext::Target() const
{
    if (kind == Kind::Surface && surface && surface->Width() > 0 && surface->Height() > 0) {
        PixelBuffer p;
        p.width = surface->Width();
        p.height = surface->Height();
        p.bitsPerPixel = 32;
        p.top = reinterpret_cast<uint8_t*>(surface->Row(0));
        p.stride = static_cast<ptrdiff_t>(surface->Width()) * 4;
        return p;
    }
    if (kind == Kind::Memory && state.bitmap)
        return state.bitmap->Pixels();
    return PixelBuffer{};
}

// The region the context may touch before clipping, in pixels of its target.
PixelRegion DeviceContext::SystemArea() const
{
    switch (kind) {
    case Kind::Surface: {
        PixelRegion area;
        if (!surface)
            return area;
        for (const RECT& r : visibleParts)
            area.Unite(PixelRegion(r.left, r.top, r.right, r.bottom));
        // The visible parts are cut to the surface, so no pixel outside its memory is ever
        // included.
        area.IntersectRect(0, 0, surface->Width(), surface->Height());
        return area;
    }
    case Kind::Memory: {
        const PixelBuffer p = Target();
        return PixelRegion(0, 0, p.width, p.height);
    }
    case Kind::Recording: return PixelRegion(0, 0, recordingSize.cx, recordingSize.cy);
    }
    return PixelRegion{};
}

PixelRegion DeviceContext::DrawableArea() const
{
    PixelRegion area = SystemArea();
    if (state.clip) {
        // The clip is stored in device coordinates and the system area in target pixels, so a copy
        // is shifted: with an offset of (20, 30), a clip starting at (0, 0) starts at (20, 30).
        PixelRegion clip = *state.clip;
        const POINT offset = TargetOffset();
        clip.Translate(offset.x, offset.y);
        area.Intersect(clip);
    }
    return area;
}

COLORREF DeviceContext::ResolveColor(COLORREF color) const
{
    // A high byte of 1 marks a palette index: 0x01000003 means entry 3. An index past the
    // palette's end gives black. Other colours just lose their high byte.
    if ((color >> 24) == 0x01 && state.palette) {
        const size_t index = color & 0xFFFF;
        if (index < state.palette->entries.size()) {
            const PALETTEENTRY& e = state.palette->entries[index];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        return RGB(0, 0, 0);
    }
    return color & 0xFFFFFF;
}

// Colours and object properties are copied as values, so later selections or palette changes do
// not alter a finished record.
void DeviceContext::Record(const char* call, std::initializer_list<int64_t> arguments, std::string text)
{
    DrawingRecord record;
    record.call = call;
    record.arguments.assign(arguments.begin(), arguments.end());
    record.text = std::move(text);
    if (state.pen) {
        record.penColor = ResolveColor(state.pen->logical.lopnColor);
        record.penStyle = state.pen->Style();
        record.penWidth = state.pen->Width();
    }
    if (state.brush) {
        record.brushColor = ResolveColor(state.brush->logical.lbColor);
        record.brushStyle = state.brush->logical.lbStyle;
    }
    record.textColor = ResolveColor(state.textColor);
    record.backgroundColor = ResolveColor(state.bkColor);
    record.backgroundMode = state.bkMode;
    record.rop2 = state.rop2;
    if (state.font) {
        record.fontHeight = state.font->logical.lfHeight;
        record.fontWeight = state.font->logical.lfWeight;
        record.fontItalic = state.font->logical.lfItalic != 0;
        record.fontUnderline = state.font->logical.lfUnderline != 0;
    }
    records.push_back(std::move(record));
}

void DeviceContext::FollowWindow()
{
    std::shared_ptr<Surface> target;
    POINT at{0, 0};
    std::vector<RECT> parts;
    if (!GetWindowDrawTarget(window, clientArea, target, at, parts)) {
        visibleParts.clear();  // the window is gone: draw nothing
        return;
    }
    surface = std::move(target);
    origin = at;
    // `areaLimit` counts from the context's origin and the parts from the surface's corner, so the
    // limit is shifted by `origin` before the two are intersected.
    if (areaLimit) {
        PixelRegion area;
        for (const RECT& r : parts)
            area.Unite(PixelRegion(r.left, r.top, r.right, r.bottom));
        PixelRegion limit = *areaLimit;
        limit.Translate(origin.x, origin.y);
        area.Intersect(limit);
        parts.clear();
        for (const pixman_box32_t& b : area.Boxes())
            parts.push_back(RECT{b.x1, b.y1, b.x2, b.y2});
    }
    visibleParts = std::move(parts);
}

// Refreshes a window's context at each lookup, so callers see the window's present place and
// visible parts. It leaves the last error to the caller; FindDeviceContext is the variant that
// sets it.
std::shared_ptr<DeviceContext> LookupDeviceContext(HDC dc)
{
    auto context = LookupHandleAs<DeviceContext>(reinterpret_cast<HANDLE>(dc));
    if (context && context->window)
        context->FollowWindow();
    return context;
}

std::shared_ptr<DeviceContext> FindDeviceContext(HDC dc)
{
    auto found = LookupDeviceContext(dc);
    if (!found)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

}  // namespace win
