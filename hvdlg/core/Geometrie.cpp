/*
 * Computes distances, perpendicular feet, crossings, offsets and transforms by building larger
 * operations on a few small kernels. Plane feet run through the 3D foot routine with z 0. The loop
 * cutter finds crossings with the segment test and places them with the line intersection. The
 * polyline offset chains segment offset, line intersection and end extension. Matrices combine
 * through one product that works for row vectors, so the left factor acts first. Results go out
 * through pointers or in place, with nothing kept between calls, and implausibly large transform
 * values are reported only after they have been stored.
 */
#include "hvdlg/core/Geometrie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "HvCommon/HvCommon.h"

namespace {

// One absolute tolerance for lengths, radians, scalar products and matrix pivots. It does not
// scale with the size of the input.
constexpr double kToleranz = 1e-6;
constexpr double kWinkelToleranz = 1e-7;        // on |u|*|v| before an angle is taken
constexpr double kGroessteKoordinate = 1e30;    // anything larger is a broken transform
constexpr double kSteigungSenkrecht = 1e10;     // the slope given to a vertical line
constexpr double kKeinWinkel = 500;             // the angle of a zero vector
constexpr double kGrad = std::numbers::pi / 180;
constexpr const char* kQuelle = "btLib\\geo";   // the source name of the plausibility messages
// Fixed line arguments, one per plausibility check; they do not follow the lines of this source.
constexpr int kZeileVerschiebung = 738, kZeileProdukt = 859, kZeilePunkt = 888;

void PruefePlausibel(double a, double b, double c, const char* text, int line)
{
    // An infinite value is reported, but a NaN passes unreported because every comparison with it
    // is false.
    if (std::fabs(a) > kGroessteKoordinate || std::fabs(b) > kGroessteKoordinate || std::fabs(c) > kGroessteKoordinate)
        HvCommon_Message(text, 0, 0, kQuelle, line);
}

geoPunkt3D Minus(geoPunkt3D a, geoPunkt3D b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Reverses the points 1 ... m-1, m being n or n - 1 when the last point repeats the first.
template <typename Swap>
void KehreUm(int m, Swap swap)
{
    // The last index that still has a partner. m = 5 swaps 1-4 and 2-3; m = 4 swaps 1-3 and leaves
    // point 2, the middle one, in place.
    const int last = (m % 2 != 0) ? (m - 1) / 2 : m / 2 - 1;
    for (int i = 1; i <= last; ++i)
        swap(i, m - i);
}

bool InBox(double x, double y, geoPunkt2D a, geoPunkt2D b, double eps)
{
    return x >= std::min(a.x, b.x) - eps && x <= std::max(a.x, b.x) + eps && y >= std::min(a.y, b.y) - eps &&
           y <= std::max(a.y, b.y) + eps;
}

// Keep decisions of the ring clean-up: 1 for point 0 and every point kept, 0 for the others and for
// a closing duplicate. Returns false for fewer than 3 points (nothing decided).
bool EntscheidePolygonpunkte(const double* xs, const double* ys, int n, double eps, int* flags)
{
    if (n < 3)
        return false;
    // A closing duplicate is left out of the neighbour tests, since the distance from the last
    // point to point 0 would be zero. With n = 5 and a duplicate, c is 3 and point 4 gets flag 0
    // at the end.
    const bool closed = geoAbstand2D({xs[n - 1], ys[n - 1]}, {xs[0], ys[0]}) < eps;
    const int c = closed ? n - 2 : n - 1;
    flags[0] = 1;
    for (int k = 1; k <= c; ++k) {
        const int next = (k == c) ? 0 : k + 1;
        const geoPunkt2D prev{xs[k - 1], ys[k - 1]}, here{xs[k], ys[k]};
        // Measures how far the next point lies from the line through the previous point and this
        // one. The neighbours are the input points, whether or not they were themselves dropped.
        flags[k] = std::fabs(geoAbstandPunktGerade2D(prev, here, {xs[next], ys[next]})) > eps &&
                   geoAbstand2D(prev, here) > eps;
    }
    for (int k = c + 1; k < n; ++k)
        flags[k] = 0;
    return true;
}

}  // namespace

// ---- Plane ---------------------------------------------------------------------------------------

double geoAbstand2D(geoPunkt2D a, geoPunkt2D b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Coincident points give 0, so the result alone does not tell them from a direction along +x.
double geoRichtungswinkel2D(geoPunkt2D a, geoPunkt2D b) { return std::atan2(b.y - a.y, b.x - a.x); }

double geoWinkel0bis2Pi(double y, double x)
{
    // For example y = -1, x = 0 gives -1.5708 from atan2 and 4.7124 after the full turn is added.
    double a = std::atan2(y, x);
    if (a < -kToleranz)
        a += 2 * std::numbers::pi;
    if (std::fabs(a - 2 * std::numbers::pi) < kToleranz)
        a = 0;
    return a;
}

int geoPunkteVerschieden2D(double x1, double y1, double x2, double y2)
{
    return std::fabs(x2 - x1) > kToleranz || std::fabs(y2 - y1) > kToleranz;
}

double geoAbstandPunktGerade2D(geoPunkt2D a, geoPunkt2D b, geoPunkt2D q)
{
    // The cross product of A->B and A->Q divided by the length of AB. A (0,0), B (2,0), Q (1,3)
    // gives (2*3 - 0*1) / 2 = 3, positive because Q is on the left.
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (std::fabs(dx) >= kToleranz || std::fabs(dy) >= kToleranz)
        return (dx * (q.y - a.y) - dy * (q.x - a.x)) / std::hypot(dx, dy);
    return geoAbstand2D(a, q);
}

int geoLotfusspunkt2D(geoPunkt2D p, geoPunkt2D a, geoPunkt2D b, double eps, geoPunkt2D* foot, double* distance,
                      int* inside)
{
    geoPunkt3D f{};
    // With z 0 throughout, the 3D foot stays in the plane, so both versions share the same rules
    // for eps and for a short AB.
    geoLotfusspunkt3D({p.x, p.y, 0}, {a.x, a.y, 0}, {b.x, b.y, 0}, eps, &f, distance, inside);
    *foot = {f.x, f.y};
    return 0;
}

int geoParallelStrecke2D(geoPunkt2D a, geoPunkt2D b, double e, double eps, geoPunkt2D* a2, geoPunkt2D* b2)
{
    const double length = geoAbstand2D(a, b);
    if (length < eps)
        return 0;
    // The unit direction turned a quarter clockwise. A->B along +x gives (0, -1), so a positive e
    // moves the segment down and a negative e moves it up.
    const double nx = (b.y - a.y) / length, ny = -(b.x - a.x) / length;
    *a2 = {a.x + e * nx, a.y + e * ny};
    *b2 = {b.x + e * nx, b.y + e * ny};
    return 1;
}

int geoSchnittGeraden2D(geoPunkt2D p1, geoPunkt2D p2, geoPunkt2D p3, geoPunkt2D p4, double* x, double* y,
                        double eps)
{
    const double dx1 = p2.x - p1.x, dx2 = p4.x - p3.x;
    const double m1 = std::fabs(dx1) > eps ? (p2.y - p1.y) / dx1 : kSteigungSenkrecht;
    const double m2 = std::fabs(dx2) > eps ? (p4.y - p3.y) / dx2 : kSteigungSenkrecht;
    if ((std::fabs(m1) < eps && std::fabs(m2) < eps) || std::fabs(m2 - m1) < eps)
        return 0;
    if (std::fabs(dx1) <= eps) {
        *x = p1.x;
        *y = m2 * *x + (p3.y - p3.x * m2);
    } else if (std::fabs(dx2) <= eps) {
        *x = p3.x;
        *y = m1 * *x + (p1.y - p1.x * m1);
    } else {
        // Equates the two line equations. (0,0)-(2,2) and (0,2)-(2,0) give slopes 1 and -1 and
        // intercepts 0 and 2, so x = (0 - 2) / (-1 - 1) = 1 and y = 1.
        const double b1 = p1.y - p1.x * m1, b2 = p3.y - p3.x * m2;
        *x = (b1 - b2) / (m2 - m1);
        *y = b1 + m1 * *x;
    }
    return 1;
}

int geoPunktAufStrecke2D(geoPunkt2D p, geoPunkt2D a, geoPunkt2D b, double eps)
{
    // The box rejects points on the line but beyond the ends of the segment, which the distance
    // test below would accept.
    if (!InBox(p.x, p.y, a, b, eps))
        return 0;
    return std::fabs(geoAbstandPunktGerade2D(a, b, p)) <= eps;
}

int geoSchnittStrecken2D(geoPunkt2D p1, geoPunkt2D p2, geoPunkt2D p3, geoPunkt2D p4, double eps)
{
    double x = 0, y = 0;
    if (!geoSchnittGeraden2D(p1, p2, p3, p4, &x, &y, eps)) {
        geoPunkt2D foot{};
        double distance = 0;
        int inside = 0;
        // Parallel segments are judged by P3 alone: 2 when its foot falls inside P1P2 and it is
        // nearer than eps. Here eps also bounds the squared length of P1P2.
        geoLotfusspunkt2D(p3, p1, p2, eps, &foot, &distance, &inside);
        return (inside && distance < eps) ? 2 : -1;
    }
    if (!InBox(x, y, p1, p2, eps) || !InBox(x, y, p3, p4, eps))
        return 0;
    // A touch at P3 or P4 does not count, while one at P1 or P2 does, so the order of the two
    // segments matters. The loop cutter relies on this: consecutive edges share a corner and must
    // not be reported as crossing there.
    if (geoAbstand2D({x, y}, p3) < 2 * eps || geoAbstand2D({x, y}, p4) < 2 * eps)
        return 0;
    return 1;
}

int geoIstImUhrzeigersinn2D(const double* xs, const double* ys, int n)
{
    if (n < 3)
        return 0;
    // The sum is twice the signed area, positive for counter-clockwise; this first term is the
    // closing edge. The unit square (0,0), (1,0), (1,1), (0,1) gives 2. A repeated first point
    // adds a zero term and changes nothing.
    double s = (xs[n - 1] - xs[0]) * (ys[n - 1] + ys[0]);
    for (int i = 0; i + 1 < n; ++i)
        s += (xs[i] - xs[i + 1]) * (ys[i] + ys[i + 1]);
    return s < kToleranz;
}

int geoRichtePolygonAus2D(int mode, double* xs, double* ys, int n)
{
    if (n < 3)
        return 0;
    const int clockwise = geoIstImUhrzeigersinn2D(xs, ys, n);
    // Already in the wanted direction. A ring without area counts as clockwise, so mode 1 leaves
    // it alone and any other mode reverses it.
    if ((mode == 1) == (clockwise != 0))
        return 0;
    // Leaves a closing duplicate out of the reversal, so the ring still ends on its first point
    // afterwards.
    const int m = geoAbstand2D({xs[n - 1], ys[n - 1]}, {xs[0], ys[0]}) < kToleranz ? n - 1 : n;
    KehreUm(m, [&](int i, int k) {
        std::swap(xs[i], xs[k]);
        std::swap(ys[i], ys[k]);
    });
    return 1;
}

void geoBereinigePolygon2D(double* xs, double* ys, int* n, double eps)
{
    std::vector<int> keep(static_cast<size_t>(std::max(*n, 0)));
    // All decisions are made before any point moves, so the compaction below cannot disturb the
    // neighbours being compared. With fewer than 3 points the arrays and the count stay as they
    // were.
    if (!EntscheidePolygonpunkte(xs, ys, *n, eps, keep.data()))
        return;
    int kept = 0;
    for (int k = 0; k < *n; ++k)
        if (keep[static_cast<size_t>(k)]) {
            // kept never runs ahead of k, so no point is overwritten before it has been read.
            xs[kept] = xs[k];
            ys[kept] = ys[k];
            ++kept;
        }
    *n = kept;
}

// For n below 3 no flag is written; the caller's values stay.
void geoMarkierePolygonpunkte2D(const double* xs, const double* ys, int* flags, int n, double eps)
{
    EntscheidePolygonpunkte(xs, ys, n, eps, flags);
}

void geoKappeUeberschneidungen2D(int mode, double* xs, double* ys, int* flags, int n, double eps, int* error)
{
    *error = 0;
    const int m = n - 1;
    // A ring also walks its closing segment m. An open line stops at segment n - 3, because the
    // last real segment n - 2 has no later one to cross; it still takes part as a candidate.
    const int lastSegment = (mode == 1) ? m : n - 3;
    if (m < 3)
        return;
    // Segment i runs from point i to ends[i]; a crossing moves the end without moving point i + 1.
    std::vector<geoPunkt2D> ends(static_cast<size_t>(n));
    for (int i = 0; i <= m; ++i) {
        const int next = (i == m) ? 0 : i + 1;
        ends[static_cast<size_t>(i)] = {xs[next], ys[next]};
    }
    // flags[0] is written only when point 0 is dropped; otherwise the caller's value stays.
    for (int i = 1; i <= m; ++i)
        flags[i] = 1;
    auto start = [&](int i) { return geoPunkt2D{xs[i], ys[i]}; };
    auto end = [&](int i) -> geoPunkt2D& { return ends[static_cast<size_t>(i)]; };
    // The end of segment i and point pos move onto the crossing of their lines.
    auto moveOntoCrossing = [&](int i, int pos) {
        double x = 0, y = 0;
        if (!geoSchnittGeraden2D(start(i), end(i), start(pos), end(pos), &x, &y, eps))
            return;
        end(i) = {x, y};
        // The crossing may fall on the start of segment i. The segment has then shrunk to nothing
        // and point pos, which takes the same position, stands for both.
        if (geoAbstand2D(start(i), end(i)) < eps)
            flags[i] = 0;
        xs[pos] = x;
        ys[pos] = y;
    };

    int i = 0;
    while (i <= lastSegment) {
        // A segment without length loses its start point, so of two coincident points the later
        // one goes on.
        if (geoAbstand2D(start(i), end(i)) < eps) {
            flags[i] = 0;
            ++i;
            continue;
        }
        int pos = -1, found = 0;
        // Looks at the segments after i in order and, for a ring, finally at segment 0. The first
        // hit by index wins, not the one nearest to the start of segment i.
        for (int j = i; j <= lastSegment && !found; ++j) {
            const int candidate = (j >= m) ? 0 : j + 1;
            if (candidate == i)
                continue;
            const int r = geoSchnittStrecken2D(start(i), end(i), start(candidate), end(candidate), eps);
            if (r > 0) {
                found = r;
                pos = candidate;
            }
        }
        if (found == 1) {
            // The loop between the two segments is cut out. With i = 1 and pos = 4, points 2 and 3
            // drop and point 4 moves onto the crossing. The walk resumes at segment 4, which may
            // cross later ones too.
            for (int k = i + 1; k < pos; ++k)
                flags[k] = 0;
            moveOntoCrossing(i, pos);
            i = (pos > 0) ? pos : i + 1;
        } else if (found == 2) {
            int last = pos;
            if (pos == 0) {
                last = m;
                flags[0] = 0;
            }
            for (int k = i + 1; k <= last; ++k)
                flags[k] = 0;
            pos = (pos >= m) ? 0 : pos + 1;
            // The segment to join to is segment i itself, so nothing is left to intersect. Flags
            // and coordinates changed so far stay changed.
            if (pos == i) {
                *error = 1;
                return;
            }
            moveOntoCrossing(i, pos);
            i = last + 1;
        } else {
            ++i;
        }
    }
}

void geoKappeUeberschneidungenPolygon2D(double* xs, double* ys, int* flags, int n, double eps, int* error)
{
    geoKappeUeberschneidungen2D(1, xs, ys, flags, n, eps, error);
}

void geoKappeUeberschneidungenLinie2D(double* xs, double* ys, int* flags, int n, double eps, int* error)
{
    geoKappeUeberschneidungen2D(2, xs, ys, flags, n, eps, error);
}

void geoDrehePunkte2D(geoPunkt2D* points, int n, double degrees)
{
    double c = std::cos(degrees * kGrad), s = std::sin(degrees * kGrad);
    // Snaps rounding residue to zero so that quarter turns stay on the axes: 90 degrees takes
    // (1,0) to exactly (0,1).
    if (std::fabs(c) < kToleranz)
        c = 0;
    if (std::fabs(s) < kToleranz)
        s = 0;
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x, y = points[i].y;
        points[i] = {x * c - y * s, x * s + y * c};
    }
}

// ---- Space ---------------------------------------------------------------------------------------

double geoAbstand3D(geoPunkt3D a, geoPunkt3D b)
{
    const geoPunkt3D d = Minus(b, a);
    return std::sqrt(geoSkalarprodukt(d, d));
}

double geoSkalarprodukt(geoPunkt3D u, geoPunkt3D v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

// u and v are copies, so out may point at either operand. The result is right-handed: x cross y is
// z.
void geoKreuzprodukt(geoPunkt3D u, geoPunkt3D v, geoPunkt3D* out)
{
    *out = {u.y * v.z - v.y * u.z, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

int geoNormiere3D(geoPunkt3D* v)
{
    const double length = std::sqrt(geoSkalarprodukt(*v, *v));
    if (length < kToleranz)
        return 0;
    *v = {v->x / length, v->y / length, v->z / length};
    return 1;
}

double geoWinkelZwischenVektoren(geoPunkt3D u, geoPunkt3D v)
{
    // The limit applies to the product of the two lengths, not to each vector. The value returned
    // below it lies outside 0 to pi, so a caller can tell it from a real angle and has to check
    // for it.
    const double lengths = std::sqrt(geoSkalarprodukt(u, u)) * std::sqrt(geoSkalarprodukt(v, v));
    if (lengths < kWinkelToleranz)
        return kKeinWinkel;
    // Rounding can push the quotient of parallel vectors just past 1, where acos would return NaN.
    return std::acos(std::clamp(geoSkalarprodukt(u, v) / lengths, -1.0, 1.0));
}

int geoLotfusspunkt3D(geoPunkt3D p, geoPunkt3D a, geoPunkt3D b, double eps, geoPunkt3D* foot, double* distance,
                      int* inside)
{
    *distance = 0;
    *inside = 0;
    const geoPunkt3D d = Minus(b, a);
    const double q = geoSkalarprodukt(d, d);
    if (q > eps) {
        // t is the foot's position along AB, 0 at A and 1 at B. A (0,0,0), B (4,0,0), P (1,3,0)
        // gives t = 4/16 = 0.25, foot (1,0,0) and distance 3. The foot is not clamped to the
        // segment; `inside` tells whether it lies there. As eps is compared with t, its reach in
        // length grows with AB.
        const double t = geoSkalarprodukt(d, Minus(p, a)) / q;
        *foot = {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
        *inside = (t > -eps && t < 1 + eps);
        *distance = geoAbstand3D(*foot, p);
    } else {
        *foot = a;
    }
    return 0;
}

int geoLotfusspunktInnerhalb3D(geoPunkt3D p, geoPunkt3D a, geoPunkt3D b, double eps)
{
    geoPunkt3D foot{};
    double distance = 0;
    int inside = 0;
    geoLotfusspunkt3D(p, a, b, eps, &foot, &distance, &inside);
    return inside;
}

namespace {

// The part of a foot computation that the segment comparisons need. A target too short for a
// direction yields distance 0 but inside 0, so the distance must not be read alone.
struct Projektion {
    double distance;
    int inside;
};

Projektion Projiziere(geoPunkt3D p, geoPunkt3D a, geoPunkt3D b, double eps)
{
    geoPunkt3D foot{};
    Projektion r{0, 0};
    geoLotfusspunkt3D(p, a, b, eps, &foot, &r.distance, &r.inside);
    return r;
}

}  // namespace

int geoStreckenUeberlappen3D(geoPunkt3D a, geoPunkt3D b, geoPunkt3D c, geoPunkt3D d, double distance)
{
    auto overlaps = [distance](geoPunkt3D p, geoPunkt3D q, geoPunkt3D from, geoPunkt3D to) {
        // The distance is squared because the foot routine compares eps with a squared length: a
        // target segment no longer than `distance` then has no inside. The same squared value is
        // the tolerance on the line parameter.
        const Projektion pp = Projiziere(p, from, to, distance * distance);
        const Projektion pq = Projiziere(q, from, to, distance * distance);
        return pp.distance < distance && pq.distance < distance && (pp.inside || pq.inside);
    };
    // Both directions are needed. When one segment reaches past both ends of the other, its own
    // end points project outside, and only the shorter one's ends have feet inside.
    return overlaps(c, d, a, b) || overlaps(a, b, c, d);
}

int geoStreckeEnthaeltStrecke3D(geoPunkt3D a, geoPunkt3D b, geoPunkt3D c, geoPunkt3D d, double distance)
{
    auto contains = [distance](geoPunkt3D p, geoPunkt3D q, geoPunkt3D from, geoPunkt3D to) {
        const Projektion pp = Projiziere(p, from, to, distance);
        const Projektion pq = Projiziere(q, from, to, distance);
        // Stricter than the overlap test: both feet must lie inside. Either segment may be the
        // containing one, and the result does not tell which.
        return pp.inside && pq.inside && pp.distance < distance && pq.distance < distance;
    };
    return contains(c, d, a, b) || contains(a, b, c, d);
}

int geoSchnittGeradeEbene(geoPunkt3D p0, geoPunkt3D p1, geoPunkt3D q, geoPunkt3D n, geoPunkt3D* out)
{
    const geoPunkt3D u = Minus(p1, p0);
    const double a = geoSkalarprodukt(n, u);
    if (std::fabs(a) < kToleranz)
        return 0;
    // t is not limited to 0 to 1, so the point may lie beyond P0 or P1. From (0,0,0) to (0,0,2)
    // with the plane z = 6 and normal (0,0,1), t = 6/2 = 3.
    const double t = geoSkalarprodukt(n, Minus(q, p0)) / a;
    *out = {p0.x + t * u.x, p0.y + t * u.y, p0.z + t * u.z};
    return 1;
}

double geoAbstandPunktEbene(geoPunkt3D p, geoPunkt3D q, geoPunkt3D n)
{
    // Divided by n.n rather than |n|: exact for the unit normals the callers pass.
    const double nn = geoSkalarprodukt(n, n);
    if (std::fabs(nn) < kToleranz)
        return 0;
    return std::fabs(geoSkalarprodukt(Minus(p, q), n)) / nn;
}

int geoRichtungUndLaenge3D(geoPunkt3D a, geoPunkt3D b, double* length, double* tilt, double* azimuth)
{
    const geoPunkt3D d = Minus(b, a);
    const double h = std::hypot(d.x, d.y);
    const double l = std::hypot(h, d.z);
    if (l < kToleranz)
        return 0;
    // A vertical segment has no direction in plan, so its azimuth is fixed at 90 and its tilt is
    // -90 going up or 90 going down. Otherwise a step of (1,0,1) gives tilt -45 and azimuth 0.
    if (h >= kToleranz) {
        *tilt = -std::atan2(d.z, h) / kGrad;
        *azimuth = std::atan2(d.y, d.x) / kGrad;
    } else {
        *azimuth = 90;
        *tilt = -std::atan2(d.z, 0.0) / kGrad;
    }
    *length = l;
    return 1;
}

int geoKehrePolygonUm3D(double* xs, double* ys, double* zs, int n)
{
    if (n < 3)
        return 0;
    const bool closed = geoAbstand3D({xs[n - 1], ys[n - 1], zs[n - 1]}, {xs[0], ys[0], zs[0]}) < kToleranz;
    KehreUm(closed ? n - 1 : n, [&](int i, int k) {
        std::swap(xs[i], xs[k]);
        std::swap(ys[i], ys[k]);
        std::swap(zs[i], zs[k]);
    });
    return 1;
}

int geoParallelPolylinie3D(double e, double dz, double b, double c, int n, const geoPunkt3D* points,
                           geoPunkt3D* out)
{
    // Each return of 0 comes before the first write to out, so a failed call leaves it untouched.
    if (n < 2 || !points || !out)
        return 0;
    auto plan = [](geoPunkt3D p) { return geoPunkt2D{p.x, p.y}; };
    std::vector<geoPunkt2D> starts(static_cast<size_t>(n - 1)), ends(static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i)
        if (!geoParallelStrecke2D(plan(points[i]), plan(points[i + 1]), e, kToleranz, &starts[static_cast<size_t>(i)],
                                  &ends[static_cast<size_t>(i)]))
            return 0;  // a zero-length segment has no direction to offset along
    std::vector<geoPunkt2D> plane(static_cast<size_t>(n));
    plane[0] = starts[0];
    plane[static_cast<size_t>(n - 1)] = ends[static_cast<size_t>(n - 2)];
    for (int i = 0; i + 2 < n; ++i) {
        const auto k = static_cast<size_t>(i);
        double x = 0, y = 0;
        // An inner corner is where the two neighbouring offset lines meet. (0,0), (10,0), (10,10)
        // with e = 1 gives the lines y = -1 and x = 11, hence the corner (11,-1).
        if (geoSchnittGeraden2D(starts[k], ends[k], starts[k + 1], ends[k + 1], &x, &y, kToleranz)) {
            plane[k + 1] = {x, y};
        } else {
            if (geoPunkteVerschieden2D(ends[k].x, ends[k].y, starts[k + 1].x, starts[k + 1].y) &&
                std::fabs(e) < kToleranz)
                return 0;
            // Segments that run on straight share this offset point. Where the line folds back on
            // itself the two offsets lie 2e apart, and the end of the earlier one is taken.
            plane[k + 1] = ends[k];
        }
    }
    for (int i = 0; i < n; ++i)
        out[i] = {plane[static_cast<size_t>(i)].x, plane[static_cast<size_t>(i)].y, dz + points[i].z};
    // A negative length moves the end away from its neighbour, so positive b and c lengthen the
    // line. With only two points the second call already sees the moved start, so the order of the
    // calls can affect the z of the end.
    geoVerlaengereEndpunkt3D(out[0], out[1], -b, &out[0]);
    geoVerlaengereEndpunkt3D(out[n - 1], out[n - 2], -c, &out[n - 1]);
    return 1;
}

int geoVerlaengereEndpunkt3D(geoPunkt3D p, geoPunkt3D q, double length, geoPunkt3D* out)
{
    if (std::fabs(length) <= kToleranz) {
        *out = p;
        return 1;
    }
    const double h = std::hypot(q.x - p.x, q.y - p.y);
    if (h < kToleranz) {  // no plan direction to move along
        *out = p;
        return 0;
    }
    // The length counts in plan only. P (0,0,0), Q (4,0,2) and length 1 give f = 0.25 and the
    // point (1,0,-0.5).
    const double f = length / h;
    // z moves opposite to the plan move: the library's long-standing convention.
    *out = {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f, p.z - (q.z - p.z) * f};
    return 1;
}

// ---- Transforms ----------------------------------------------------------------------------------

void geoEinheitsMatrix(geoMatrix* out)
{
    *out = geoMatrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}};
}

void geoVerschiebungsMatrix(double tx, double ty, double tz, geoMatrix* out)
{
    geoEinheitsMatrix(out);
    out->m[3][0] = tx;
    out->m[3][1] = ty;
    out->m[3][2] = tz;
    PruefePlausibel(tx, ty, tz, "Unrealistische Abmessung", kZeileVerschiebung);
}

// Points are row vectors, so a positive angle turns x towards -y: 90 degrees takes (1,0,0) to
// (0,-1,0). geoDrehePunkte2D turns the other way.
void geoDrehMatrixZ(double c, double s, geoMatrix* out)
{
    *out = geoMatrix{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}, {0, 0, 0}}};
}

void geoDrehMatrixY(double c, double s, geoMatrix* out)
{
    *out = geoMatrix{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}, {0, 0, 0}}};
}

