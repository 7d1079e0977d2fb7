/*
 * Stores a plane as a normal and offset whose signs are fixed at construction, then answers the
 * side, distance and intersection queries from the signed value, which grows with the normal's
 * length.
 */
#include "CtvHalfPlane.h"

CtvHalfPlane::CtvHalfPlane() : m_offset(-1), m_normal(0, 0, 0) {}

CtvHalfPlane::CtvHalfPlane(const CtvVect3<double>& p, const CtvVect3<double>& n, const CtvVect3<double>& q)
{
    const double t = n.Dot(p);
    // With n = (0, 0, 1), p = (0, 0, 2) and q = (0, 0, 5), t is 2 and the normal flips, giving
    // s(q) = -5 + 2 = -3.
    if (n.Dot(q) - t >= 0) {
        m_normal = n * -1.0;
        m_offset = t;
    } else {
        m_normal = n;
        m_offset = -t;
    }
}

CtvHalfPlane::CtvHalfPlane(const CtvVect3<double>& p, const CtvVect3<double>& u, const CtvVect3<double>& w,
    const CtvVect3<double>& q)
    : CtvHalfPlane(p, u.Cross(w), q)
{
}

CtvHalfPlane::CtvHalfPlane(const CtvVect3<double>& p, const CtvVect3<double>& u, const CtvVect3<double>& w,
    const CtvVect3<double>& q, bool /*qIsDirection*/)
{
    const CtvVect3<double> normal = u.Cross(w);
    const double a = normal.Dot(p);
    if (normal.Dot(q) > 0) {
        m_normal = normal;
        m_offset = -a;
    } else {
        m_normal = normal * -1.0;
        m_offset = a;
    }
}

int CtvHalfPlane::Side(const CtvVect3<double>& v) const
{
    const double s = Value(v);
    if (s == 0)
        return 2;
    return s > 0 ? 1 : 0;
}

int CtvHalfPlane::Side(const CtvVect3<double>& v, double tolerance) const
{
    const double s = Value(v);
    // With tolerance 0, s = 0 gives 1 here, not 2 as in the other overload.
    if (s >= tolerance)
        return 1;
    if (s <= -tolerance)
        return 0;
    return 2;
}

double CtvHalfPlane::DistanceSquared(const CtvHalfPlane& plane, const CtvVect3<double>& v)
{
    const double s = plane.Value(v);
    return s * s / plane.m_normal.Dot(plane.m_normal);
}

CtvVect3<double> CtvHalfPlane::Intersection(const CtvVect3<double>& a, const CtvVect3<double>& b) const
{
    const CtvVect3<double> direction = b - a;
    const double o = m_normal.Dot(direction);
    if (o == 0)
        return CtvVect3<double>(0, 0, 0);
    // s changes by o from a to b, so it reaches 0 at a - direction * k: s(a) = 2 and o = -4 give k
    // = -0.5, the midpoint.
    const double k = Value(a) / o;
    return a - direction * k;
}
