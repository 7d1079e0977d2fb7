/*
 * Moves points, polylines and colour pixels through two radial distortion models, and fits either
 * model to lines that ought to be straight. Positions are normalised about the image centre, their
 * radius is remapped with the direction kept, and the result is turned back into pixels. The
 * calibrations walk a grid of candidates, map the polylines under each one and keep the one with
 * the smallest weighted bend. Polynomial mapping reads odd powers of the radius, so its input
 * points must have been built with them.
 */
#include "LensCorrection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "image/CtvImageT.h"
#include "image/RadialCorrection.h"
#include "TruncToInt.h"

namespace {

constexpr double kGridStep = 0.01;  // every calibration grid, its steps added up
constexpr double kLargestCalibratedAngle = 1.45;
// Far below the grid step, so it absorbs the rounding of added-up steps yet lets at most one k4
// through for each k1, k2, k3.
constexpr double kPolynomialSumTolerance = 0.0001;
constexpr double kSimplifiedSumTolerance = 1e-8;
constexpr double kSimplifiedDistance = 0.00001;
constexpr int kSubSamples = 3;  // per pixel and direction in the polynomial warp

double HalfDiagonal(int width, int height)
{
    return std::sqrt(double(width) * width + double(height) * height) / 2;
}

// The correction's shrink at the middles of the edges: the scale under which the tighter pair of
// edge middles maps onto the source's edge middles. At most 1, since the correction pulls every
// point but the corners towards the centre.
template <class Map>
double FitScale(int width, int height, Map map)
{
    // For 400 x 300 the half-diagonal is 250, so the edge middles lie at 0.8 and 0.6. Both sides
    // must be positive, or the divisions below are by 0.
    const double r = HalfDiagonal(width, height);
    const double ex = width / (2 * r);
    const double ey = height / (2 * r);
    double f = std::fabs(map(CtvRadialPoint(ex, 0.0, true)).x / ex);
    const double fy = std::fabs(map(CtvRadialPoint(0.0, ey, true)).y / ey);
    if (fy < f)
        f = fy;
    return f;
}


// x and y scaled by r' / r; the centre stays where it is.
CtvRadialPoint ScaledRadially(const CtvRadialPoint& point, double mappedRadius)
{
    if (point.r == 0.0)
        return point;
    // A radius of 0.5 mapped to 0.4 scales both coordinates by 0.8. The result has no powers, so
    // it must be rebuilt before it can go through PolynomialRadialMap.
    return CtvRadialPoint(point.x * mappedRadius / point.r, point.y * mappedRadius / point.r, false);
}


// Adds to `out` without clearing it, so an entry already stored under a dropped point's id stays.
// The bounds are half-open, and a NaN coordinate fails them and is dropped as well.
template <class Map>
void MapPoints(const CtvPointMap& in, CtvPointMap& out, int width, int height, Map map)
{
    if (width <= 0 || height <= 0)
        return;
    for (const auto& [id, p] : in) {
        const CtvVect2<double> q = map(p);
        if (q.x >= 0 && q.x < width && q.y >= 0 && q.y < height)
            out[id] = q;
    }
}

// start, start + step, ... (the step added up) while keep(value).
template <class Keep>
std::vector<double> Grid(double start, Keep keep)
{
    std::vector<double> values;
    for (double v = start; keep(v); v += kGridStep)
        values.push_back(v);
    return values;
}

// Calls use(k) for every k = (a, b, c, d) of the four grids (d fastest) with
// |a + b + c + d - 1| <= tolerance, in grid order. The last grid ascends, so only the few d near
// 1 - a - b - c are tested.
template <class Use>
void ForEachUnitSum(const std::vector<double>& as, const std::vector<double>& bs, const std::vector<double>& cs,
    const std::vector<double>& ds, double tolerance, Use use)
{
    constexpr double kSlack = 1e-9;  // covers the rounding of the sum
    for (double a : as)
        for (double b : bs)
            for (double c : cs) {
                const double needed = 1 - a - b - c;
                // With a = 0.9, b = 0.1 and c = 0.2 the sum needs d = -0.2, so the search starts
                // just below that value. It relies on `ds` ascending.
                auto d = std::lower_bound(ds.begin(), ds.end(), needed - tolerance - kSlack);
                for (; d != ds.end() && *d <= needed + tolerance + kSlack; ++d)
                    if (std::fabs(a + b + c + *d - 1) <= tolerance)
                        use(PolynomialLensCoefficients{a, b, c, *d});
            }
}

// Overwrites `mapped`, shaped like `polylines`, with their mapped points: the calibrations map
// the same polylines for thousands of candidates.
template <class Map>
void MapInto(const CtvRadialPolylines& polylines, CtvRadialPolylines& mapped, Map map)
{
    // Indexes without checks, so `mapped` needs at least as many polylines and points as the
    // input; the calibrations ensure this by starting from a copy.
    for (size_t i = 0; i < polylines.size(); ++i)
        for (size_t j = 0; j < polylines[i].size(); ++j)
            mapped[i][j] = map(polylines[i][j]);
}

}  // namespace

