// One texture coordinate (u, v, w), shared by every face corner that uses it. The mesh owns it;
// half-edges only point to it.
#pragma once

#include "numeric/CtvVect3.h"

class CtvUV {
public:
    CtvVect3<double> coords;
    int mark = -1;

    CtvUV() = default;
    explicit CtvUV(const CtvVect3<double>& c) : coords(c) {}

    void Set(const CtvVect3<double>& c) { coords = c; }
    void Set(double u, double v, double w) { coords = CtvVect3<double>(u, v, w); }
    CtvVect3<double> Get() const { return coords; }
    void SetMark(int m) { mark = m; }
    int GetMark() const { return mark; }
};
