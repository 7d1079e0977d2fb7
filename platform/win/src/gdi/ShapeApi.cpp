// Lines, figures, rectangles and pixels.
#include <cmath>

#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "Raster.h"
#include "Shapes.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

using namespace win;
using namespace win::gdi;

namespace {

// Converts logical coordinates to pixels of the target: the device coordinates plus the target's
// offset. Painting works in these coordinates, while recorded calls store the device coordinates
// without the offset, so the two must not be mixed.
Point64 ToTarget(const DeviceContext& dc, int64_t x, int64_t y)
{
    const POINT offset = dc.TargetOffset();
    return Point64{dc.DeviceX(x) + offset.x, dc.DeviceY(y) + offset.y};
}

// Normalizes after the mapping, so corners given in either order, or swapped by the mapping
// itself, yield the same box. Corners that map to x = 20 and x = 10 give left 10 and right 20,
// with the right edge exclusive.
Rect64 TargetBox(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const Point64 a = ToTarget(dc, left, top), b = ToTarget(dc, right, bottom);
    return Rect64{a.x, a.y, b.x, b.y}.Normalized();
}

// A missing pen and a PS_NULL pen both count as no outline. Where this returns true, state.pen can
// be dereferenced.
bool HasPen(const DeviceContext& dc)
{
    return dc.state.pen && dc.state.pen->Style() != PS_NULL;
}

// Without a pen this reports 1, which sends callers down their one-pixel path; they still have to
// ask HasPen whether an outline is wanted.
int PenWidth(const DeviceContext& dc)
{
    return dc.state.pen ? dc.state.pen->Width() : 1;
}

// The rectangle that the outline's outer edge follows: the figure's own for inside-frame and
// one-pixel pens, else grown so that the pen is centred on the figure's edge pixels.
Rect64 OutlineBox(const DeviceContext& dc, const Rect64& box)
{
    const int w = PenWidth(dc);
    // The width test must come first: a missing pen reports width 1, so the style is read only
    // when a pen exists.
    if (w <= 1 || dc.state.pen->Style() == PS_INSIDEFRAME)
        return box;
    // The right and bottom edges are exclusive, so the last edge pixel is right - 1. With w = 3
    // and a box from 10 to 20, the pen covers 9..11 around pixel 10 and 18..20 around pixel 19,
    // which gives 9 to 21. With w = 4 it gives 8 to 21, the extra pixel falling on the left and
    // top.
    return Rect64{box.left - w / 2, box.top - w / 2, box.right - 1 - w / 2 + w, box.bottom - 1 - w / 2 + w};
}

// Paints a figure: the inside with the brush, then the outline with the pen.
void PaintFigure(DeviceContext& dc, const PixelRegion& inside, const PixelRegion& outline)
{
    // Callers take the outline out of the inside beforehand, so a pixel is painted by the brush or
    // by the pen, not by both.
    PaintWithBrush(dc, inside);
    PaintWithPen(dc, outline);
}

// Records a box-shaped call in device coordinates, keeping the corners in the order the caller
// gave them. The values in `more` are appended unchanged, so any that are positions must already
// be converted.
void RecordBox(DeviceContext& dc, const char* call, int left, int top, int right, int bottom,
               std::initializer_list<int64_t> more = {})
{
    std::vector<int64_t> args{dc.DeviceX(left), dc.DeviceY(top), dc.DeviceX(right), dc.DeviceY(bottom)};
    args.insert(args.end(), more.begin(), more.end());
    // Record comes first, since records.back() must be the entry for this call when the arguments
    // are moved into it.
    dc.Record(call, {});
    dc.records.back().arguments = std::move(args);
}

// The pixels of one-pixel lines through the points, the last point excluded.
PixelRegion LinePixels(const std::vector<Point64>& points, const RECT& window)
{
    std::vector<pixman_box32_t> boxes;
    // Each segment contributes its start but not its end, so an inner point comes from the segment
    // that begins there. A ring whose first point is repeated at the end therefore has all its
    // corners covered. Writing the test as i + 1 < size also keeps an empty list from wrapping
    // around.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        ForEachLinePixel(points[i], points[i + 1], window, [&](int64_t x, int64_t y, int64_t) {
            boxes.push_back(pixman_box32_t{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + 1),
                                           static_cast<int32_t>(y + 1)});
        });
    }
    return PixelRegion::FromBoxes(boxes);
}

