// Regions: making, combining, testing and painting them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "Raster.h"
#include "Shapes.h"
#include "win/WinError.h"
#include "win/WinRegion.h"
#include "win/WinSysColor.h"

using namespace win;
using namespace win::gdi;

namespace {

// Regions may lie anywhere in the coordinate range.
constexpr RECT kEverywhere{static_cast<LONG>(-kCoordinateLimit), static_cast<LONG>(-kCoordinateLimit),
                           static_cast<LONG>(kCoordinateLimit), static_cast<LONG>(kCoordinateLimit)};

// Wraps the pixels in a shared Region and registers it, so the region lives on behind the returned
// handle.
HRGN Make(PixelRegion pixels)
{
    return RegisterAs<Region, HRGN>(std::make_shared<Region>(std::move(pixels)));
}

// Sets the error itself, so callers can simply return their own failure value when the result is
// null.
std::shared_ptr<Region> RegionApiFind(HRGN region)
{
    auto found = LookupObject<Region>(region);
    if (!found)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

// Accepts the corners in either order, so the region functions need no checks for reversed
// rectangles.
Rect64 Ordered(int left, int top, int right, int bottom)
{
    return Rect64{left, top, right, bottom}.Normalized();
}

// The region moved from logical into target coordinates of the context.
PixelRegion InTarget(const DeviceContext& dc, const PixelRegion& region)
{
    // Works on a copy, as Translate changes the region in place. Only the position of the logical
    // origin is used: the region is shifted, not scaled.
    PixelRegion moved(region);
    const POINT offset = dc.TargetOffset();
    moved.Translate(dc.DeviceX(0) + offset.x, dc.DeviceY(0) + offset.y);
    return moved;
}

// Shared by the functions that fill, frame, paint and invert. A recording context notes the call
// with the region's bounds in device coordinates; any other context has the region, or its frame,
// painted by PaintArea. A null brush paints with a solid zero.
BOOL PaintRegionWith(HDC dc, HRGN regionHandle, const Brush* brush, int rop2, const char* call, bool frame = false,
                     int width = 0, int height = 0)
{
    auto context = LookupDeviceContext(dc);
    auto region = RegionApiFind(regionHandle);
    if (!context || !region)
        return FALSE;
    if (context->IsRecording()) {
        const RECT b = region->pixels.Bounds();
        context->Record(call, {context->DeviceX(b.left), context->DeviceY(b.top), context->DeviceX(b.right),
                               context->DeviceY(b.bottom)});
        if (brush) {
            // Record must have run first, because the brush details are added to the entry it has
            // just appended.
            context->records.back().brushColor = context->ResolveColor(brush->logical.lbColor);
            context->records.back().brushStyle = brush->logical.lbStyle;
        }
        return TRUE;
    }
    // A copy, so that cutting out the frame leaves the caller's region object as it was.
    PixelRegion area = region->pixels;
    if (frame) {
        // The inner part is what remains common to the region and its four shifted copies;
        // removing it leaves a band along the edges. For a region spanning 0 to 100 in x with
        // width 2, the shifts leave 2 to 98, so the frame is 2 pixels wide on either side.
        PixelRegion inner(area);
        for (const auto& [dx, dy] : {std::pair{width, 0}, std::pair{-width, 0}, std::pair{0, height}, std::pair{0, -height}}) {
            PixelRegion moved(area);
            moved.Translate(dx, dy);
            inner.Intersect(moved);
        }
        area.Subtract(inner);
    }
    const PixelBuffer t = context->Target();
    // A context without pixels has nothing to change, which counts as success.
    if (!t.Valid())
        return TRUE;
    const PaintSource paint = brush ? PaintSource::FromBrush(*context, brush, t) : PaintSource::Solid(0);
    PaintArea(*context, InTarget(*context, area), paint, rop2);
    return TRUE;
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    const Rect64 r = Ordered(left, top, right, bottom);
    return Make(PixelRegion(r.left, r.top, r.right, r.bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    return Make(RoundRectRegion(Ordered(left, top, right, bottom), ellipseWidth, ellipseHeight, kEverywhere));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return Make(EllipseRegion(Ordered(left, top, right, bottom), kEverywhere));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // A single polygon is passed on as a list of one, so argument checks and errors are those of
    // CreatePolyPolygonRgn.
    const INT counts[1] = {count};
    return CreatePolyPolygonRgn(points, counts, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<Point64> all;
    std::vector<int> sizes;
    // Runs on across polygons, because the points of all of them lie one after another in a single
    // array.
    size_t index = 0;
    for (int p = 0; p < polygons; ++p) {
        // A negative count fails the whole call before any region is made; a count of zero is
        // accepted and adds no points.
        if (counts[p] < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        sizes.push_back(counts[p]);
        for (int i = 0; i < counts[p]; ++i, ++index)
            all.push_back(Point64{points[index].x, points[index].y});
    }
    return Make(PolygonRegion(all, sizes, fillMode == WINDING, kEverywhere));
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    auto found = RegionApiFind(region);
    if (!found)
        return FALSE;
    const Rect64 r = Ordered(left, top, right, bottom);
    // Changes the existing object in place, so the handle stays valid and now refers to the new
    // rectangle.
    found->pixels.SetRect(r.left, r.top, r.right, r.bottom);
    return TRUE;
}

// The destination must already exist, and it may be the same region as either source. The return
// value is the kind of the result, or ERROR.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    auto dest = RegionApiFind(destination);
    auto first = RegionApiFind(source1);
    if (!dest || !first)
        return ERROR;
    // Copying ignores the second source, so its handle isn't looked up and may be null.
    if (mode == RGN_COPY) {
        dest->pixels = first->pixels;
        return dest->pixels.Kind();
    }
    auto second = RegionApiFind(source2);
    if (!second)
        return ERROR;
    // Built apart from the destination and stored at the end. This keeps the sources intact while
    // they are read, even if one of them is the destination, and leaves the destination unchanged
    // when the mode is invalid.
    PixelRegion result = first->pixels;
    switch (mode) {
    case RGN_AND: result.Intersect(second->pixels); break;
    case RGN_OR: result.Unite(second->pixels); break;
    case RGN_XOR: result.Xor(second->pixels); break;
    case RGN_DIFF: result.Subtract(second->pixels); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
    }
    dest->pixels = std::move(result);
    return dest->pixels.Kind();
}

BOOL EqualRgn(HRGN first, HRGN second)
{
    auto a = RegionApiFind(first);
    auto b = RegionApiFind(second);
    return a && b && a->pixels.Equals(b->pixels);
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    auto found = RegionApiFind(region);
    if (!found || !rect)
        return ERROR;
    *rect = found->pixels.Bounds();
    return found->pixels.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto found = RegionApiFind(region);
    return found && found->pixels.Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    auto found = RegionApiFind(region);
    if (!found || !rect)
        return FALSE;
    const Rect64 r = Ordered(rect->left, rect->top, rect->right, rect->bottom);
    // Intersecting changes a region in place, so the test is made on a copy. An empty rectangle
    // overlaps nothing and gives FALSE.
    PixelRegion overlap = found->pixels;
    overlap.IntersectRect(r.left, r.top, r.right, r.bottom);
    return !overlap.Empty();
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    auto found = RegionApiFind(region);
    if (!found)
        return ERROR;
    found->pixels.Translate(dx, dy);
    return found->pixels.Kind();
}

// Paints with R2_COPYPEN whatever operation the context has selected, unlike PaintRgn, which uses
// the context's own.
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    auto found = LookupObject<Brush>(ResolveBrushHandle(brush));
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return PaintRegionWith(dc, region, found.get(), R2_COPYPEN, "FillRgn");
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    auto found = LookupObject<Brush>(ResolveBrushHandle(brush));
    if (!found || width <= 0 || height <= 0) {
        // A bad brush handle takes precedence over a bad size when both are wrong.
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return PaintRegionWith(dc, region, found.get(), R2_COPYPEN, "FrameRgn", true, width, height);
}

BOOL PaintRgn(HDC dc, HRGN region)
{
    auto context = LookupDeviceContext(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The raw brush pointer stays valid during the call because the local context pointer keeps
    // the device context alive.
    return PaintRegionWith(dc, region, context->state.brush.get(), context->state.rop2, "PaintRgn");
}

BOOL InvertRgn(HDC dc, HRGN region)
{
    // R2_NOT yields the inverted destination whatever the pen value is, so no brush is needed and
    // the zero that PaintRegionWith substitutes has no effect.
    return PaintRegionWith(dc, region, nullptr, R2_NOT, "InvertRgn");
}

// Meant to be called twice: with null data it returns the bytes needed, then with a buffer of at
// least that size it writes the header and one rectangle for each box. Two boxes need 32 + 2 * 16
// = 64 bytes. A buffer that is too small gets nothing written and the result is 0.
DWORD GetRegionData(HRGN region, DWORD count, LPRGNDATA data)
{
    auto found = RegionApiFind(region);
    if (!found)
        return 0;
    const std::vector<pixman_box32_t> boxes = found->pixels.Boxes();
    // Computed in 64 bits, so a huge region is caught by the check below instead of wrapping round
    // in a DWORD.
    const uint64_t rectBytes = static_cast<uint64_t>(boxes.size()) * sizeof(RECT);
    const uint64_t needed = sizeof(RGNDATAHEADER) + rectBytes;
    if (needed > 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (!data)
        return static_cast<DWORD>(needed);
    if (count < needed)
        return 0;
    RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(boxes.size()),
                         static_cast<DWORD>(rectBytes), found->pixels.Bounds()};
    std::memcpy(&data->rdh, &header, sizeof header);
    auto* out = reinterpret_cast<uint8_t*>(data) + sizeof(RGNDATAHEADER);
    for (const pixman_box32_t& b : boxes) {
        const RECT r{b.x1, b.y1, b.x2, b.y2};
        std::memcpy(out, &r, sizeof r);
        out += sizeof r;
    }
    // On success the result is the size the caller passed in, which may be larger than the number
    // of bytes written.
    return count;
}

// Rebuilds a region from data laid out as GetRegionData writes it, optionally through a transform.
// Rectangles that stay upright are collected as boxes; turned or sheared ones become polygons.
HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data)
{
    // Stays zeroed when there is no data or too little of it, so the end computed below is well
    // defined in those cases too.
    RGNDATAHEADER header{};
    if (data && count >= sizeof header)
        std::memcpy(&header, &data->rdh, sizeof header);
    // The rectangles follow the header where its size says, and all of them lie in the bytes given.
    const uint64_t end = static_cast<uint64_t>(header.dwSize) + static_cast<uint64_t>(header.nCount) * sizeof(RECT);
    // The end is a 64-bit sum, so a large rectangle count cannot wrap round and slip under the
    // size given. The loop further down relies on this check alone for its reads.
    if (!data || count < sizeof header || header.dwSize < sizeof header || header.iType != RDH_RECTANGLES ||
        end > count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto* rects = reinterpret_cast<const uint8_t*>(data) + header.dwSize;
    // Without the two cross terms, an upright rectangle maps to an upright rectangle, so two
    // opposite corners are enough.
    const bool moveAndScale = !transform || (transform->eM12 == 0 && transform->eM21 == 0);
    auto place = [&](double x, double y) {
        if (!transform)
            return std::pair{x, y};
        return std::pair{x * transform->eM11 + y * transform->eM21 + transform->eDx,
                         x * transform->eM12 + y * transform->eM22 + transform->eDy};
    };
    // Transformed corners beyond the coordinate range (or not numbers at all) stop at its edge.
    auto toCoordinate = [](double v) -> int64_t {
        const double limit = static_cast<double>(kCoordinateLimit);
        // Written as a negated comparison because a NaN fails every comparison: it lands here and
        // never reaches llround.
        if (!(v > -limit))
            return -kCoordinateLimit;
        return v < limit ? std::llround(v) : kCoordinateLimit;
    };
    std::vector<pixman_box32_t> boxes;
    PixelRegion turned;
    for (DWORD i = 0; i < header.nCount; ++i) {
        RECT r;
        // Copied out bytewise, since the header size comes from the data and the rectangles need
        // not be aligned.
        std::memcpy(&r, rects + static_cast<size_t>(i) * sizeof r, sizeof r);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;  // an empty or reversed rectangle adds nothing
        if (moveAndScale) {
            const auto [x0, y0] = place(r.left, r.top);
            const auto [x1, y1] = place(r.right, r.bottom);
            // A negative scale swaps the edges, so they are put in order again.
            const Rect64 box = Rect64{toCoordinate(x0), toCoordinate(y0), toCoordinate(x1), toCoordinate(y1)}.Normalized();
            // Rounding can make a small rectangle vanish: 0 to 3 scaled by 0.1 ends at 0.3, which
            // rounds to 0.
            if (!box.Empty())
                boxes.push_back(pixman_box32_t{ClampCoordinate(box.left), ClampCoordinate(box.top),
                                               ClampCoordinate(box.right), ClampCoordinate(box.bottom)});
            continue;
        }
        // The corners are listed in order round the rectangle, so that they form a simple outline
        // and not a crossed one.
        std::vector<Point64> corners;
        for (const auto& [x, y] : {std::pair<LONG, LONG>{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                                   {r.left, r.bottom}}) {
            const auto [tx, ty] = place(x, y);
            corners.push_back(Point64{toCoordinate(tx), toCoordinate(ty)});
        }
        turned.Unite(PolygonRegion(corners, {4}, true, kEverywhere));
    }
    // The transform is the same for all rectangles, so at most one of the two parts holds
    // anything. If every rectangle was empty, the result is an empty region rather than a failure.
    PixelRegion made = PixelRegion::FromBoxes(boxes);
    made.Unite(turned);
    return Make(std::move(made));
}
