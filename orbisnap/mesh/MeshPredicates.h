// Where mesh geometry meets: segment crossings, the cut of an edge by a segment, points inside a
// face. Degenerate input (parallel or zero-length segments, coincident vertices, values beyond
// the range of doubles) answers false, never NaN.
#pragma once

#include "numeric/CtvVect3.h"

class CtvFace;
class CtvVertex;

// True, with out the crossing point on p0-p1, when the segments p0-p1 and q0-q1 cross with both
// parameters strictly inside (0, 1). The parameter of p0-p1 is solved in the xy plane when the
// segments' cross product has a z component, else in xz, else in yz; the lines are not tested
// for meeting in space.
bool IntersectSegments(const CtvVect3<double>& p0, const CtvVect3<double>& p1, const CtvVect3<double>& q0,
    const CtvVect3<double>& q1, CtvVect3<double>& out);
// The same with both parameters in [0, 1]: segments meeting at an end point cross.
bool IntersectSegmentsClosed(const CtvVect3<double>& p0, const CtvVect3<double>& p1, const CtvVect3<double>& q0,
    const CtvVect3<double>& q1, CtvVect3<double>& out);
// True, with out on the edge a-b, when the segment c-d cuts the plane that holds the edge and the
// mean of the two vertex normals within the edge (both ends included).
bool IntersectEdgeWithSegment(const CtvVertex* a, const CtvVertex* b, const CtvVect3<double>& c,
    const CtvVect3<double>& d, CtvVect3<double>& out);
// True when p lies strictly inside f, tested in the coordinate plane most facing the face's
// normal; a point on an edge or at a corner is outside.
bool IsPointInFace(const CtvVect3<double>& p, const CtvFace* f);