// The point where the ray from the centre towards `toward` leaves the ellipse inscribed in `box`.
Point64 EllipsePoint(const Rect64& box, const Point64& toward)
{
    // The centre and radii are measured between pixel centres, with the box's right and bottom
    // exclusive. A box from 0 to 11 has its centre at 5 and a radius of 5, so the extreme points
    // are pixels 0 and 10.
    const double cx = (static_cast<double>(box.left) + static_cast<double>(box.right) - 1) / 2;
    const double cy = (static_cast<double>(box.top) + static_cast<double>(box.bottom) - 1) / 2;
    const double rx = (static_cast<double>(box.right - box.left) - 1) / 2;
    const double ry = (static_cast<double>(box.bottom - box.top) - 1) / 2;
    const double dx = static_cast<double>(toward.x) - cx, dy = static_cast<double>(toward.y) - cy;
    // No direction can be taken from the centre itself, and a radius of zero would divide by zero
    // below. Both cases fall back to the rightmost point on the centre row.
    if ((dx == 0 && dy == 0) || rx <= 0 || ry <= 0)
        return Point64{static_cast<int64_t>(std::lround(cx + rx)), static_cast<int64_t>(std::lround(cy))};
    // Scales the ray so that it satisfies the ellipse equation. With centre 5,5 and radii of 5, a
    // point at 15,5 has dx = 10, so t = 1 / sqrt(100 / 25) = 0.5 and the result is 10,5.
    const double t = 1.0 / std::sqrt((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry));
    return Point64{static_cast<int64_t>(std::lround(cx + dx * t)), static_cast<int64_t>(std::lround(cy + dy * t))};
}

// Selects how the curve is closed: Arc stays open and uses the pen alone, Pie adds two lines
// through the centre, and Chord adds one straight line between the curve's ends.
enum class ArcKind { Arc, Pie, Chord };

