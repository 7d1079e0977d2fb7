/*
 * Fits a macro's drawing into a window of given size and finds what a point of it hits.
 * LayOutWindow measures the opening, reserves room for the dimension labels, picks one scale and
 * then places sashes, bars and dimension lines with ToPixel and DimensionPoint. The resulting
 * struct carries the scale and the pixel positions, so the painter and the hit test work from the
 * same numbers. LengthAt runs the mapping backwards, turning a point into a length. A layout that
 * could not be made stays at its defaults with shown false, and HitTest then finds nothing.
 */
#include "WinDrawLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "WinDrawPainter.h"

namespace {

constexpr int kLineTolerance = 4;  // pixels around a dimension line that still hit it

// Left and top edges count, right and bottom do not, as GDI treats a RECT, so boxes sharing an
// edge never both hold a point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

int Round(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

POINT WinDrawLayout::ToPixel(double x, double y) const
{
    // Model heights grow upward and pixel rows downward, hence the subtraction from the bottom
    // edge.
    return {opening.left + Round(x * scale), opening.bottom - Round(y * scale)};
}

POINT WinDrawLayout::DimensionPoint(int dimension, double length) const
{
    const Dimension& d = dimensions[static_cast<size_t>(dimension)];
    return d.vertical ? POINT{d.start.x, d.start.y - Round(length * scale)}
                      : POINT{d.start.x + Round(length * scale), d.start.y};
}

// The inverse of DimensionPoint, in whole centimetres and never below zero. At 2.46 pixels per cm,
// 70 cm lies 172 pixels from the start; 172 / 2.46 = 69.9 comes back as 70, so pixel rounding is
// absorbed. The scale must not be zero, which holds once a layout has dimensions.
double WinDrawLayout::LengthAt(int dimension, POINT point) const
{
    const Dimension& d = dimensions[static_cast<size_t>(dimension)];
    const double pixels = d.vertical ? d.start.y - point.y : point.x - d.start.x;
    return std::max(0.0, std::round(pixels / scale));
}

WinDrawLayout::Hit WinDrawLayout::HitTest(POINT p, bool handles) const
{
    if (!shown)
        return {};
    // A handle sits on the end of its line, so testing it later would let the line take the hit.
    if (handles)
        for (size_t i = 0; i < dimensions.size(); ++i)
            if (std::abs(p.x - dimensions[i].end.x) <= kHandleHalf && std::abs(p.y - dimensions[i].end.y) <= kHandleHalf)
                return {HitKind::Handle, static_cast<int>(i)};
    for (size_t i = 0; i < dimensions.size(); ++i) {
        const Dimension& d = dimensions[i];
        // The end of a vertical line lies above its start, so its y is the smaller one. Both end
        // points count as on the line.
        const bool onLine = d.vertical ? std::abs(p.x - d.start.x) <= kLineTolerance && p.y <= d.start.y && p.y >= d.end.y
                                       : std::abs(p.y - d.start.y) <= kLineTolerance && p.x >= d.start.x && p.x <= d.end.x;
        if (onLine)
            return {HitKind::Dimension, static_cast<int>(i)};
    }
    // Bars lie within the glass of their sash; tested after the sashes they could not be hit.
    for (size_t i = 0; i < bars.size(); ++i)
        if (Inside(bars[i].area, p))
            return {HitKind::Bar, static_cast<int>(i)};
    for (size_t i = 0; i < sashes.size(); ++i)
        if (Inside(sashes[i].outer, p))
            return {HitKind::Sash, static_cast<int>(i)};
    return {};
}

WinDrawLayout LayOutWindow(const CFeApi& model, bool loaded, int width, int height, const TextWidth& labelWidth,
                           int unit)
{
    WinDrawLayout layout;
    double openingWidth = 0, openingHeight = 0;
    CFeApiWandOeffnungsParameter unused;
    model.GetOeffMasze(unused, &openingWidth, &openingHeight);
    // Written as !(x > 0) so that NaN fails too; the isfinite tests keep infinity from making the
    // scale zero.
    if (!loaded || !(openingWidth > 0) || !(openingHeight > 0) || !std::isfinite(openingWidth) ||
        !std::isfinite(openingHeight))
        return layout;
    int horizontal = 0, vertical = 0;
    // A column of vertical dimensions holds the widest of their labels beside the line.
    int band = kVerticalBand;
    for (int32_t i = 0; i < model.GetAnzahlZusatzMasze(); ++i) {
        if (!model.IsZMaszVertikal(i)) {
            ++horizontal;
            continue;
        }
        ++vertical;
        if (!labelWidth)
            continue;
        char name[256];
        model.GetZMaszName(i, name);
        // Name and length stand one above the other beside the line, so the wider of the two
        // decides.
        const int widest = std::max(labelWidth(name), labelWidth(FormatLength(model.GetZMaszLaenge(i), unit)));
        // With a label of 60 pixels the column needs 18 + 6 + 60 + 6 = 90; up to 42 pixels the
        // minimum of 72 is enough. One width serves all the columns.
        band = std::max(band, kVerticalLineOffset + kVerticalLabelOffset + widest + kMargin / 2);
    }
    const double roomX = width - 2 * kMargin - vertical * band;
    const double roomY = height - 2 * kMargin - horizontal * kHorizontalBand;
    if (roomX < 10 || roomY < 10)
        return layout;
    // The tighter direction sets the scale for both, so the proportions hold. In 391 x 529 pixels
    // with one column of 72 and two rows, a 120 x 135 cm opening has 295 x 457 pixels: 295 / 120 =
    // 2.46 beats 457 / 135 = 3.39.
    layout.scale = std::min(roomX / openingWidth, roomY / openingHeight);
    layout.opening = {kMargin, kMargin, kMargin + Round(openingWidth * layout.scale),
                      kMargin + Round(openingHeight * layout.scale)};
    const double frame = std::max(0.0, model.GetRahmenBreite());
    const POINT innerTopLeft = layout.ToPixel(frame, openingHeight - frame);
    const POINT innerBottomRight = layout.ToPixel(openingWidth - frame, frame);
    layout.inner = {innerTopLeft.x, innerTopLeft.y, innerBottomRight.x, innerBottomRight.y};

    for (int32_t i = 0; i < model.GetAnzahlFluegel(); ++i) {
        CFeApiFluegelLage place{};
        model.GetFluegelLage(i, &place);
        const double sashFrame = std::max(0.0, model.GetFluegelRahmenBreite(i));
        const POINT a = layout.ToPixel(place.Links, place.Oben), b = layout.ToPixel(place.Rechts, place.Unten);
        const POINT c = layout.ToPixel(place.Links + sashFrame, place.Oben - sashFrame);
        const POINT d = layout.ToPixel(place.Rechts - sashFrame, place.Unten + sashFrame);
        const WinDrawLayout::Sash sash{{a.x, a.y, b.x, b.y}, {c.x, c.y, d.x, d.y}, model.GetFluegelAnschlag(i),
                                       model.GetFluegelFuellungArt(i)};
        layout.sashes.push_back(sash);
        const RECT& g = sash.glass;
        // Half of the 2 cm bar in pixels, at least 1 so that a small drawing still shows bars 2
        // pixels wide.
        const int half = std::max(1, Round(kBarWidth * layout.scale / 2));
        const int verticalBars = model.GetAnzahlSprossen(i, 1), horizontalBars = model.GetAnzahlSprossen(i, 0);
        for (int k = 1; k <= verticalBars; ++k) {
            // Bars divide the glass evenly: two bars in 300 pixels stand at 100 and 200. Each sash
            // adds its vertical bars before its horizontal ones, and that order fixes the index
            // HitTest returns.
            const int x = g.left + Round((g.right - g.left) * k / double(verticalBars + 1));
            layout.bars.push_back({{x - half, g.top, x + half, g.bottom}, i});
        }
        for (int k = 1; k <= horizontalBars; ++k) {
            const int y = g.top + Round((g.bottom - g.top) * k / double(horizontalBars + 1));
            layout.bars.push_back({{g.left, y - half, g.right, y + half}, i});
        }
    }

    int row = 0, column = 0;
    for (int32_t i = 0; i < model.GetAnzahlZusatzMasze(); ++i) {
        WinDrawLayout::Dimension d;
        char name[256];
        model.GetZMaszName(i, name);
        d.name = name;
        d.length = model.GetZMaszLaenge(i);
        d.vertical = model.IsZMaszVertikal(i) != 0;
        // Columns count from 0 and rows from 1: the first vertical line stands 18 pixels right of
        // the opening, the first horizontal one 24 pixels below it.
        if (d.vertical)
            d.start = {layout.opening.right + band * column++ + kVerticalLineOffset, layout.opening.bottom};
        else
            d.start = {layout.opening.left, layout.opening.bottom + kHorizontalBand * ++row};
        // Added before its end is known because DimensionPoint looks the dimension up by index;
        // one entry per pass keeps that index equal to i.
        layout.dimensions.push_back(d);
        layout.dimensions.back().end = layout.DimensionPoint(i, d.length);
    }
    layout.shown = true;
    return layout;
}