CtvRadialPoint LensToRectilinear(const CtvRadialPoint& point, double theta)
{
    if (theta < kSmallestLensAngle)
        return point;
    return ScaledRadially(point, LensToRectilinearRadius(point.r, theta));
}

CtvRadialPoint RectilinearToLens(const CtvRadialPoint& point, double theta)
{
    if (theta < kSmallestLensAngle)
        return point;
    return ScaledRadially(point, RectilinearToLensRadius(point.r, theta));
}

// The coefficients' sum is the image of radius 1, so a sum of 1 leaves the corners in place. With
// k = (0.9, 0.1, 0, 0), radius 0.5 becomes 0.45 + 0.0125 = 0.4625.
CtvRadialPoint PolynomialRadialMap(const CtvRadialPoint& point, const PolynomialLensCoefficients& k)
{
    return ScaledRadially(point, k.k1 * point.r + k.k2 * point.r3 + k.k3 * point.r5 + k.k4 * point.r7);
}

CtvRadialPoint NormalizeToHalfDiagonal(const CtvRadialPoint& point, int width, int height)
{
    const double r = HalfDiagonal(width, height);
    return CtvRadialPoint((point.x - width / 2.0) / r, (point.y - height / 2.0) / r, true);
}

CtvRadialPoint DenormalizeFromHalfDiagonal(const CtvRadialPoint& point, int width, int height)
{
    const double r = HalfDiagonal(width, height);
    return CtvRadialPoint(point.x * r + width / 2.0, point.y * r + height / 2.0, true);
}

double ClampValue(double v, double lo, double hi)
{
    // A NaN compares false with everything, so without its own test it would pass through std::min
    // and be returned.
    if (v < lo || std::isnan(v))
        return lo;
    return std::min(v, hi);
}

void CorrectLensPoints(const CtvPointMap& in, CtvPointMap& out, int width, int height, int correctedWidth,
    int correctedHeight, double theta, bool fit)
{
    const double f = fit ? LensFitScale(width, height, theta) : 1.0;
    MapPoints(in, out, correctedWidth, correctedHeight, [&](const CtvVect2<double>& p) {
        const CtvRadialPoint n = NormalizeToHalfDiagonal(CtvRadialPoint(p.x, p.y, false), width, height);
        const CtvRadialPoint m = LensToRectilinear(n, theta);
        const CtvRadialPoint q =
            DenormalizeFromHalfDiagonal(CtvRadialPoint(m.x / f, m.y / f, false), correctedWidth, correctedHeight);
        return CtvVect2<double>(q.x, q.y);
    });
}

void UncorrectLensPoints(const CtvPointMap& in, CtvPointMap& out, int width, int height, int correctedWidth,
    int correctedHeight, double theta, bool fit)
{
    if (correctedWidth <= 0 || correctedHeight <= 0)
        return;
    const double f = fit ? LensFitScale(width, height, theta) : 1.0;
    // Source pixels per corrected pixel: f = 0.8, width 1000 and corrected width 500 give 1.6. It
    // is taken from the widths alone and used for both axes, so both images need the same aspect
    // ratio.
    const double t = f * width / correctedWidth;
    MapPoints(in, out, width, height, [&](const CtvVect2<double>& q) {
        const CtvRadialPoint plane((q.x - correctedWidth / 2) * t + width / 2,
            (q.y - correctedHeight / 2) * t + height / 2, false);
        const CtvRadialPoint lens =
            RectilinearToLens(NormalizeToHalfDiagonal(plane, width, height), theta);
        const CtvRadialPoint p = DenormalizeFromHalfDiagonal(lens, width, height);
        return CtvVect2<double>(p.x, p.y);
    });
}

