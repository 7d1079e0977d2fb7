/*
 * Turns ordered lists of edges into the vertices they pass through and tests whether a closed list
 * can carry a new face. Both readers refuse edges without half-edge or twin, take the vertex
 * common to each neighbouring pair, then check every edge against the points found. The face test
 * builds on the closed reader.
 */
#include "detail/EdgeLoop.h"

#include <unordered_set>

#include "CtvEdge.h"
#include "CtvHalfEdge.h"
#include "MeshAdjacency.h"

namespace {

bool IsUsable(const CtvEdge* e)
{
    return e && e->halfEdge && e->halfEdge->twin;
}

// The edge joins a and b, two different vertices.
bool Joins(const CtvEdge* e, const CtvVertex* a, const CtvVertex* b)
{
    CtvVertex *v1, *v2;
    e->GetVertices(v1, v2);
    return a && b && a != b && ((v1 == a && v2 == b) || (v1 == b && v2 == a));
}

}  // namespace

// On success points holds n + 1 vertices, edge k joining points[k] and points[k + 1]. It may also
// hold vertices after a failure, so the result must be tested first.
bool GetChainPoints(const CtvCollection<CtvEdge*>& chain, std::vector<CtvVertex*>& points)
{
    const int n = chain.GetCount();
    points.clear();
    if (n < 1)
        return false;
    for (int k = 0; k < n; ++k)
        if (!IsUsable(chain.ElementAt(k)))
            return false;
    if (n == 1) {
        CtvVertex *v1, *v2;
        chain.ElementAt(0)->GetVertices(v1, v2);
        points = {v2, v1};
        return v1 != v2;
    }
    std::vector<CtvVertex*> joints;
    for (int k = 0; k + 1 < n; ++k) {
        CtvVertex* joint = GetCommonVertex(chain.ElementAt(k), chain.ElementAt(k + 1));
        if (!joint)
            return false;
        joints.push_back(joint);
    }
    points.push_back(chain.ElementAt(0)->GetOtherVertex(joints.front()));
    points.insert(points.end(), joints.begin(), joints.end());
    points.push_back(chain.ElementAt(n - 1)->GetOtherVertex(joints.back()));
    // Three edges that all meet at A give the joints A, A; the middle edge cannot join A to
    // itself, so such a star is refused.
    for (int k = 0; k < n; ++k)
        if (!Joins(chain.ElementAt(k), points[k], points[k + 1]))
            return false;
    return true;
}

bool GetLoopPoints(const CtvCollection<CtvEdge*>& loop, std::vector<CtvVertex*>& points)
{
    const int n = loop.GetCount();
    points.clear();
    if (n < 2)
        return false;
    for (int k = 0; k < n; ++k)
        if (!IsUsable(loop.ElementAt(k)))
            return false;
    // points[k] is where edge k meets its successor: with four edges, edge 0 runs from points[3]
    // to points[0].
    for (int k = 0; k < n; ++k) {
        CtvVertex* joint = GetCommonVertex(loop.ElementAt(k), loop.ElementAt((k + 1) % n));
        if (!joint)
            return false;
        points.push_back(joint);
    }
    for (int k = 0; k < n; ++k)
        if (!Joins(loop.ElementAt(k), points[(k + n - 1) % n], points[k]))
            return false;
    return true;
}

bool AreDistinct(const std::vector<CtvVertex*>& points)
{
    std::unordered_set<const CtvVertex*> seen;
    for (const CtvVertex* v : points)
        if (!v || !seen.insert(v).second)
            return false;
    return true;
}

bool CanBuildFaceOn(const CtvCollection<CtvEdge*>& loop)
{
    std::vector<CtvVertex*> points;
    if (loop.GetCount() < 3 || !GetLoopPoints(loop, points) || !AreDistinct(points))
        return false;
    // The new face would take the half-edge of edge k that ends at points[k], so that side must be
    // free. GetLoopPoints has already checked the twin and the ends, hence no null test here.
    for (int k = 0; k < loop.GetCount(); ++k)
        if (GetHalfEdgeTo(loop.ElementAt(k), points[k])->face)
            return false;
    return true;
}