// Builds the figure from regions: a full ellipse and its ring are made first, then SectorOf cuts
// the ring down to the part between the two directions. Pie and Chord add their straight edges to
// that outline and cut a matching inside from the full ellipse.
BOOL DrawArcFigure(HDC dc, ArcKind kind, int left, int top, int right, int bottom, int startX, int startY, int endX,
                   int endY, const char* call)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    // Recording stops here, before the target's drawable area is consulted, so a call is recorded
    // even if its box is empty.
    if (context->IsRecording()) {
        const Point64 s{context->DeviceX(startX), context->DeviceY(startY)}, e{context->DeviceX(endX), context->DeviceY(endY)};
        RecordBox(*context, call, left, top, right, bottom, {s.x, s.y, e.x, e.y});
        return TRUE;
    }
    const Rect64 box = TargetBox(*context, left, top, right, bottom);
    const PixelRegion drawable = context->DrawableArea();
    // Nothing to paint still counts as success; FALSE is kept for a device context that was not
    // found.
    if (box.Empty() || drawable.Empty())
        return TRUE;
    const RECT window = DrawableWindow(drawable);
    const bool pen = HasPen(*context);
    // Without a pen the box loses its last column and row, as Figure does for its shapes.
    const Rect64 outer = pen ? OutlineBox(*context, box) : Rect64{box.left, box.top, box.right - 1, box.bottom - 1};
    const Point64 start = ToTarget(*context, startX, startY), end = ToTarget(*context, endX, endY);
    // This is the same pixel-centred midpoint that EllipsePoint computes, so the angles used for
    // cutting agree with the end points of the straight edges.
    const double cx = (static_cast<double>(outer.left) + static_cast<double>(outer.right) - 1) / 2;
    const double cy = (static_cast<double>(outer.top) + static_cast<double>(outer.bottom) - 1) / 2;
    const PixelRegion ellipse = EllipseRegion(outer, window);
    const int w = PenWidth(*context);
    // A thin outline is the ellipse's own border pixels. A wide one starts as the whole ellipse
    // and loses the ellipse inset by the pen width; when that inset box is empty, nothing is
    // removed and the outline is solid.
    PixelRegion ring = w <= 1 ? Border(ellipse) : ellipse;
    if (w > 1) {
        ring.Subtract(EllipseRegion(outer.Inset(w), window));
    }
    if (!pen)
        ring.Clear();
    const Point64 p0 = EllipsePoint(outer, start), p1 = EllipsePoint(outer, end);
    const Point64 centre{static_cast<int64_t>(std::lround(cx)), static_cast<int64_t>(std::lround(cy))};
    // The curve runs counterclockwise on the screen from the start direction to the end direction.
    // Swapping the two points selects the other part of the ellipse.
    PixelRegion outline = SectorOf(ring, cx, cy, start, end);
    PixelRegion inside;
    if (kind == ArcKind::Pie) {
        inside = SectorOf(ellipse, cx, cy, start, end);
        // The radii go from the curve's end through the centre back to its start, so together with
        // the curve they close the figure.
        const std::vector<Point64> radii{p1, centre, p0, p0};
        outline.Unite(w <= 1 ? LinePixels({p1, centre, p0}, window) : ThickPolylineRegion(radii, w, window));
        if (w <= 1 && pen) {
            // The line's last pixel is left out; the arc's end closes the figure there.
            outline.Unite(PixelRegion(p0.x, p0.y, p0.x + 1, p0.y + 1));
        }
    } else if (kind == ArcKind::Chord) {
        inside = SegmentOf(ellipse, p0, p1);
        outline.Unite(w <= 1 ? LinePixels({p1, p0}, window) : ThickPolylineRegion({p1, p0}, w, window));
    }
    // This has to follow the joining of the straight edges, so that their pixels are left out of
    // the brush's area as well as the curve's.
    inside.Subtract(outline);
    if (!pen)
        outline.Clear();
    if (kind == ArcKind::Arc)
        PaintWithPen(*context, outline);
    else
        PaintFigure(*context, inside, outline);
    return TRUE;
}

// Shared by Rectangle, RoundRect and Ellipse. A negative ellipseWidth means that the call has no
// corner size: nothing extra is recorded and, unless `ellipse` is set, a plain rectangle is drawn.
// Zero is recorded as a corner size but also draws a plain rectangle.
BOOL Figure(HDC dc, const char* call, int left, int top, int right, int bottom, int64_t ellipseWidth,
            int64_t ellipseHeight, bool ellipse)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    if (context->IsRecording()) {
        if (ellipseWidth >= 0)
            RecordBox(*context, call, left, top, right, bottom, {ellipseWidth, ellipseHeight});
        else
            RecordBox(*context, call, left, top, right, bottom);
        return TRUE;
    }
    const Rect64 box = TargetBox(*context, left, top, right, bottom);
    const PixelRegion drawable = context->DrawableArea();
    if (box.Empty() || drawable.Empty())
        return TRUE;
    const RECT window = DrawableWindow(drawable);
    // `shrink` is the distance by which r was inset from the outer box. The corner ellipse loses
    // twice that, once for each side, so that the band keeps its thickness around the corners: a
    // 20 by 20 corner with a pen of 3 has an inner corner of 14 by 14.
    auto shape = [&](const Rect64& r, int64_t shrink) {
        if (ellipse)
            return EllipseRegion(r, window);
        if (ellipseWidth > 0)
            return RoundRectRegion(r, ellipseWidth - 2 * shrink, ellipseHeight - 2 * shrink, window);
        PixelRegion rect(r.left, r.top, r.right, r.bottom);
        rect.IntersectRect(window.left, window.top, window.right, window.bottom);
        return rect;
    };
    if (!HasPen(*context)) {
        // Without an outline the figure is one pixel smaller in width and height.
        PaintWithBrush(*context, shape(Rect64{box.left, box.top, box.right - 1, box.bottom - 1}, 0));
        return TRUE;
    }
    const int w = PenWidth(*context);
    const Rect64 outer = OutlineBox(*context, box);
    const PixelRegion whole = shape(outer, 0);
    // For a wide pen the inside is the same shape inset by the pen width, and the outline is what
    // remains of the whole. For a thin pen the outline is found first and then removed from the
    // inside.
    PixelRegion inside = w <= 1 ? whole : shape(outer.Inset(w), w);
    PixelRegion outline(whole);
    if (w <= 1) {
        outline = Border(whole);
        inside.Subtract(outline);
    } else {
        outline.Subtract(inside);
    }
    const int style = context->state.pen->Style();
    // The range test relies on the dash styles having consecutive values from PS_DASH to
    // PS_DASHDOTDOT. Only thin plain rectangles take this path; other figures paint their outline
    // as a region.
    if (w <= 1 && !ellipse && ellipseWidth <= 0 && style >= PS_DASH && style <= PS_DASHDOTDOT) {
        // Styled outlines run around the rectangle as one closed line.
        PaintWithBrush(*context, inside);
        const Rect64& o = outer;
        // The exclusive right and bottom edges become the last pixels, and the first corner is
        // repeated to close the line. A box from 0 to 10 is walked through 0,0, then 9,0, then
        // 9,9, then 0,9 and back to 0,0.
        StrokePolyline(*context, {{o.left, o.top}, {o.right - 1, o.top}, {o.right - 1, o.bottom - 1}, {o.left, o.bottom - 1}, {o.left, o.top}});
        return TRUE;
    }
    PaintFigure(*context, inside, outline);
    return TRUE;
}

