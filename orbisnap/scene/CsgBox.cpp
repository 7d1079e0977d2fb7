/*
 * Grows, joins and transforms axis-aligned boxes by going over to their lowest and highest corners
 * and back. GetMin and GetMax derive the corners from centre and size, the change is made on each
 * axis separately, and SetFromExtent stores the result as centre and size again. Merge treats a
 * box of zero size as absent, while Extend makes no such test.
 */
#include "CsgBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CsgMatrix44.h"

namespace {

void SetFromExtent(CsgBox& box, const CtvVect3<double>& lo, const CtvVect3<double>& hi)
{
    box.centre = CtvVect3<double>((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
    box.size = CtvVect3<double>(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y), std::fabs(hi.z - lo.z));
}

// A value that has left the finite range (a singular matrix, an overflow) must not reach a box.
double Finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

}  // namespace

void CsgBox::Clear()
{
    centre = CtvVect3<double>();
    size = CtvVect3<double>();
}

void CsgBox::Set(const CtvVect3<double>& c, const CtvVect3<double>& s)
{
    centre = c;
    size = s;
}

CtvVect3<double> CsgBox::GetMin() const
{
    return centre - size * 0.5;
}

CtvVect3<double> CsgBox::GetMax() const
{
    return centre + size * 0.5;
}

void CsgBox::Merge(const CsgBox& other)
{
    if (IsEmpty()) {
        *this = other;
        return;
    }
    if (other.IsEmpty())
        return;
    // All four corners are read before the box is written, so merging a box with itself works too.
    // On one axis, -1 to 1 joined with 2 to 4 gives -1 to 4, stored as centre 1.5 and size 5.
    const CtvVect3<double> a = GetMin(), b = GetMax(), c = other.GetMin(), d = other.GetMax();
    SetFromExtent(*this, CtvVect3<double>(std::min(a.x, c.x), std::min(a.y, c.y), std::min(a.z, c.z)),
        CtvVect3<double>(std::max(b.x, d.x), std::max(b.y, d.y), std::max(b.z, d.z)));
}

void CsgBox::Extend(const CtvVect3<double>& p)
{
    const CtvVect3<double> a = GetMin(), b = GetMax();
    SetFromExtent(*this, CtvVect3<double>(std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)),
        CtvVect3<double>(std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)));
}

CsgBox CsgBox::Union(const CsgBox& other) const
{
    CsgBox r = *this;
    r.Merge(other);
    return r;
}

void CsgBox::ScaleSize(double f)
{
    size *= f;
}

CsgBox CsgBox::Transformed(const CsgMatrix44& m) const
{
    // The search starts from the infinities, so that boxes far from the origin keep their extent.
    constexpr double inf = std::numeric_limits<double>::infinity();
    CtvVect3<double> lo(inf), hi(-inf);
    const CtvVect3<double> half = size * 0.5;
    for (int i = 0; i < 8; ++i) {
        const CtvVect3<double> corner(centre.x + (i & 1 ? half.x : -half.x), centre.y + (i & 2 ? half.y : -half.y),
            centre.z + (i & 4 ? half.z : -half.z));
        const CtvVect3<double> p = m.TransformPoint(corner);
        // A coordinate that is not finite counts as 0, so such a corner stretches the box to the
        // origin on that axis.
        const double v[3] = {Finite(p.x), Finite(p.y), Finite(p.z)};
        lo = CtvVect3<double>(std::min(lo.x, v[0]), std::min(lo.y, v[1]), std::min(lo.z, v[2]));
        hi = CtvVect3<double>(std::max(hi.x, v[0]), std::max(hi.y, v[1]), std::max(hi.z, v[2]));
    }
    CsgBox r;
    SetFromExtent(r, lo, hi);
    // The sum or difference of two finite extents can still overflow: 1e308 + 1e308 is infinite,
    // and the centre then becomes 0.
    r.centre = CtvVect3<double>(Finite(r.centre.x), Finite(r.centre.y), Finite(r.centre.z));
    r.size = CtvVect3<double>(Finite(r.size.x), Finite(r.size.y), Finite(r.size.z));
    return r;
}