void geoDrehMatrixX(double c, double s, geoMatrix* out)
{
    *out = geoMatrix{{{1, 0, 0}, {0, c, -s}, {0, s, c}, {0, 0, 0}}};
}

void geoMatrixProdukt(const geoMatrix* a, const geoMatrix* b, geoMatrix* out)
{
    // Built in a local so that out may be one of the factors; writing directly would change values
    // still to be read.
    geoMatrix r{};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) {
            // Row 3 is A's translation carried through B's linear part, plus B's own translation.
            double sum = (k == 3) ? b->m[3][i] : 0;
            for (int j = 0; j < 3; ++j)
                sum += a->m[k][j] * b->m[j][i];
            r.m[k][i] = sum;
        }
    *out = r;
    PruefePlausibel(r.m[3][0], r.m[3][1], r.m[3][2], "Unrealistische Abmessung in einer Transformationsmatrix !",
                    kZeileProdukt);
}

void geoTransformierePunkt(geoPunkt3D p, const geoMatrix* m, geoPunkt3D* out)
{
    const double v[3] = {p.x, p.y, p.z};
    double r[3];
    for (int i = 0; i < 3; ++i)
        r[i] = v[0] * m->m[0][i] + v[1] * m->m[1][i] + v[2] * m->m[2][i] + m->m[3][i];
    *out = {r[0], r[1], r[2]};
    PruefePlausibel(r[0], r[1], r[2], "Unrealistische Abmessungen", kZeilePunkt);
}

