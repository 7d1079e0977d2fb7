// Grids, discs, spheres and surfaces of revolution of the mesh creator.
#include "CtvTopoMeshCreator.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvTopoMesh.h"
#include "CtvTopoMeshEditor.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/MeshBuilding.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/CtvQuaternion.h"

namespace {

// Builds its shapes by adding vertices, edges and faces straight to the creator's mesh, after
// argument checks that return false before anything is made. The disc and the sphere grow outward
// from a centre or pole: a fan of triangles gives the first ring, and each further ring is
// chained, then bridged to the one before. Their ring chains hold edges made from the later point
// to the earlier, with the closing edge last, and the sphere's south cap reads its points from
// that order. A revolution instead joins turned copies of a profile by polygons and lets the mesh
// editor cut them up.
CtvCollection<CtvVertex*> Ring(std::initializer_list<CtvVertex*> corners)
{
    CtvCollection<CtvVertex*> ring;
    for (CtvVertex* v : corners)
        ring.Append(v);
    return ring;
}

// The angle of point k of a ring of segments steps over sweep: the rings turn the negative way.
double LongitudeAngle(int k, float sweep, int segments)
{
    // With 4 segments over a full turn, point 1 lies at about -90 degrees. In an open ring k
    // reaches segments, which gives the far end of the sweep.
    return -(k * static_cast<double>(sweep)) / segments;
}

// The first ring around a centre (or pole): its points, each with its spoke to the centre, and a
// triangle between consecutive spokes running wk-1, centre, wk; each triangle becomes the mesh's
// starting point in turn. Returns the ring's chain.
template <class Point>
CtvCollection<CtvEdge*> MakeRingAroundCentre(CtvTopoMesh& mesh, CtvVertex* centre, int points, bool closed, Point point)
{
    CtvCollection<CtvEdge*> chain;
    std::vector<CtvVertex*> ring;
    std::vector<CtvEdge*> spokes;
    auto addTriangle = [&](CtvEdge* ringEdge, CtvEdge* previousSpoke, CtvEdge* spoke) {
        chain.Append(ringEdge);
        CtvFace* f = new CtvFace(ringEdge, previousSpoke, spoke);
        mesh.AddFace(f);
        mesh.startHalfEdge = f->halfEdge;
    };
    for (int k = 0; k < points; ++k) {
        ring.push_back(point(k));
        spokes.push_back(AddEdgeBetween(mesh, ring[k], centre));
        // The first point has no earlier spoke, so it makes no triangle: four points give three
        // triangles here, and a closed ring gets its fourth below.
        if (k >= 1)
            addTriangle(AddEdgeBetween(mesh, ring[k], ring[k - 1]), spokes[k - 1], spokes[k]);
    }
    // The first point stands as the later one here, so the closing edge has the same direction as
    // the rest of the chain.
    if (closed)
        addTriangle(AddEdgeBetween(mesh, ring.front(), ring.back()), spokes.back(), spokes.front());
    return chain;
}

}  // namespace

bool CtvTopoMeshCreator::MakeGrid(float spacing, int n, int plane)
{
    // INT_MIN is refused because its absolute value does not fit in an int.
    if (!mesh || plane < 0 || plane > 2 || n == INT_MIN || n == 0)
        return false;
    n = std::abs(n);
    const double s = spacing;
    // Halved as a double so that odd counts stay centred: n = 3 gives h = 1.5 and coordinates of
    // -1.5, -0.5, 0.5 and 1.5 spacings.
    const double h = n / 2.0;
    const int stride = n + 1;
    // The vertices enter the mesh with their first edge.
    std::vector<CtvVertex*> grid;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double u = s * (i - h);
            const double v = s * (j - h);
            grid.push_back(plane == 0 ? new CtvVertex(0, u, v) : plane == 1 ? new CtvVertex(u, 0, v) : new CtvVertex(u, v, 0));
        }
    }
    auto at = [&](int i, int j) { return grid[static_cast<size_t>(i * stride + j)]; };
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // Each point is joined to its predecessors before the face is made. The cell's other
            // two edges come from earlier passes, so all four exist by then.
            if (i > 0)
                MakeEdge(at(i - 1, j), at(i, j));
            if (j > 0)
                MakeEdge(at(i, j - 1), at(i, j));
            if (i > 0 && j > 0) {
                // In plane 1 the axes u and v are x and z, whose cross product points to -y, while
                // the other planes give +x and +z. Reversing the ring here makes it run
                // counter-clockwise seen from the positive side in all three planes.
                if (plane == 1)
                    MakeFace(Ring({at(i - 1, j), at(i, j), at(i, j - 1), at(i - 1, j - 1)}));
                else
                    MakeFace(Ring({at(i - 1, j - 1), at(i, j - 1), at(i, j), at(i - 1, j)}));
            }
        }
    }
    return true;
}