// Common end of the line calls. It builds two lists in one pass: target pixels for stroking and
// device coordinates for recording. The points must be valid for `count` entries, which the
// callers check.
BOOL StrokeLogical(DeviceContext& dc, const POINT* points, int count, bool fromCurrent, bool updateCurrent, const char* call)
{
    std::vector<Point64> target;
    std::vector<int64_t> recorded;
    // The old current position must be read before the update further down, since it is the line's
    // first point.
    if (fromCurrent) {
        target.push_back(ToTarget(dc, dc.state.currentPosition.x, dc.state.currentPosition.y));
        recorded.push_back(dc.DeviceX(dc.state.currentPosition.x));
        recorded.push_back(dc.DeviceY(dc.state.currentPosition.y));
    }
    for (int i = 0; i < count; ++i) {
        target.push_back(ToTarget(dc, points[i].x, points[i].y));
        recorded.push_back(dc.DeviceX(points[i].x));
        recorded.push_back(dc.DeviceY(points[i].y));
    }
    // The position is stored in logical units, and it moves before the recording test so that
    // recording a line and drawing it leave the same state behind.
    if (updateCurrent && count > 0)
        dc.state.currentPosition = points[count - 1];
    if (dc.IsRecording()) {
        dc.Record(call, {});
        dc.records.back().arguments = std::move(recorded);
        return TRUE;
    }
    StrokePolyline(dc, target);
    return TRUE;
}

}  // namespace

// Draws from the current position and moves it to the new point, so successive calls continue one
// another: from 0,0, a call with 10,0 leaves 10,0 as the start of the next line.
BOOL LineTo(HDC dc, int x, int y)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    const POINT to{x, y};
    return StrokeLogical(*context, &to, 1, true, true, "LineTo");
}

// Needs two points because it neither reads nor moves the current position.
BOOL Polyline(HDC dc, const POINT* points, int count)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return StrokeLogical(*context, points, count, false, false, "Polyline");
}

// One point is enough here, since the current position supplies the start. The upper limit on
// count keeps the conversion to int from changing its value.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    if (!points || count == 0 || count > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return StrokeLogical(*context, points, static_cast<int>(count), true, true, "PolylineTo");
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return Figure(dc, "Rectangle", left, top, right, bottom, -1, -1, false);
}