// Turns about x, then y, then z. The translation is written last, so it is not rotated and does
// not pass the plausibility check.
void geoMatrixAusWinkelnXYZ(double ax, double ay, double az, double tx, double ty, double tz, geoMatrix* out)
{
    geoMatrix x{}, y{}, z{};
    geoDrehMatrixX(std::cos(ax * kGrad), std::sin(ax * kGrad), &x);
    geoDrehMatrixY(std::cos(ay * kGrad), std::sin(ay * kGrad), &y);
    geoDrehMatrixZ(std::cos(az * kGrad), std::sin(az * kGrad), &z);
    geoMatrixProdukt(&x, &y, out);
    geoMatrixProdukt(out, &z, out);
    out->m[3][0] = tx;
    out->m[3][1] = ty;
    out->m[3][2] = tz;
}

void geoMatrixAusVerschiebungUndWinkelnZYX(double tx, double ty, double tz, double az, double ay, double ax,
                                           geoMatrix* out)
{
    geoMatrix x{}, y{}, z{};
    // Here the translation comes first and is rotated with the point. tx = 1 and az = 90 take the
    // origin to (0,-1,0), where geoMatrixAusWinkelnXYZ would give (1,0,0).
    geoVerschiebungsMatrix(tx, ty, tz, out);
    geoDrehMatrixZ(std::cos(az * kGrad), std::sin(az * kGrad), &z);
    geoDrehMatrixY(std::cos(ay * kGrad), std::sin(ay * kGrad), &y);
    geoDrehMatrixX(std::cos(ax * kGrad), std::sin(ax * kGrad), &x);
    geoMatrixProdukt(out, &z, out);
    geoMatrixProdukt(out, &y, out);
    geoMatrixProdukt(out, &x, out);
}