bool CtvTopoMeshCreator::MakeRectGrid(float size, int columns, int rows)
{
    if (!mesh || columns < 1 || rows < 1)
        return false;
    const double w = size;
    const int stride = columns + 1;
    std::vector<CtvVertex*> grid;
    for (int k = 0; k <= rows; ++k)
        for (int i = 0; i <= columns; ++i)
            grid.push_back(MakeVertex(i * w / columns - w / 2, w / 2 - k * w / rows, 0));
    auto at = [&](int i, int k) { return grid[static_cast<size_t>(k * stride + i)]; };
    // Neighbouring cells share a side, so the edge is looked up first; the second cell then gets
    // the edge the first one made.
    auto edge = [&](CtvVertex* a, CtvVertex* b) {
        CtvEdge* e = FindEdge(a, b);
        return e ? e : AddEdgeBetween(*mesh, a, b);
    };
    for (int k = 0; k < rows; ++k) {
        for (int i = 0; i < columns; ++i) {
            CtvCollection<CtvEdge*> loop;
            loop.Append(edge(at(i, k), at(i + 1, k)));
            if (k == 0 && i == 0)
                mesh->startHalfEdge = loop.ElementAt(0)->halfEdge;
            // The loop goes top, left, bottom, right, which is counter-clockwise seen from +z.
            // What counts is that consecutive edges share a corner, not the direction in which
            // each was made.
            loop.Append(edge(at(i, k), at(i, k + 1)));
            loop.Append(edge(at(i, k + 1), at(i + 1, k + 1)));
            loop.Append(edge(at(i + 1, k + 1), at(i + 1, k)));
            MakeFaceFromEdges(loop);
        }
    }
    return true;
}

bool CtvTopoMeshCreator::MakeDisc(float radius, float sweep, int segments, int rings)
{
    // A closed ring needs three points to bound faces.
    const bool closed = IsFullTurn(sweep);
    if (!mesh || rings < 1 || segments < (closed ? 3 : 1))
        return false;
    // An open sweep needs a point at both ends, so 4 segments take 5 points; a closed one comes
    // back to its first point and takes 4.
    const int points = closed ? segments : segments + 1;
    auto ringPoint = [&](int j, int k) {
        const double r = static_cast<float>(j * static_cast<double>(radius) / rings);
        const double angle = LongitudeAngle(k, sweep, segments);
        return MakeVertex(r * std::cos(angle), r * std::sin(angle), 0);
    };

    CtvVertex* centre = MakeVertex(0, 0, 0);
    CtvCollection<CtvEdge*> inner =
        MakeRingAroundCentre(*mesh, centre, points, closed, [&](int k) { return ringPoint(1, k); });
    for (int j = 2; j <= rings; ++j) {
        std::vector<CtvVertex*> ring;
        for (int k = 0; k < points; ++k)
            ring.push_back(ringPoint(j, k));
        CtvCollection<CtvEdge*> outer;
        MakeRingChain(*mesh, ring, closed, outer);
        if (closed)
            BridgeClosedLoops(inner, outer);
        else
            BridgeOpenChains(inner, outer);
        // The ring just made is the inner side of the next band. With rings = 1 the loop is not
        // entered and the disc is only the fan.
        inner = outer;
    }
    return true;
}