void WarpColorPolynomial(const CtvImageT<CtvColor>& source, const PolynomialLensCoefficients& k,
    CtvImageT<CtvColor>& destination, bool fit)
{
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    const int w2 = destination.GetWidth();
    const int h2 = destination.GetHeight();
    if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0)
        return;
    const double f =
        fit ? FitScale(w, h, [&k](const CtvRadialPoint& p) { return PolynomialRadialMap(p, k); }) : 1.0;
    const double u = f * w / w2;
    // Walks the source rather than the destination, so a destination pixel that no sub-sample
    // reaches keeps its earlier content. Sub-sample 7 of a row lies at x = 2.33 and carries the
    // colour of pixel 2.
    for (int sy = 0; sy < kSubSamples * h; ++sy) {
        const CtvColor* row = source.Row(sy / kSubSamples);
        for (int sx = 0; sx < kSubSamples * w; ++sx) {
            const CtvRadialPoint n =
                NormalizeToHalfDiagonal(CtvRadialPoint(double(sx) / kSubSamples, double(sy) / kSubSamples, false), w, h);
            const CtvRadialPoint s = DenormalizeFromHalfDiagonal(PolynomialRadialMap(n, k), w, h);
            const int column = TruncToInt((s.x - w2 / 2.0) / u + (w2 + 1) / 2.0);
            const int line = TruncToInt((s.y - h2 / 2.0) / u + (h2 + 1) / 2.0);
            if (column >= 0 && column < w2 && line >= 0 && line < h2)
                destination.Row(line)[column] = row[sx / kSubSamples];
        }
    }
}

double Collinearity(const CtvRadialPoint& a, const CtvRadialPoint& b, const CtvRadialPoint& c)
{
    return std::fabs((b.x - a.x) * c.y + (a.y - b.y) * c.x + a.x * b.y - b.x * a.y);
}

double MeanCollinearity(const CtvRadialPolyline& polyline)
{
    const size_t count = polyline.size();
    if (count < 3)
        return 0.0;
    double sum = 0.0;
    double triples = 0.0;
    // The work grows with the cube of the length: 10 points make 120 triples, 100 make 161700.
    // Taking the mean keeps a long polyline from outweighing a short one in the total.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            for (size_t k = j + 1; k < count; ++k) {
                sum += Collinearity(polyline[i], polyline[j], polyline[k]);
                triples += 1.0;
            }
    return sum / triples;
}

double TotalCollinearity(const CtvRadialPolylines& polylines)
{
    double sum = 0.0;
    for (const CtvRadialPolyline& polyline : polylines)
        sum += MeanCollinearity(polyline);
    return sum;
}

void MapPolylinesLensAngle(const CtvRadialPolylines& polylines, double theta, CtvRadialPolylines& out)
{
    for (const CtvRadialPolyline& polyline : polylines) {
        // `out` must not be the list being read: growing it may move the polylines under the loop.
        CtvRadialPolyline& mapped = out.emplace_back();
        mapped.reserve(polyline.size());
        for (const CtvRadialPoint& p : polyline)
            mapped.push_back(LensToRectilinear(p, theta));
    }
}

void MapPolylinesPolynomial(const CtvRadialPolylines& polylines, const PolynomialLensCoefficients& k,
    CtvRadialPolylines& out)
{
    for (const CtvRadialPolyline& polyline : polylines) {
        CtvRadialPolyline& mapped = out.emplace_back();
        mapped.reserve(polyline.size());
        for (const CtvRadialPoint& p : polyline)
            mapped.push_back(PolynomialRadialMap(p, k));
    }
}

