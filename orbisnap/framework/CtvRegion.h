// An area of the plane for clipping and hit tests, over a shared system region. A region made
// unbounded stands for no limit at all; it and every empty region count as "no clipping".
#pragma once

#include "core/CtvPoint.h"
#include "core/CtvRect.h"
#include "win/WinTypes.h"

class CtvRegionData;

class CtvRegion {
public:
    enum : int {
        kRectangle = 0,
        kEllipse = 1,  // inscribed in the rectangle
    };

    // An empty region, flagged unbounded or not.
    explicit CtvRegion(bool unbounded = false);
    // Any other shape gives a region without a system region, which acts as empty.
    CtvRegion(const CtvRect& rect, int shape);
    // winding: fill by the winding rule, else by the alternate rule.
    CtvRegion(const CtvPoint* points, int count, bool winding);
    CtvRegion(const CtvRegion& other);
    CtvRegion& operator=(const CtvRegion& other);
    virtual ~CtvRegion();

    bool Equals(const CtvRegion& other) const;
    // The flag, or an empty area: either way, no clipping.
    bool IsUnbounded() const;
    bool HasUnboundedFlag() const;

    // New regions; the flags of the operands play no part (an unbounded operand is empty).
    CtvRegion Union(const CtvRegion& other) const;
    CtvRegion Intersect(const CtvRegion& other) const;
    CtvRegion Subtract(const CtvRegion& other) const;  // this minus other
    CtvRegion Xor(const CtvRegion& other) const;

    CtvRect GetBoundingRect() const;
    bool Contains(const CtvPoint& point) const;
    // Moves this region only: sharers keep their shape.
    void Offset(int dx, int dy);
    CtvRegion Clone() const;
    // Takes a private copy when the shape is shared.
    void Detach();

    HRGN GetHandle() const;

private:
    CtvRegion Combine(const CtvRegion& other, int mode) const;
    void Release();

    CtvRegionData* m_data;
};
