// An axis-aligned box kept as its centre and its full size along each axis. A box whose three
// sizes are all exactly 0 is empty when boxes are merged.
#pragma once

#include "numeric/CtvVect3.h"

class CsgMatrix44;

class CsgBox {
public:
    CtvVect3<double> centre;
    CtvVect3<double> size;

    CsgBox() = default;
    CsgBox(const CtvVect3<double>& c, const CtvVect3<double>& s) : centre(c), size(s) {}

    void Clear();
    void Set(const CtvVect3<double>& c, const CtvVect3<double>& s);
    bool IsEmpty() const { return size.x == 0.0 && size.y == 0.0 && size.z == 0.0; }
    CtvVect3<double> GetMin() const;
    CtvVect3<double> GetMax() const;

    void Merge(const CsgBox& other);
    // Grows the box to hold the point; a cleared box grows from the origin.
    void Extend(const CtvVect3<double>& p);
    CsgBox Union(const CsgBox& other) const;
    void ScaleSize(double f);
    // The box around the eight corners carried through m as points.
    CsgBox Transformed(const CsgMatrix44& m) const;

    bool operator==(const CsgBox& o) const
    {
        return centre.x == o.centre.x && centre.y == o.centre.y && centre.z == o.centre.z && size.x == o.size.x &&
               size.y == o.size.y && size.z == o.size.z;
    }
};