double CalibrateLensAngleFromLines(const CtvRadialPolylines& polylines, int width, int height)
{
    const double r = HalfDiagonal(width, height);
    const CtvRadialPoint edgeX(width / (2 * r), 0.0, true);
    const CtvRadialPoint edgeY(0.0, height / (2 * r), true);
    double best = DBL_MAX;
    double bestTheta = 0.0;
    CtvRadialPolylines mapped = polylines;
    for (double theta : Grid(0.0, [](double v) { return v <= kLargestCalibratedAngle; })) {
        MapInto(polylines, mapped, [theta](const CtvRadialPoint& p) { return LensToRectilinear(p, theta); });
        // Stronger correction shrinks the picture and with it the triangle areas, so the bare sum
        // would favour large angles. Dividing by the roots of the two edge shrinks counters this:
        // shrinks of 0.25 and 0.16 give 0.5 x 0.4 = 0.2, which raises the score five times.
        const double e = std::fabs(TotalCollinearity(mapped))
            / std::sqrt(std::fabs(LensToRectilinear(edgeX, theta).x / edgeX.x))
            / std::sqrt(std::fabs(LensToRectilinear(edgeY, theta).y / edgeY.y));
        // Strictly less, so with no polyline of three points every score is 0 and the first angle,
        // 0, is returned.
        if (e < best) {
            best = e;
            bestTheta = theta;
        }
    }
    return bestTheta;
}

PolynomialLensCoefficients CalibratePolynomialFromLines(const CtvRadialPolylines& polylines)
{
    const std::vector<double> firsts = Grid(0.1, [](double v) { return v <= 1.0; });
    const std::vector<double> others = Grid(-0.5, [](double v) { return v <= 0.5; });
    double best = DBL_MAX;
    PolynomialLensCoefficients chosen{0.0, 0.0, 0.0, 0.0};
    CtvRadialPolylines mapped = polylines;
    ForEachUnitSum(firsts, others, others, others, kPolynomialSumTolerance, [&](const PolynomialLensCoefficients& k) {
        MapInto(polylines, mapped, [&k](const CtvRadialPoint& p) { return PolynomialRadialMap(p, k); });
        // Near the centre the map is about k1 r, so areas there scale with k1 squared: k1 = 0.5
        // quarters them and the division makes up for it. Without it a small k1 could win just by
        // shrinking the lines. The grid's start at 0.1 keeps the divisor away from 0.
        const double e = std::fabs(TotalCollinearity(mapped)) / (k.k1 * k.k1);
        if (e < best) {
            best = e;
            chosen = k;
        }
    });
    return chosen;
}

double PolynomialLensDistance(const PolynomialLensCoefficients& a, const PolynomialLensCoefficients& b)
{
    double sum = 0.0;
    for (double r = 0.0; r < 1.0; r += kGridStep) {
        const double d = (a.k1 - b.k1) * r + (a.k2 - b.k2) * r * r * r + (a.k3 - b.k3) * std::pow(r, 5)
            + (a.k4 - b.k4) * std::pow(r, 7);
        sum += d * d;
    }
    // The sum times the step approximates the integral of the squared difference over radii 0 to
    // 1. Two models differing by 0.1 in k1 alone are about 0.0033 apart, far above
    // kSimplifiedDistance.
    return 0.01 * sum;
}

void SimplifyPolynomialLens(const PolynomialLensCoefficients& k, PolynomialLensCoefficients& out)
{
    // The fallback when no candidate passes, as when k.k4 is 0 and nothing can be smaller. `out`
    // and `k` must be different objects, because candidates are still compared with `k` after
    // `out` has been written.
    out = k;
    const std::vector<double> firsts = Grid(0.1, [](double v) { return v < 1.0; });
    const std::vector<double> seconds = Grid(-0.5, [](double v) { return v < 0.5; });
    const std::vector<double> thirds = Grid(-0.1, [](double v) { return v < 0.1; });
    const std::vector<double> fourths = Grid(-0.1, [](double v) { return v <= 0.1; });
    ForEachUnitSum(firsts, seconds, thirds, fourths, kSimplifiedSumTolerance, [&](const PolynomialLensCoefficients& c) {
        // Both tests compare with `k`, not with the last accepted candidate, so a later match
        // replaces an earlier one even if its k4 is larger.
        if (PolynomialLensDistance(k, c) < kSimplifiedDistance && std::fabs(c.k4) < std::fabs(k.k4))
            out = c;
    });
}
