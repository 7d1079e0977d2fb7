#include "MeshPredicates.h"

#include <cmath>
#include <vector>

#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvVertex.h"
#include "FaceRing.h"
#include "detail/MeshVectorMath.h"
#include "core/CtvHalfPlane.h"
#include "core/CtvVect2.h"

namespace {

// A denominator closer to 0 than this does not choose its coordinate plane.
constexpr double kPlaneTolerance = 1e-10;

bool Negligible(double value)
{
    return value > -kPlaneTolerance && value < kPlaneTolerance;
}

bool MeshPredicatesIsFinite(const CtvVect3<double>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Crossing(const CtvVect3<double>& p0, const CtvVect3<double>& p1, const CtvVect3<double>& q0,
    const CtvVect3<double>& q1, bool closed, CtvVect3<double>& out)
{
    const CtvVect3<double> d = p1 - p0;
    const CtvVect3<double> e = q1 - q0;
    const CtvVect3<double> n = d.Cross(e);
    if (n.x == 0 && n.y == 0 && n.z == 0)
        return false;  // parallel, collinear or degenerate

    double t;
    if (!Negligible(n.z)) {
        t = ((q0.x - p0.x) * e.y + (p0.y - q0.y) * e.x) / n.z;
    } else if (const double m = d.x * e.z - d.z * e.x; !Negligible(m)) {
        t = ((q0.x - p0.x) * e.z + (p0.z - q0.z) * e.x) / m;
    } else {
        const double denominator = d.y * e.z - d.z * e.y;
        if (denominator == 0)
            return false;
        t = ((p0.z - q0.z) * e.y + (q0.y - p0.y) * e.z) / denominator;
    }

    double s;
    if (e.x != 0)
        s = (d.x * t + p0.x - q0.x) / e.x;
    else if (e.y != 0)
        s = (d.y * t + p0.y - q0.y) / e.y;
    else
        s = (d.z * t + p0.z - q0.z) / e.z;

    if (!std::isfinite(t) || !std::isfinite(s))
        return false;
    const bool inside = closed ? (t >= 0 && t <= 1 && s >= 0 && s <= 1) : (t > 0 && t < 1 && s > 0 && s < 1);
    if (!inside)
        return false;
    out = p0 + d * t;
    return true;
}

}  // namespace

bool IntersectSegments(const CtvVect3<double>& p0, const CtvVect3<double>& p1, const CtvVect3<double>& q0,
    const CtvVect3<double>& q1, CtvVect3<double>& out)
{
    return Crossing(p0, p1, q0, q1, false, out);
}

bool IntersectSegmentsClosed(const CtvVect3<double>& p0, const CtvVect3<double>& p1, const CtvVect3<double>& q0,
    const CtvVect3<double>& q1, CtvVect3<double>& out)
{
    return Crossing(p0, p1, q0, q1, true, out);
}

bool IntersectEdgeWithSegment(const CtvVertex* a, const CtvVertex* b, const CtvVect3<double>& c,
    const CtvVect3<double>& d, CtvVect3<double>& out)
{
    if (!a || !b)
        return false;
    const CtvVect3<double>& pa = a->position;
    const CtvVect3<double>& pb = b->position;
    // The plane holds the edge and the mean normal of its ends; it has none when the ends
    // coincide, the normals cancel or the mean normal runs along the edge.
    const CtvVect3<double> meanNormal = NormalizedOrZero(a->ComputeNormal() + b->ComputeNormal());
    const CtvVect3<double> planeNormal = NormalizedOrZero(meanNormal.Cross(pa - pb));
    if (planeNormal.x == 0 && planeNormal.y == 0 && planeNormal.z == 0)
        return false;

    const CtvHalfPlane plane(pa, planeNormal, c);
    if (plane.Side(d) == 0)
        return false;  // d stays on c's side
    if (plane.GetNormal().Dot(d - c) == 0)
        return false;  // c-d lies in the plane: no single cut
    const CtvVect3<double> x = plane.Intersection(c, d);

    const CtvVect3<double> edge = pb - pa;
    const double edgeLength = Length(edge);
    const CtvVect3<double> direction = edge * (1 / edgeLength);
    const CtvVect3<double> fromA = x - pa;
    const double distance = Length(fromA);
    // The signed length of x - a along the edge; a cut exactly at a is a itself.
    const double along = distance > 0 ? distance * NormalizedOrZero(fromA).Dot(direction) : 0.0;
    if (!std::isfinite(along) || along < 0 || along > edgeLength)
        return false;
    const CtvVect3<double> point = pa + direction * along;
    if (!MeshPredicatesIsFinite(point))
        return false;
    out = point;
    return true;
}

bool IsPointInFace(const CtvVect3<double>& p, const CtvFace* f)
{
    if (!f || !f->halfEdge)
        return false;
    const CtvVect3<double> n = f->ComputeNormal();
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // The coordinate plane the face faces most; ties and a zero normal take xy.
    auto project = [&](const CtvVect3<double>& v) {
        if (ax > ay && ax > az)
            return CtvVect2<double>(v.y, v.z);
        if (ay > ax && ay > az)
            return CtvVect2<double>(v.x, v.z);
        return CtvVect2<double>(v.x, v.y);
    };

    // The ring moved so that the query point is the origin.
    const CtvVect2<double> origin = project(p);
    std::vector<CtvVect2<double>> polygon;
    ForEachRingHalfEdge(f, [&](const CtvHalfEdge* h) { polygon.push_back(project(h->vertex->position) - origin); });

    int rightCrossings = 0, leftCrossings = 0;
    CtvVect2<double> previous = polygon.back();
    for (const CtvVect2<double>& current : polygon) {
        const double x = current.x, y = current.y, px = previous.x, py = previous.y;
        if (x == 0 && y == 0)
            return false;  // the point is a corner
        const bool rightStraddle = (y > 0) != (py > 0);
        const bool leftStraddle = (y < 0) != (py < 0);
        if ((rightStraddle || leftStraddle) && py - y != 0) {
            const double crossing = (x * py - y * px) / (py - y);
            if (rightStraddle && crossing > 0)
                ++rightCrossings;
            if (leftStraddle && crossing < 0)
                ++leftCrossings;
        }
        previous = current;
    }
    // Different parities: the point lies on an edge.
    if (rightCrossings % 2 != leftCrossings % 2)
        return false;
    return rightCrossings % 2 == 1;
}