// The sizes are widened before std::abs, because the magnitude of the smallest int does not fit in
// an int. The results are non-negative, which tells Figure that a corner size was given.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    return Figure(dc, "RoundRect", left, top, right, bottom, std::abs(static_cast<int64_t>(ellipseWidth)),
                  std::abs(static_cast<int64_t>(ellipseHeight)), false);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    return Figure(dc, "Ellipse", left, top, right, bottom, -1, -1, true);
}

// The start and end points need not lie on the ellipse. Only their direction from its centre
// matters, and this holds for Pie and Chord too.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    return DrawArcFigure(dc, ArcKind::Arc, left, top, right, bottom, startX, startY, endX, endY, "Arc");
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    return DrawArcFigure(dc, ArcKind::Pie, left, top, right, bottom, startX, startY, endX, endY, "Pie");
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int startX, int startY, int endX, int endY)
{
    return DrawArcFigure(dc, ArcKind::Chord, left, top, right, bottom, startX, startY, endX, endY, "Chord");
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    const INT counts[1] = {count};
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Recorded here and not through PolyPolygon, so that the entry carries the name of the call
    // that was made.
    if (context->IsRecording()) {
        context->Record("Polygon", {});
        for (int i = 0; i < count; ++i) {
            context->records.back().arguments.push_back(context->DeviceX(points[i].x));
            context->records.back().arguments.push_back(context->DeviceY(points[i].y));
        }
        return TRUE;
    }
    return PolyPolygon(dc, points, counts, 1);
}

