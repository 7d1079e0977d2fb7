// An oriented plane in space that splits it into a positive and a negative side; the mesh code
// tests and cuts edges against one.
#pragma once

#include "numeric/CtvVect3.h"

// The signed value of a point v is s(v) = normal · v + offset: positive side when s > 0, negative
// side when s < 0. The normal is not normalised.
class CtvHalfPlane {
public:
    // Normal (0, 0, 0) and offset -1: every point is on the negative side.
    CtvHalfPlane();
    // Through p with normal ±n, oriented so that the reference point q is not on the positive side.
    CtvHalfPlane(const CtvVect3<double>& p, const CtvVect3<double>& n, const CtvVect3<double>& q);
    // Through p, spanned by u and w, oriented so that the reference point q is not on the
    // positive side.
    CtvHalfPlane(const CtvVect3<double>& p, const CtvVect3<double>& u, const CtvVect3<double>& w,
        const CtvVect3<double>& q);
    // Through p, spanned by u and w, oriented so that the direction q does not point to the
    // negative side. The flag only selects this form.
    CtvHalfPlane(const CtvVect3<double>& p, const CtvVect3<double>& u, const CtvVect3<double>& w,
        const CtvVect3<double>& q, bool qIsDirection);
    virtual ~CtvHalfPlane() = default;

    // 2 on the plane, 1 on the positive side, 0 on the negative side.
    int Side(const CtvVect3<double>& v) const;
    // As above, with the band -tolerance < s < tolerance counting as on the plane.
    int Side(const CtvVect3<double>& v, double tolerance) const;
    static double DistanceSquared(const CtvHalfPlane& plane, const CtvVect3<double>& v);
    // Where the line through a and b meets the plane, also outside the segment; (0, 0, 0) when the
    // line is parallel to the plane.
    CtvVect3<double> Intersection(const CtvVect3<double>& a, const CtvVect3<double>& b) const;

    double GetOffset() const { return m_offset; }
    const CtvVect3<double>& GetNormal() const { return m_normal; }

private:
    double Value(const CtvVect3<double>& v) const { return m_normal.Dot(v) + m_offset; }

    double m_offset;
    CtvVect3<double> m_normal;
};
