#include "CtvRect.h"

#include <algorithm>
#include <cstdint>

namespace {

// Widths and centres are computed in 64 bits, so that extreme coordinates cannot overflow; the
// results wrap to 32 bits as the window system's arithmetic does.
LONG Wrap(int64_t value) { return static_cast<LONG>(value); }

}  // namespace

void CtvRect::Set(int newLeft, int newTop, int newRight, int newBottom)
{
    left = newLeft;
    top = newTop;
    right = newRight;
    bottom = newBottom;
}

int CtvRect::Width() const { return Wrap(int64_t{right} - left); }

int CtvRect::Height() const { return Wrap(int64_t{bottom} - top); }

void CtvRect::Normalize()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

CtvRect CtvRect::Intersect(const CtvRect& other) const
{
    const CtvRect overlap(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                          std::min(bottom, other.bottom));
    if (overlap.right < overlap.left || overlap.bottom < overlap.top)
        return CtvRect();
    return overlap;
}

CtvRect CtvRect::Union(const CtvRect& other) const
{
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    return CtvRect(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                   std::max(bottom, other.bottom));
}

CtvPoint CtvRect::GetCenter() const
{
    // Integer division rounds toward zero, as the centre is defined.
    return CtvPoint(Wrap((int64_t{left} + right) / 2), Wrap((int64_t{top} + bottom) / 2));
}