bool CtvTopoMeshCreator::MakeSphere(float radius, float sweep, int segments, int rings)
{
    const bool closed = IsFullTurn(sweep);
    // Two rings is the least, as that leaves one ring of points, the equator, between the poles.
    if (!mesh || rings < 2 || segments < (closed ? 3 : 1))
        return false;
    const int points = closed ? segments : segments + 1;
    const double r = radius;
    auto ringPoint = [&](int j, int k) {
        const double polar = j * static_cast<double>(kSinglePi) / rings;
        const double ringRadius = static_cast<float>(r * std::sin(polar));
        const double height = static_cast<float>(r * std::cos(polar));
        const double angle = LongitudeAngle(k, sweep, segments);
        return MakeVertex(ringRadius * std::cos(angle), ringRadius * std::sin(angle), height);
    };

    CtvVertex* north = MakeVertex(0, 0, r);
    CtvCollection<CtvEdge*> above =
        MakeRingAroundCentre(*mesh, north, points, closed, [&](int k) { return ringPoint(1, k); });
    // Stops short of rings, where the polar angle would reach the south pole. With rings = 4 the
    // rings lie at 45, 90 and 135 degrees.
    for (int j = 2; j < rings; ++j) {
        std::vector<CtvVertex*> ring;
        for (int k = 0; k < points; ++k)
            ring.push_back(ringPoint(j, k));
        CtvCollection<CtvEdge*> below;
        MakeRingChain(*mesh, ring, closed, below);
        if (closed)
            BridgeClosedLoops(above, below);
        else
            BridgeOpenChains(above, below);
        above = below;
    }

    // The south cap: a spoke from the pole to the later point of each ring edge, triangles
    // running vk-1, vk, pole.
    CtvVertex* south = MakeVertex(0, 0, -r);
    CtvVertex *later, *earlier;
    above.ElementAt(0)->GetVertices(later, earlier);
    // The earlier end of the chain's first edge is the ring's point 0, the one point that is not
    // the later end of any edge in an open chain.
    CtvEdge* const firstSpoke = AddEdgeBetween(*mesh, south, earlier);
    CtvEdge* previous = firstSpoke;
    for (int k = 0; k < above.GetCount(); ++k) {
        CtvEdge* ringEdge = above.ElementAt(k);
        ringEdge->GetVertices(later, earlier);
        // In a closed ring the last edge leads back to point 0, whose spoke already exists;
        // reusing it closes the cap without a second edge.
        CtvEdge* spoke = closed && k == above.GetCount() - 1 ? firstSpoke : AddEdgeBetween(*mesh, south, later);
        mesh->AddFace(new CtvFace(previous, ringEdge, spoke));
        previous = spoke;
    }
    return true;
}

bool CtvTopoMeshCreator::MakeRevolution(const CtvCollection<CtvVect3<double>>& profile, const CtvVect3<double>& axis,
    const CtvVect3<double>& centre, int steps, double angle)
{
    const int count = profile.GetCount();
    const double axisSquared = axis.Dot(axis);
    // The negated comparison also refuses a NaN axis, and the finite test one whose squared length
    // overflows.
    if (!mesh || count < 2 || steps < 2 || !(axisSquared > 0) || !std::isfinite(axisSquared))
        return false;
    // An angle of zero stands for a full turn.
    if (angle == 0)
        angle = 2 * kPi;

    // Each step: the profile turned by -i·angle/steps, its points chained from first to last.
    std::vector<std::vector<CtvVertex*>> points(static_cast<size_t>(steps));
    std::vector<CtvCollection<CtvEdge*>> chains(static_cast<size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        CtvQuaternion turn;
        turn.SetFromAxisAngle(axis, -i * angle / steps);
        const CtvMatrix33 rotation = turn.ToMatrix();
        for (int j = 0; j < count; ++j) {
            // The axis passes through centre, so the point is taken relative to it, turned and
            // moved back.
            const CtvVect3<double> p = rotation * (profile.ElementAt(j) - centre) + centre;
            points[i].push_back(MakeVertex(p.x, p.y, p.z));
            if (j > 0)
                chains[i].Append(AddEdgeBetween(*mesh, points[i][j], points[i][j - 1]));
        }
    }

    // Each step joined to the next (the last to the first) by one polygon along both profiles,
    // which is then cut into quads between the copies of each profile point.
    CtvTopoMeshEditor editor(mesh);
    for (int i = 0; i < steps; ++i) {
        const int next = (i + 1) % steps;
        CtvCollection<CtvEdge*> loop = chains[i];
        loop.Append(AddEdgeBetween(*mesh, points[i].back(), points[next].back()));
        // The loop went up this step's profile to its last point, so it must come down the next
        // one in reverse. A profile of 3 points gives 2 + 1 + 2 + 1 = 6 edges.
        for (int k = chains[next].GetCount() - 1; k >= 0; --k)
            loop.Append(chains[next].ElementAt(k));
        loop.Append(AddEdgeBetween(*mesh, points[next].front(), points[i].front()));
        MakeFaceFromEdges(loop);
        // The last pair is already joined by the polygon's own edge, so ConnectVertices answers
        // kAlreadyJoined and changes nothing. A profile of 4 points is thus cut at j = 1 and 2
        // into three quads, and one of 2 points stays a single quad.
        for (int j = 1; j < count; ++j)
            editor.ConnectVertices(points[i][j], points[next][j]);
    }
    return true;
}
