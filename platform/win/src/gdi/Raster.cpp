/*
 * Turns shapes, lines and block transfers into pixel writes in the target buffer of a device
 * context. Painting reduces a brush or pen to values in the target's format, cuts the requested
 * area down to the context's drawable area and walks the remaining boxes row by row, combining
 * each value with the pixel by a raster operation and masking the result. Wide and geometric pens
 * first become pixel regions and then take that same path, while one-pixel lines are written
 * directly, pixel by pixel. Block transfers map each destination axis to source indexes, convert
 * the source values to the target's format and apply a ternary operation.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "RasterOps.h"
#include "win/WinDC.h"

namespace win::gdi {

namespace {

// 8 x 8 hatch patterns: true where the hatch line is.
bool HatchBit(ULONG_PTR hatch, int x, int y)
{
    // Both diagonals run from corner to corner of the tile, so they continue unbroken when the 8 x
    // 8 tile repeats. With y growing downward, x == y falls to the right and x + y == 7 rises to
    // the right.
    switch (hatch) {
    case HS_HORIZONTAL: return y == 4;
    case HS_VERTICAL: return x == 4;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 4 || y == 4;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

// Lengths of the on and off runs of the styled pens, starting with an on run.
const std::vector<int>& DashPattern(int style)
{
    // The vectors are static because the function returns references to them. The empty one stands
    // for a solid line, since DashOn answers true everywhere for an empty pattern.
    static const std::vector<int> solid;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
    }
}

// The on and off runs of a one-pixel pen: the classic styles, every other pixel, or the caller's.
std::vector<int> CosmeticDashes(const Pen& pen)
{
    // Returned by value, since these two styles build their runs on the spot. With {1, 1} the even
    // positions are on and the odd ones off.
    if (pen.Style() == PS_ALTERNATE)
        return {1, 1};
    if (pen.Style() == PS_USERSTYLE)
        return std::vector<int>(pen.userStyle.begin(), pen.userStyle.end());
    return DashPattern(pen.Style());
}

// The on and off lengths of a geometric pen, in logical units: the classic styles in multiples of
// the width, or the caller's. Empty for a solid line.
std::vector<double> GeometricDashes(const Pen& pen)
{
    std::vector<double> units;
    switch (pen.Style()) {
    case PS_DASH: units = {3, 1}; break;
    case PS_DOT: units = {1, 1}; break;
    case PS_DASHDOT: units = {3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: units = {3, 1, 1, 1, 1, 1}; break;
    // The caller's lengths leave before the loop below, so they are not multiplied by the pen's
    // width.
    case PS_USERSTYLE: return std::vector<double>(pen.userStyle.begin(), pen.userStyle.end());
    default: return {};
    }
    // A dashed pen of width 5 turns {3, 1} into 15 units on and 5 off.
    for (double& u : units)
        u *= pen.Width();
    return units;
}

// The dashes of a line: the stretches where the pattern is on, in order.
std::vector<std::vector<PointD>> DashPieces(const std::vector<PointD>& line, const std::vector<double>& pattern)
{
    // Walks the line with a running remainder of the current run, cutting a piece wherever an on
    // run ends. The remainder carries over vertices, so a dash can bend round a corner:
    // (0,0)-(10,0)-(10,10) with {15, 5} gives the single piece (0,0), (10,0), (10,5), and the gap
    // then uses up the rest. An empty pattern or a line of fewer than two points comes back whole.
    if (pattern.empty() || line.size() < 2)
        return {line};
    std::vector<std::vector<PointD>> pieces;
    size_t run = 0;
    // What remains of the current run, in the units of the line's coordinates.
    double left = pattern[0];
    bool on = true;
    std::vector<PointD> current{line[0]};
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const PointD a = line[i], b = line[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        double at = 0;
        // The comparison is strict, so a run ending exactly on a vertex is closed at the start of
        // the next segment instead. With runs of zero or more, entering the loop also implies a
        // length above zero, which the division by length below needs.
        while (length - at > left) {
            at += left;
            const PointD p{a.x + (b.x - a.x) * at / length, a.y + (b.y - a.y) * at / length};
            if (on) {
                current.push_back(p);
                pieces.push_back(std::move(current));
                // A moved-from vector has unspecified contents, so it is emptied before it is used
                // again.
                current.clear();
            } else {
                current = {p};
            }
            // The on state flips separately from the run index, so a pattern with an odd number of
            // runs swaps its on and off roles at each pass: {4, 2, 1} goes 4 on, 2 off, 1 on, 4
            // off, 2 on, 1 off.
            on = !on;
            run = (run + 1) % pattern.size();
            left = pattern[run];
        }
        // The rest of this segment is shorter than or equal to the run, so the remainder stays at
        // zero or above and goes on to the next segment.
        left -= length - at;
        if (on)
            current.push_back(b);
    }
    if (on && current.size() >= 2)
        pieces.push_back(std::move(current));
    return pieces;
}

// Reduces the position to one period and subtracts runs until it falls inside one; runs with an
// even index are on. For {9, 6, 3, 6} the period is 24, so position 40 becomes 16, then 7, then 1,
// which lies in run 2: on.
bool DashOn(const std::vector<int>& pattern, int64_t position)
{
    if (pattern.empty())
        return true;
    int period = 0;
    for (int run : pattern)
        period += run;
    int64_t p = position % period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (p < pattern[i])
            return i % 2 == 0;
        p -= pattern[i];
    }
    return true;
}

// Fills x0 up to but not including x1. The caller must have clipped the span to the buffer and
// checked that pixels are 32 bits wide, as nothing is tested here.
void FillRow32(const PixelBuffer& t, int y, int x0, int x1, uint32_t value)
{
    std::fill_n(reinterpret_cast<uint32_t*>(t.Row(y)) + x0, x1 - x0, value);
}

// Turns source values into target values with GDI's colour rules.
class ValueConverter {
public:
    // Chooses the conversion once, so that the per-pixel call is a plain switch. The order of the
    // tests matters: the monochrome device rules come before the general ones, and a 1-bit source
    // without that flag going to a deeper target falls through to the table built from its own
    // colours.
    ValueConverter(const PixelBuffer& source, COLORREF sourceBackground, const PixelBuffer& target,
                   COLORREF targetText, COLORREF targetBackground)
        : m_source(source), m_target(target)
    {
        const bool sourceMono = source.bitsPerPixel == 1;
        const bool targetMono = target.bitsPerPixel == 1;
        if (source.monochromeDevice && !targetMono) {
            // 0 bits take the target's text colour, 1 bits its background colour.
            m_kind = Kind::Table;
            // Indexed by the raw source bit, so the text colour has to come first.
            m_table = {target.FromColor(targetText), target.FromColor(targetBackground)};
        } else if (target.monochromeDevice && !sourceMono) {
            // Pixels of the source's background colour become 1 (white), all others 0.
            m_kind = Kind::Background;
            // Converted to the source's own format, which lets the operator compare raw values
            // without turning each pixel into a colour.
            m_background = source.FromColor(sourceBackground);
        } else if (sourceMono && targetMono) {
            m_kind = Kind::Identity;
        } else if (source.bitsPerPixel <= 8) {
            m_kind = Kind::Table;
            // One entry for each possible raw value: 16 for a 4-bit source, 256 for an 8-bit one.
            for (uint32_t i = 0; i < (1u << source.bitsPerPixel); ++i)
                m_table.push_back(target.FromColor(source.ToColor(i)));
        } else if (source.bitsPerPixel == target.bitsPerPixel || (source.bitsPerPixel >= 24 && target.bitsPerPixel >= 24)) {
            // Values pass through unchanged between equal depths above 8 bits and between 24 and
            // 32 bits; bits beyond the target's depth are left for the caller's mask.
            m_kind = Kind::Identity;
        } else {
            m_kind = Kind::Color;
        }
    }

    bool IsIdentity() const { return m_kind == Kind::Identity; }

    uint32_t operator()(uint32_t raw)
    {
        switch (m_kind) {
        case Kind::Identity: return raw;
        // A raw value past the end of the table gives 0 rather than an out-of-range read.
        case Kind::Table: return raw < m_table.size() ? m_table[raw] : 0;
        case Kind::Background: return raw == m_background ? 1u : 0u;
        case Kind::Color: {
            if (m_target.bitsPerPixel > 8)
                return m_target.FromColor(m_source.ToColor(raw));
            // For targets of 8 bits or fewer, each distinct raw value is converted once and then
            // taken from the cache. Filling the cache is why this operator is not const.
            auto it = m_cache.find(raw);
            if (it != m_cache.end())
                return it->second;
            const uint32_t v = m_target.FromColor(m_source.ToColor(raw));
            m_cache.emplace(raw, v);
            return v;
        }
        }
        return raw;
    }

private:
    enum class Kind { Identity, Table, Background, Color };
    Kind m_kind = Kind::Identity;
    // References, not copies: both buffers must outlive the converter, and a change to them after
    // construction is seen by later conversions.
    const PixelBuffer& m_source;
    const PixelBuffer& m_target;
    std::vector<uint32_t> m_table;
    uint32_t m_background = 0;
    std::unordered_map<uint32_t, uint32_t> m_cache;
};

// For each destination index along one axis, the first and end source index it takes.
struct AxisMap {
    // Both vectors are indexed from the first mapped destination index, not from destination
    // coordinate zero, and end is exclusive.
    std::vector<int64_t> first;
    std::vector<int64_t> end;
};

// Maps the destination indexes destFrom up to destTo, but measures them from destStart, the
// unclipped edge. Clipping therefore doesn't change which source pixel a destination pixel takes.
// Enlarging 2 source pixels to 4 gives 0, 0, 1, 1; shrinking 10 to 4 gives the ranges 0-2, 2-5,
// 5-7 and 7-10, ends excluded.
AxisMap MapAxis(int64_t destStart, int64_t destFrom, int64_t destTo, int64_t destSize, int64_t sourceStart,
                int64_t sourceSize, bool mirror)
{
    AxisMap map;
    map.first.reserve(static_cast<size_t>(destTo - destFrom));
    map.end.reserve(static_cast<size_t>(destTo - destFrom));
    for (int64_t d = destFrom; d < destTo; ++d) {
        // 128 bits wide, so that the products with the source size below cannot overflow 64 bits.
        const __int128 c = d - destStart;
        int64_t u0, u1;
        if (sourceSize == destSize) {
            u0 = static_cast<int64_t>(c);
            u1 = u0 + 1;
        } else if (sourceSize < destSize) {
            // Enlarging: the source pixel under the destination pixel's centre.
            u0 = static_cast<int64_t>((2 * c + 1) * sourceSize / (2 * destSize));
            u1 = u0 + 1;
        } else {
            u0 = static_cast<int64_t>(c * sourceSize / destSize);
            // Each range ends where the next one starts, so no source pixel is skipped or counted
            // twice. The max keeps at least one pixel in every range.
            u1 = std::max<int64_t>(u0 + 1, static_cast<int64_t>((c + 1) * sourceSize / destSize));
        }
        if (mirror) {
            // Reflects the half-open range within the source: of 10 pixels, 0-2 becomes 8-10. The
            // ends swap roles, so first stays below end.
            const int64_t m0 = sourceSize - u1, m1 = sourceSize - u0;
            u0 = m0, u1 = m1;
        }
        // The result may lie outside the source bitmap; Blit checks it before reading.
        map.first.push_back(sourceStart + u0);
        map.end.push_back(sourceStart + u1);
    }
    return map;
}

}  // namespace

// Leaves the value and drawn tables empty, as At returns the solid value before it would index
// them.
PaintSource PaintSource::Solid(uint32_t value)
{
    PaintSource p;
    p.m_none = false;
    p.m_solid = true;
    p.m_solidValue = value;
    return p;
}

// Resolves the brush to pixel values up front, using the context's colours at this moment; later
// changes to the context don't affect the result. Solid brushes get the cheap form that allows
// whole-row fills, the others a tile.
PaintSource PaintSource::FromBrush(const DeviceContext& dc, const Brush* brush, const PixelBuffer& target)
{
    if (!brush || brush->logical.lbStyle == BS_NULL)
        return PaintSource{};
    const COLORREF color = dc.ResolveColor(brush->logical.lbColor);
    // A pattern brush that has no pattern is painted as a solid one in its own colour.
    if (brush->logical.lbStyle == BS_SOLID || (brush->logical.lbStyle == BS_PATTERN && !brush->pattern))
        return Solid(target.FromColor(color));
    PaintSource p;
    p.m_none = false;
    // At is asked in target coordinates, so the target offset is added to the brush origin to keep
    // the tile aligned with the context rather than with the surface.
    const POINT offset = dc.TargetOffset();
    p.m_originX = static_cast<int64_t>(dc.state.brushOrg.x) + offset.x;
    p.m_originY = static_cast<int64_t>(dc.state.brushOrg.y) + offset.y;
    const uint32_t text = target.FromColor(dc.ResolveColor(dc.state.textColor));
    const uint32_t background = target.FromColor(dc.ResolveColor(dc.state.bkColor));
    if (brush->logical.lbStyle == BS_HATCHED) {
        p.m_width = p.m_height = 8;
        const uint32_t line = target.FromColor(color);
        const bool opaque = dc.state.bkMode == OPAQUE;
        // Rows are the outer loop because At finds a pixel at py * width + px.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool on = HatchBit(brush->logical.lbHatch, x, y);
                p.m_values.push_back(on ? line : background);
                // With a transparent background the gaps still get a value but are marked as not
                // drawn, so both vectors keep the same length and At returns false there.
                p.m_drawn.push_back(on || opaque ? 1 : 0);
            }
        }
        return p;
    }
    const BrushPattern& pattern = *brush->pattern;
    p.m_width = pattern.width;
    p.m_height = pattern.height;
    for (uint32_t v : pattern.values) {
        // In a monochrome pattern, nonzero values take the background colour and zeros the text
        // colour, the same rule that ValueConverter applies to monochrome sources.
        p.m_values.push_back(pattern.monochrome ? (v ? background : text) : target.FromColor(RgbToColor(v)));
        p.m_drawn.push_back(1);
    }
    return p;
}

RECT DrawableWindow(const PixelRegion& drawable)
{
    return drawable.Bounds();
}

// Each pixel of the area is visited once, which matters for operations such as R2_XORPEN that
// would undo themselves on a second visit.
void PaintArea(DeviceContext& dc, const PixelRegion& area, const PaintSource& paint, int rop2)
{
    const PixelBuffer t = dc.Target();
    if (!t.Valid() || paint.IsNone() || rop2 == R2_NOP)
        return;
    // Intersect works in place, so the caller's region is copied first.
    PixelRegion r(area);
    r.Intersect(dc.DrawableArea());
    const uint32_t mask = t.ValueMask();
    // These four operations don't depend on the destination, so one value can fill whole rows
    // without reading them. R2_COPYPEN, for example, has table 12, which combines pen & dest with
    // pen & ~dest and so leaves just the pen.
    const bool fill32 = paint.IsSolid() && t.bitsPerPixel == 32 &&
                        (rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOTCOPYPEN);
    // The destination passed as 0 has no effect on the fill operations. The mask drops the bits
    // that an inverting operation sets above the pixel's depth.
    const uint32_t fillValue = ApplyRop2(rop2, paint.SolidValue(), 0) & mask;
    for (const pixman_box32_t& b : r.Boxes()) {
        for (int y = b.y1; y < b.y2; ++y) {
            if (fill32) {
                FillRow32(t, y, b.x1, b.x2, fillValue);
                continue;
            }
            for (int x = b.x1; x < b.x2; ++x) {
                uint32_t value = 0;
                if (paint.At(x, y, value))
                    t.Set(x, y, ApplyRop2(rop2, value, t.Get(x, y)) & mask);
            }
        }
    }
}

// The area must already have the shape of the stroke; the pen contributes just its colour or brush
// here, not its width or dashes.
void PaintWithPen(DeviceContext& dc, const PixelRegion& area)
{
    const PixelBuffer t = dc.Target();
    const Pen* pen = dc.state.pen.get();
    if (!pen || pen->Style() == PS_NULL || !t.Valid())
        return;
    // A geometric pen paints with its brush: hatched, patterned or hollow as well as solid.
    if (pen->IsGeometric() && pen->brush && pen->brush->logical.lbStyle != BS_SOLID) {
        PaintArea(dc, area, PaintSource::FromBrush(dc, pen->brush.get(), t), dc.state.rop2);
        return;
    }
    PaintArea(dc, area, PaintSource::Solid(t.FromColor(dc.ResolveColor(pen->logical.lopnColor))), dc.state.rop2);
}

// A solid pen is stroked as one outline. A dashed one is cut into pieces by DashPieces, and each
// piece is stroked as an open line with its own caps.
PixelRegion GeometricStroke(const DeviceContext& dc, const std::vector<Point64>& points, bool closed, const RECT& window)
{
    constexpr double kMiterLimit = 10;  // the default of a device context
    const Pen& pen = *dc.state.pen;
    std::vector<PointD> line;
    for (const Point64& p : points)
        line.push_back(PointD{static_cast<double>(p.x), static_cast<double>(p.y)});
    const std::vector<double> dashes = GeometricDashes(pen);
    if (dashes.empty())
        return GeometricStrokeRegion(line, pen.Width(), pen.EndCap(), pen.Join(), closed, kMiterLimit, window);
    // The closing edge has to be added as a real segment so that dashes run along it too; the
    // solid case leaves closing to the closed flag.
    if (closed && !line.empty())
        line.push_back(line.front());
    PixelRegion area;
    // The dashes are united before anything is painted, so where their caps overlap a pixel still
    // goes through the raster operation once.
    for (const std::vector<PointD>& dash : DashPieces(line, dashes))
        area.Unite(GeometricStrokeRegion(dash, pen.Width(), pen.EndCap(), pen.Join(), false, kMiterLimit, window));
    return area;
}

void PaintWithBrush(DeviceContext& dc, const PixelRegion& area)
{
    const PixelBuffer t = dc.Target();
    if (!t.Valid())
        return;
    PaintArea(dc, area, PaintSource::FromBrush(dc, dc.state.brush.get(), t), dc.state.rop2);
}

// Takes one of three routes: geometric pens and pens wider than one pixel are turned into a region
// and painted by PaintWithPen, while the rest are drawn pixel by pixel with dashes. The colours,
// dashes and operation are fetched once, ahead of the loop.
void StrokePolyline(DeviceContext& dc, const std::vector<Point64>& points)
{
    const PixelBuffer t = dc.Target();
    const Pen* pen = dc.state.pen.get();
    if (!t.Valid() || !pen || pen->Style() == PS_NULL || points.size() < 2)
        return;
    const PixelRegion drawable = dc.DrawableArea();
    if (drawable.Empty())
        return;
    const RECT window = DrawableWindow(drawable);
    if (pen->IsGeometric()) {
        PaintWithPen(dc, GeometricStroke(dc, points, false, window));
        return;
    }
    if (pen->Width() > 1) {
        PaintWithPen(dc, ThickPolylineRegion(points, pen->Width(), window));
        return;
    }
    const uint32_t penValue = t.FromColor(dc.ResolveColor(pen->logical.lopnColor));
    const uint32_t gapValue = t.FromColor(dc.ResolveColor(dc.state.bkColor));
    const bool drawGaps = dc.state.bkMode == OPAQUE;
    const std::vector<int> dashes = CosmeticDashes(*pen);
    // A drawable area that is a single rectangle equals its bounds, and the line walk is given
    // those bounds as its window, so the test for each pixel is needed just for more complex
    // areas.
    const bool simple = drawable.Kind() == SIMPLEREGION;
    const uint32_t mask = t.ValueMask();
    const int rop2 = dc.state.rop2;
    // Dash position at the start of the current segment, so that the pattern runs on across
    // vertices instead of starting again at each one.
    int64_t phase = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        ForEachLinePixel(points[i], points[i + 1], window, [&](int64_t x, int64_t y, int64_t step) {
            if (!simple && !drawable.Contains(x, y))
                return;
            const bool on = DashOn(dashes, phase + step);
            // Gaps are painted in the background colour when the background mode is opaque and
            // left alone otherwise.
            if (!on && !drawGaps)
                return;
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            t.Set(xi, yi, ApplyRop2(rop2, on ? penValue : gapValue, t.Get(xi, yi)) & mask);
        });
        // A segment advances the pattern by the longer of its two extents: (0,0) to (10,4) counts
        // 10 steps.
        phase += std::max(std::abs(points[i + 1].x - points[i].x), std::abs(points[i + 1].y - points[i].y));
    }
}

// Works in stages: clip the destination, handle operations that don't read the source, then map,
// convert and combine source pixels. A transfer with nothing to paint counts as success.
bool Blit(DeviceContext& dc, const BlitRequest& request)
{
    const PixelBuffer t = dc.Target();
    if (!t.Valid())
        return false;
    const uint8_t table = Rop3Table(request.rop);
    const bool useSource = Rop3UsesSource(table);
    // An operation that reads the source fails without valid source pixels; one that doesn't read
    // it ignores the source altogether.
    if (useSource && (!request.source || !request.source->pixels.Valid()))
        return false;
    // Read before Normalized orders the edges, because the direction is lost afterwards.
    bool mirrorX = request.dest.right < request.dest.left;
    bool mirrorY = request.dest.bottom < request.dest.top;
    const Rect64 d = request.dest.Normalized();
    if (d.Empty())
        return true;
    PixelRegion area(d.left, d.top, d.right, d.bottom);
    area.Intersect(dc.DrawableArea());
    if (area.Empty())
        return true;
    const RECT bounds = area.Bounds();
    const uint32_t mask = t.ValueMask();

    // The solid default makes At succeed in the loops below when the operation doesn't use a
    // pattern.
    PaintSource pattern = PaintSource::Solid(0);
    if (Rop3UsesPattern(table)) {
        pattern = PaintSource::FromBrush(dc, dc.state.brush.get(), t);
        if (pattern.IsNone())
            return true;
    }

    if (!useSource) {
        // Without source or destination in the operation and with a solid brush, the result is the
        // same for every pixel, so rows can be filled directly.
        const bool fill = t.bitsPerPixel == 32 && pattern.IsSolid() && !Rop3UsesDest(table);
        const uint32_t fillValue = ApplyRop3(table, pattern.SolidValue(), 0, 0) & mask;
        for (const pixman_box32_t& b : area.Boxes()) {
            for (int y = b.y1; y < b.y2; ++y) {
                if (fill) {
                    FillRow32(t, y, b.x1, b.x2, fillValue);
                    continue;
                }
                for (int x = b.x1; x < b.x2; ++x) {
                    uint32_t p = 0;
                    if (pattern.At(x, y, p))
                        t.Set(x, y, ApplyRop3(table, p, 0, t.Get(x, y)) & mask);
                }
            }
        }
        return true;
    }

    PixelBuffer source = request.source->pixels;
    const Rect64 s = request.sourceRect.Normalized();
    // Mirroring on both sides cancels out: a reversed destination with a reversed source copies
    // straight.
    mirrorX = mirrorX != (request.sourceRect.right < request.sourceRect.left);
    mirrorY = mirrorY != (request.sourceRect.bottom < request.sourceRect.top);
    const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
    const int64_t dw = d.right - d.left, dh = d.bottom - d.top;
    if (sw == 0 || sh == 0)
        return true;

    // Reading and writing the same pixels: read from a copy.
    std::vector<uint8_t> copy;
    if (source.top == t.top) {
        // A negative stride means that the rows run upward in memory. The copy goes through Row,
        // so it is stored top to bottom and gets a positive stride. Without it, a scroll within
        // one bitmap would read pixels it had already overwritten.
        const ptrdiff_t rowBytes = source.stride < 0 ? -source.stride : source.stride;
        copy.resize(static_cast<size_t>(rowBytes) * source.height);
        for (int y = 0; y < source.height; ++y)
            std::memcpy(copy.data() + rowBytes * y, source.Row(y), static_cast<size_t>(rowBytes));
        source.top = copy.data();
        source.stride = rowBytes;
    }

    // The maps cover just the clipped bounds, hence the subtraction of bounds.left and bounds.top
    // at each lookup.
    const AxisMap columns = MapAxis(d.left, bounds.left, bounds.right, dw, s.left, sw, mirrorX);
    const AxisMap rows = MapAxis(d.top, bounds.top, bounds.bottom, dh, s.top, sh, mirrorY);
    // COLORONCOLOR keeps the first source pixel of each range, so it needs none of the merging
    // below.
    const bool shrinking = (sw > dw || sh > dh) && request.stretchMode != COLORONCOLOR;
    // Built after the source may have been redirected to the copy, since the converter keeps
    // references to these local buffers.
    ValueConverter convert(source, request.source->background, t, dc.ResolveColor(dc.state.textColor),
                           dc.ResolveColor(dc.state.bkColor));
    const bool transparent = request.transparent.has_value();
    const COLORREF transparentColor = transparent ? (*request.transparent & 0xFFFFFF) : 0;
    const bool copy32 = table == 0xCC && !transparent && !shrinking && source.bitsPerPixel == 32 &&
                        t.bitsPerPixel == 32;

    for (const pixman_box32_t& b : area.Boxes()) {
        for (int y = b.y1; y < b.y2; ++y) {
            const size_t ry = static_cast<size_t>(y - bounds.top);
            const int64_t sy0 = rows.first[ry], sy1 = rows.end[ry];
            // Destination pixels whose source row or column lies outside the source bitmap are
            // left untouched.
            if (sy0 < 0 || sy0 >= source.height)
                continue;
            if (copy32) {
                const uint32_t* from = reinterpret_cast<const uint32_t*>(source.Row(static_cast<int>(sy0)));
                uint32_t* to = reinterpret_cast<uint32_t*>(t.Row(y));
                const size_t cx0 = static_cast<size_t>(b.x1 - bounds.left);
                // A whole span can be copied at once when it is unscaled, not mirrored
                // horizontally and entirely inside the source; otherwise the loop below picks and
                // checks each column.
                if (!mirrorX && sw == dw && columns.first[cx0] >= 0 &&
                    columns.first[cx0] + (b.x2 - b.x1) <= source.width) {
                    std::memcpy(to + b.x1, from + columns.first[cx0], static_cast<size_t>(b.x2 - b.x1) * 4);
                    continue;
                }
                for (int x = b.x1; x < b.x2; ++x) {
                    const int64_t sx = columns.first[static_cast<size_t>(x - bounds.left)];
                    if (sx >= 0 && sx < source.width)
                        to[x] = from[sx];
                }
                continue;
            }
            for (int x = b.x1; x < b.x2; ++x) {
                const size_t cx = static_cast<size_t>(x - bounds.left);
                const int64_t sx0 = columns.first[cx], sx1 = columns.end[cx];
                if (sx0 < 0 || sx0 >= source.width)
                    continue;
                const uint32_t raw = source.Get(static_cast<int>(sx0), static_cast<int>(sy0));
                // Compares the source's colour before conversion. When shrinking, the first pixel
                // of the block decides for the whole block.
                if (transparent && source.ToColor(raw) == transparentColor)
                    continue;
                uint32_t value = convert(raw);
                if (shrinking && (sx1 - sx0 > 1 || sy1 - sy0 > 1)) {
                    // The starts were checked above, so after clamping the ends the block still
                    // holds at least one pixel and n below cannot be zero.
                    const int64_t xEnd = std::min<int64_t>(sx1, source.width), yEnd = std::min<int64_t>(sy1, source.height);
                    if (request.stretchMode == HALFTONE) {
                        uint64_t r = 0, g = 0, bl = 0, n = 0;
                        for (int64_t yy = sy0; yy < yEnd; ++yy) {
                            for (int64_t xx = sx0; xx < xEnd; ++xx) {
                                const COLORREF c = t.ToColor(convert(source.Get(static_cast<int>(xx), static_cast<int>(yy))));
                                r += GetRValue(c), g += GetGValue(c), bl += GetBValue(c), ++n;
                            }
                        }
                        // Adding n / 2 rounds the average to nearest: 10 and 11 give (21 + 1) / 2
                        // = 11.
                        value = t.FromColor(RGB(static_cast<BYTE>((r + n / 2) / n), static_cast<BYTE>((g + n / 2) / n),
                                                static_cast<BYTE>((bl + n / 2) / n)));
                    } else {
                        // With AND, a zero bit in any merged pixel wins, which preserves black;
                        // with OR, a one bit wins, which preserves white. The first pixel is
                        // merged again with itself, which changes nothing.
                        const bool andScans = request.stretchMode != WHITEONBLACK;
                        for (int64_t yy = sy0; yy < yEnd; ++yy) {
                            for (int64_t xx = sx0; xx < xEnd; ++xx) {
                                const uint32_t v = convert(source.Get(static_cast<int>(xx), static_cast<int>(yy)));
                                value = andScans ? (value & v) : (value | v);
                            }
                        }
                    }
                }
                uint32_t p = 0;
                // Gaps of a transparent hatch brush keep the target pixel, whatever the source
                // holds.
                if (!pattern.At(x, y, p))
                    continue;
                t.Set(x, y, ApplyRop3(table, p, value, t.Get(x, y)) & mask);
            }
        }
    }
    return true;
}

}  // namespace win::gdi