int geoInverseMatrix(const geoMatrix* m, geoMatrix* out)
{
    // The transform as a 4x4 matrix with the column (0, 0, 0, 1), beside a 4x4 identity.
    double a[4][8] = {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            a[r][c] = m->m[r][c];
        a[r][3] = (r == 3) ? 1 : 0;
        a[r][4 + r] = 1;
    }
    // Gauss-Jordan elimination: the left half becomes the identity and the right half the inverse.
    // The pivot is the first usable row, not the largest. A column without an entry of at least
    // 1e-6 counts as singular, and out is then left unwritten.
    for (int r = 0; r < 4; ++r) {
        int s = r;
        while (s < 4 && std::fabs(a[s][r]) < kToleranz)
            ++s;
        if (s == 4)
            return 0;
        std::swap(a[s], a[r]);
        const double pivot = a[r][r];
        for (double& v : a[r])
            v /= pivot;
        for (int k = 0; k < 4; ++k) {
            if (k == r || a[k][r] == 0)
                continue;
            const double f = a[k][r];
            for (int c = 0; c < 8; ++c)
                a[k][c] -= f * a[r][c];
        }
    }
    // The inverse keeps the fixed column (0, 0, 0, 1), so only its first three columns are stored.
    // All work is done in the local array, so out may be m. A pure translation comes back negated.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            out->m[r][c] = a[r][4 + c];
    return 1;
}

// The returned position lets calls be chained to fill a buffer piece by piece. The ranges must not
// overlap, as memcpy requires.
void* geoKopiereBytes(void* dst, const void* src, size_t n)
{
    std::memcpy(dst, src, n);
    return static_cast<char*>(dst) + n;
}

double geoToleranz() { return kToleranz; }
