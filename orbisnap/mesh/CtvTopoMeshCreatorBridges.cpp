// Fans, bridges and paths of the mesh creator.
#include "CtvTopoMeshCreator.h"

#include <unordered_set>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/EdgeLoop.h"
#include "detail/MeshBuilding.h"
#include "detail/MeshVectorMath.h"

namespace {

// Takes the first list by value, so the caller's own points stay as they were. The joined list
// lets one AreDistinct call also find a vertex shared between the two lists.
std::vector<CtvVertex*> Joined(std::vector<CtvVertex*> a, const std::vector<CtvVertex*>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A face running along edge k of a chain from point k - 1 to point k takes the side ending at
// point k (forward), one running back takes the side ending at point k - 1.
bool AreSidesFree(const CtvCollection<CtvEdge*>& loop, const std::vector<CtvVertex*>& points, bool forward)
{
    const int n = loop.GetCount();
    for (int k = 0; k < n; ++k) {
        // Edge 0 of a closed loop joins the last point to point 0. With n = 4 and k = 0 the
        // backward case gives (0 + 3) % 4 = 3; without adding n the index would be -1.
        const CtvVertex* end = forward ? points[k] : points[(k + n - 1) % n];
        if (GetHalfEdgeTo(loop.ElementAt(k), end)->face)
            return false;
    }
    return true;
}

double EdgeLength(const CtvEdge* e)
{
    CtvVertex *v1, *v2;
    e->GetVertices(v1, v2);
    return Length(v1->position - v2->position);
}

double PathLength(const CtvCollection<CtvEdge*>& path)
{
    double length = 0;
    for (int i = 0; i < path.GetCount(); ++i)
        length += EdgeLength(path.ElementAt(i));
    return length;
}

// The order given is the ring order of the face to be built, so callers list the edges as the face
// runs round them.
CtvCollection<CtvEdge*> Loop(std::initializer_list<CtvEdge*> edges)
{
    CtvCollection<CtvEdge*> loop;
    for (CtvEdge* e : edges)
        loop.Append(e);
    return loop;
}

}  // namespace

bool CtvTopoMeshCreator::MakeClosedFan(CtvVertex* c, const CtvCollection<CtvEdge*>& loop)
{
    const int n = loop.GetCount();
    std::vector<CtvVertex*> p;
    // GetLoopPoints has to come before the last two tests, which read the points it fills in. The
    // free sides are tested here because the face constructor below is called directly, without
    // the checks of MakeFaceFromEdges.
    if (!mesh || !c || n < 3 || !GetLoopPoints(loop, p) || !AreDistinct(Joined(p, {c})) || !AreSidesFree(loop, p, true))
        return false;

    // Triangle 0 lies on the edge from p[n-1] to p[0], so it needs the spoke to p[n-1] before the
    // walk gets there. The same edge is used again at k = n - 1, which closes the fan.
    CtvEdge* const lastSpoke = new CtvEdge(c, p[n - 1]);
    CtvEdge* previous = lastSpoke;
    for (int k = 0; k < n; ++k) {
        CtvEdge* spoke = k == n - 1 ? lastSpoke : new CtvEdge(c, p[k]);
        mesh->AddEdge(spoke);
        mesh->AddFace(new CtvFace(previous, loop.ElementAt(k), spoke));
        previous = spoke;
    }
    return true;
}

bool CtvTopoMeshCreator::MakeOpenFan(CtvVertex* c, const CtvCollection<CtvEdge*>& chain)
{
    const int n = chain.GetCount();
    std::vector<CtvVertex*> p;
    if (!mesh || !c || n < 3 || !GetChainPoints(chain, p) || !AreDistinct(Joined(p, {c})))
        return false;

    // An open chain of n edges has n + 1 points and so gets n + 1 spokes; chain edge k - 1 joins
    // p[k-1] to p[k].
    CtvEdge* previous = AddEdgeBetween(*mesh, c, p[0]);
    for (int k = 1; k <= n; ++k) {
        CtvEdge* spoke = AddEdgeBetween(*mesh, c, p[k]);
        // Sides are not tested beforehand in the open form. A refused triangle is skipped, its
        // spokes stay, and the result is still true.
        MakeTriangleFromEdges(previous, chain.ElementAt(k - 1), spoke);
        previous = spoke;
    }
    return true;
}

bool CtvTopoMeshCreator::BridgeClosedLoops(const CtvCollection<CtvEdge*>& a, const CtvCollection<CtvEdge*>& b)
{
    const int n = a.GetCount();
    std::vector<CtvVertex*> pa, pb;
    // Each quad runs forward along A and back along B, hence the opposite directions asked of
    // AreSidesFree. Testing both loops' points together refuses loops that touch.
    if (!mesh || n < 3 || b.GetCount() != n || !GetLoopPoints(a, pa) || !GetLoopPoints(b, pb)
        || !AreDistinct(Joined(pa, pb)) || !AreSidesFree(a, pa, true) || !AreSidesFree(b, pb, false))
        return false;

    // Quad 0 starts at the connector between the last points, so that one is made ahead and taken
    // up again in the last round.
    CtvEdge* const lastConnector = new CtvEdge(pb[n - 1], pa[n - 1]);
    CtvEdge* previous = lastConnector;
    for (int k = 0; k < n; ++k) {
        CtvEdge* connector = k == n - 1 ? lastConnector : new CtvEdge(pb[k], pa[k]);
        mesh->AddEdge(connector);
        AddFaceOn(*mesh, Loop({previous, a.ElementAt(k), connector, b.ElementAt(k)}));
        previous = connector;
    }
    return true;
}

bool CtvTopoMeshCreator::BridgeOpenChains(const CtvCollection<CtvEdge*>& a, const CtvCollection<CtvEdge*>& b)
{
    const int n = a.GetCount();
    std::vector<CtvVertex*> pa, pb;
    if (!mesh || n < 3 || b.GetCount() != n || !GetChainPoints(a, pa) || !GetChainPoints(b, pb)
        || !AreDistinct(Joined(pa, pb)))
        return false;

    CtvEdge* previous = AddEdgeBetween(*mesh, pb[0], pa[0]);
    for (int k = 1; k <= n; ++k) {
        CtvEdge* connector = AddEdgeBetween(*mesh, pb[k], pa[k]);
        // MakeFaceFromEdges does its own checking, so a taken side costs only this quad and the
        // walk goes on from the next connector.
        MakeFaceFromEdges(Loop({previous, a.ElementAt(k - 1), connector, b.ElementAt(k - 1)}));
        previous = connector;
    }
    return true;
}

bool CtvTopoMeshCreator::BridgeVertexRows(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b)
{
    const int n = a.GetCount();
    if (!mesh || n < 3 || b.GetCount() != n)
        return false;
    std::vector<CtvVertex*> rows;
    for (int k = 0; k < n; ++k) {
        rows.push_back(a.ElementAt(k));
        rows.push_back(b.ElementAt(k));
    }
    if (!AreDistinct(rows))
        return false;
    // The rows are listed here, so a vertex already in the mesh would be listed twice.
    const std::unordered_set<CtvVertex*> rowSet(rows.begin(), rows.end());
    // A vertex with half-edges is already in use. One without may still be listed, since
    // MakeVertex lists it at once, so the mesh's own list is searched as well.
    for (CtvVertex* v : rows)
        if (v->halfEdges.GetCount() > 0)
            return false;
    for (int i = 0; i < mesh->vertices.GetCount(); ++i)
        if (rowSet.count(mesh->vertices.ElementAt(i)))
            return false;

    // All refusals lie above this point. BridgePaths relies on that: after false, no row vertex is
    // held by the mesh and it can delete them.
    CtvVertex* a0 = a.ElementAt(0);
    CtvVertex* b0 = b.ElementAt(0);
    mesh->AddVertex(a0);
    mesh->AddVertex(b0);
    CtvEdge* previous = AddEdgeBetween(*mesh, b0, a0);
    for (int k = 1; k < n; ++k) {
        CtvVertex* ak = a.ElementAt(k);
        CtvVertex* bk = b.ElementAt(k);
        mesh->AddVertex(ak);
        mesh->AddVertex(bk);
        CtvEdge* rowA = AddEdgeBetween(*mesh, a.ElementAt(k - 1), ak);
        // Made from bk back to bk-1, the way the quad runs: ak-1, ak, bk, bk-1.
        CtvEdge* rowB = AddEdgeBetween(*mesh, bk, b.ElementAt(k - 1));
        CtvEdge* connector = AddEdgeBetween(*mesh, ak, bk);
        AddFaceOn(*mesh, Loop({previous, rowA, connector, rowB}));
        previous = connector;
    }
    return true;
}

CtvVertex* CtvTopoMeshCreator::MakePointOnPath(const CtvCollection<CtvEdge*>& path, double length, double t, double& remaining)
{
    remaining = 0;
    const int n = path.GetCount();
    // Written as a negated range so that a NaN t is refused too.
    if (!(t >= 0 && t <= 1) || n == 0)
        return nullptr;
    for (int i = 0; i < n; ++i) {
        const CtvEdge* e = path.ElementAt(i);
        if (!e || !e->halfEdge || !e->halfEdge->twin)
            return nullptr;
    }

    // The first edge of positive length whose running sum passes the target; else the last edge
    // of positive length. An edge of no length is never chosen.
    const double target = t * length;
    // The test against the target is strict, so a target exactly on a joint goes to the following
    // edge. Lengths 2, 3, 5 with t = 0.5 give target 5: the sums 2 and 5 do not pass it, and the
    // third edge is chosen at its near end.
    double sum = 0;
    int chosen = -1;
    double chosenSum = 0;
    for (int i = 0; i < n; ++i) {
        const double edgeLength = EdgeLength(path.ElementAt(i));
        sum += edgeLength;
        if (edgeLength > 0) {
            chosen = i;
            chosenSum = sum;
            if (sum > target)
                break;
        }
    }
    // Still -1 when no edge has a positive length.
    if (chosen < 0)
        return nullptr;

    // The far end is the one the path goes on from.
    const CtvEdge* e = path.ElementAt(chosen);
    CtvVertex* far = nullptr;
    // A single edge has no neighbour to show its direction, so the first vertex from GetVertices
    // counts as the far end.
    if (n == 1) {
        CtvVertex* second;
        e->GetVertices(far, second);
    } else if (chosen < n - 1) {
        // The vertex shared with the next edge is where the path leaves this one. The last edge
        // has no next, so its far end is the one not shared with the edge before.
        far = GetCommonVertex(e, path.ElementAt(chosen + 1));
    } else if (CtvVertex* shared = GetCommonVertex(e, path.ElementAt(chosen - 1))) {
        far = e->GetOtherVertex(shared);
    }
    if (!far)
        return nullptr;
    const CtvVertex* near = e->GetOtherVertex(far);

    const double edgeLength = EdgeLength(e);
    // Measured back from the far end. Lengths 2, 4, 4 with t = 0.5 choose the second edge with
    // chosenSum 6, giving (6 - 5) / 4 = 0.25, a quarter of the edge before its far end. The
    // divisor is above zero because only such edges are chosen.
    remaining = (chosenSum - target) / edgeLength;
    const CtvVect3<double> point = far->position + (near->position - far->position) * remaining;
    return new CtvVertex(point.x, point.y, point.z);
}

bool CtvTopoMeshCreator::BridgePaths(const CtvCollection<CtvEdge*>& a, const CtvCollection<CtvEdge*>& b, int steps)
{
    // Fewer than two steps give rows too short to bridge; a negative count would never end the
    // walk along the paths.
    std::vector<CtvVertex*> pa, pb;
    if (!mesh || steps < 2 || a.GetCount() < 3 || b.GetCount() < 3 || !GetChainPoints(a, pa) || !GetChainPoints(b, pb))
        return false;
    const double lengthA = PathLength(a);
    const double lengthB = PathLength(b);
    if (!(lengthA > 0) || !(lengthB > 0))
        return false;

    // Both paths are sampled at the same fractions of their own length, so their edge counts may
    // differ and the rows still pair up point by point.
    CtvCollection<CtvVertex*> rowA, rowB;
    double remaining;
    const double step = 1.0 / steps;
    for (double t = 0; t <= 1; t += step) {
        rowA.Append(MakePointOnPath(a, lengthA, t, remaining));
        rowB.Append(MakePointOnPath(b, lengthB, t, remaining));
    }
    if (BridgeVertexRows(rowA, rowB))
        return true;
    // The sampled vertices were never listed in the mesh, so they still belong to this method.
    // Deleting a null entry does nothing.
    for (int k = 0; k < rowA.GetCount(); ++k) {
        delete rowA.ElementAt(k);
        delete rowB.ElementAt(k);
    }
    return false;
}