// Fills all the polygons as one region, so overlaps between them follow the fill mode, and then
// outlines each one separately as a closed ring.
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    if (!points || !counts || polygons <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<Point64> target;
    std::vector<int> sizes;
    // All counts are checked before any point is read, so one bad count fails the call with
    // nothing recorded or painted.
    for (int p = 0; p < polygons; ++p) {
        if (counts[p] < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        sizes.push_back(counts[p]);
    }
    // The polygons' points lie one after another. With counts of 4 and 3, the first polygon uses
    // points 0 to 3 and the second uses 4 to 6.
    size_t index = 0;
    for (int size : sizes)
        for (int i = 0; i < size; ++i, ++index)
            target.push_back(ToTarget(*context, points[index].x, points[index].y));
    // The points already include the target offset, so it is taken off again to record device
    // coordinates.
    if (context->IsRecording()) {
        context->Record("PolyPolygon", {});
        for (const Point64& p : target)
            context->records.back().arguments.push_back(p.x - context->TargetOffset().x),
                context->records.back().arguments.push_back(p.y - context->TargetOffset().y);
        return TRUE;
    }
    const PixelRegion drawable = context->DrawableArea();
    if (drawable.Empty())
        return TRUE;
    const RECT window = DrawableWindow(drawable);
    PixelRegion inside = PolygonRegion(target, sizes, context->state.polyFillMode == WINDING, window);
    if (!HasPen(*context)) {
        PaintWithBrush(*context, inside);
        return TRUE;
    }
    // The outline of each polygon, closed.
    PixelRegion outline;
    size_t start = 0;
    const bool geometric = context->state.pen->IsGeometric();
    for (int size : sizes) {
        std::vector<Point64> ring(target.begin() + static_cast<ptrdiff_t>(start), target.begin() + static_cast<ptrdiff_t>(start + size));
        if (geometric) {
            // GeometricStroke is told that the ring is closed, so it gets the points without a
            // repeated first one; the other branch has to close the ring itself.
            outline.Unite(GeometricStroke(*context, ring, true, window));
            start += static_cast<size_t>(size);
            continue;
        }
        ring.push_back(ring.front());
        outline.Unite(PenWidth(*context) <= 1 ? LinePixels(ring, window) : ThickPolylineRegion(ring, PenWidth(*context), window));
        start += static_cast<size_t>(size);
    }
    inside.Subtract(outline);
    PaintFigure(*context, inside, outline);
    return TRUE;
}

namespace {

// Paints with the brush passed in, not with the one selected in the device context. A missing
// context, rectangle or brush returns 0, and this check also applies while recording.
int PaintRectWith(HDC dc, const RECT* rect, HBRUSH brushHandle, bool frame, const char* call)
{
    auto context = FindDeviceContext(dc);
    auto brush = LookupObject<Brush>(ResolveBrushHandle(brushHandle));
    if (!context || !rect || !brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (context->IsRecording()) {
        context->Record(call, {context->DeviceX(rect->left), context->DeviceY(rect->top), context->DeviceX(rect->right),
                               context->DeviceY(rect->bottom)});
        // The colour is resolved now, so the record does not depend on the brush handle later.
        context->records.back().brushColor = context->ResolveColor(brush->logical.lbColor);
        context->records.back().brushStyle = brush->logical.lbStyle;
        return 1;
    }
    const Point64 a = ToTarget(*context, rect->left, rect->top), b = ToTarget(*context, rect->right, rect->bottom);
    // A reversed rectangle is not normalized, unlike in Figure: it paints nothing, as an empty one
    // does, and still returns 1.
    if (a.x >= b.x || a.y >= b.y)
        return 1;
    PixelRegion area(a.x, a.y, b.x, b.y);
    // Removing the rectangle inset by one leaves a frame one pixel thick: for 10 to 20, the part
    // from 11 to 19 is taken out.
    if (frame)
        area.Subtract(PixelRegion(a.x + 1, a.y + 1, b.x - 1, b.y - 1));
    const PixelBuffer t = context->Target();
    // R2_COPYPEN is passed explicitly, so the brush replaces the pixels.
    if (t.Valid())
        PaintArea(*context, area, PaintSource::FromBrush(*context, brush.get(), t), R2_COPYPEN);
    return 1;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    return PaintRectWith(dc, rect, brush, false, "FillRect");
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    return PaintRectWith(dc, rect, brush, true, "FrameRect");
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    auto context = FindDeviceContext(dc);
    if (!context || !rect)
        return FALSE;
    if (context->IsRecording()) {
        context->Record("InvertRect", {context->DeviceX(rect->left), context->DeviceY(rect->top),
                                       context->DeviceX(rect->right), context->DeviceY(rect->bottom)});
        return TRUE;
    }
    const Point64 a = ToTarget(*context, rect->left, rect->top), b = ToTarget(*context, rect->right, rect->bottom);
    // R2_NOT inverts what is already on the target and ignores the source, so the solid 0 is only
    // there to fill the parameter.
    PaintArea(*context, PixelRegion(a.x, a.y, b.x, b.y), PaintSource::Solid(0), R2_NOT);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return CLR_INVALID;
    if (context->IsRecording()) {
        context->Record("SetPixel", {context->DeviceX(x), context->DeviceY(y), static_cast<int64_t>(color)});
        return context->ResolveColor(color);
    }
    const Point64 p = ToTarget(*context, x, y);
    const PixelBuffer t = context->Target();
    // A pixel outside the drawable area is not written, and the caller sees CLR_INVALID.
    if (!t.Valid() || !context->DrawableArea().Contains(p.x, p.y))
        return CLR_INVALID;
    // The colour goes into the buffer's own format and is converted back for the result, so the
    // caller learns what was stored, which can differ from the request if the format holds fewer
    // colours.
    const uint32_t value = t.FromColor(context->ResolveColor(color));
    t.Set(static_cast<int>(p.x), static_cast<int>(p.y), value);
    return t.ToColor(value);
}

// A pixel outside the drawable area also gives FALSE, because SetPixel reports it as CLR_INVALID.
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color)
{
    return SetPixel(dc, x, y, color) != CLR_INVALID;
}

// Reads the target directly under the same bounds check as SetPixel, and has no separate path for
// recording.
COLORREF GetPixel(HDC dc, int x, int y)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return CLR_INVALID;
    const Point64 p = ToTarget(*context, x, y);
    const PixelBuffer t = context->Target();
    if (!t.Valid() || !context->DrawableArea().Contains(p.x, p.y))
        return CLR_INVALID;
    return t.ToColor(t.Get(static_cast<int>(p.x), static_cast<int>(p.y)));
}
