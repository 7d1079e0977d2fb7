// Boxes, cylinders, cones and tables of the mesh creator.
#include "CtvTopoMeshCreator.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/MeshBuilding.h"

namespace {

// A box divided into cells, with vertices only at the lattice points on its surface: xs rises
// with i, ys and zs fall with j and k.
struct Lattice {
    std::vector<double> xs, ys, zs;
    bool sharpRims = false;  // mark the edges on the box's twelve rims
};

// n + 1 coordinates from first to last in n equal steps, both ends exact.
std::vector<double> Steps(double first, double last, int n)
{
    std::vector<double> values;
    for (int i = 0; i < n; ++i)
        values.push_back(first + (last - first) * i / n);
    values.push_back(last);
    return values;
}

// Builds the lattice box and returns its first quad (null when none was made).
CtvFace* MakeLatticeBox(CtvTopoMeshCreator& creator, const Lattice& box)
{
    CtvTopoMesh& mesh = *creator.mesh;
    const int nx = static_cast<int>(box.xs.size()) - 1;
    const int ny = static_cast<int>(box.ys.size()) - 1;
    const int nz = static_cast<int>(box.zs.size()) - 1;
    using Index = std::tuple<int, int, int>;
    std::map<Index, CtvVertex*> points;
    auto make = [&](int i, int j, int k) {
        CtvVertex*& v = points[{i, j, k}];
        if (!v)
            v = creator.MakeVertex(box.xs[i], box.ys[j], box.zs[k]);
    };
    // The two z sides, then what the two y sides lack, then what the two x sides lack.
    for (int k : {0, nz})
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                make(i, j, k);
    for (int j : {0, ny})
        for (int k = 0; k <= nz; ++k)
            for (int i = 0; i <= nx; ++i)
                make(i, j, k);
    for (int i : {nx, 0})
        for (int j = 0; j <= ny; ++j)
            for (int k = 0; k <= nz; ++k)
                make(i, j, k);

    // An edge of a rim runs along one axis at extremes of the other two.
    auto onRim = [&](const Index& a, const Index& b) {
        const auto [ai, aj, ak] = a;
        const auto [bi, bj, bk] = b;
        const bool xEnd = ai == 0 || ai == nx;
        const bool yEnd = aj == 0 || aj == ny;
        const bool zEnd = ak == 0 || ak == nz;
        return ai != bi ? yEnd && zEnd : aj != bj ? xEnd && zEnd : xEnd && yEnd && ak != bk;
    };
    auto edge = [&](const Index& a, const Index& b) {
        CtvVertex* va = points.at(a);
        CtvVertex* vb = points.at(b);
        if (CtvEdge* e = FindEdge(va, vb))
            return e;
        CtvEdge* e = AddEdgeBetween(mesh, va, vb);
        e->sharp = box.sharpRims && onRim(a, b);
        return e;
    };
    CtvFace* first = nullptr;
    // The corners in the order the quad runs, counter-clockwise seen from outside.
    auto quad = [&](const Index& c0, const Index& c1, const Index& c2, const Index& c3) {
        CtvCollection<CtvEdge*> loop;
        loop.Append(edge(c0, c1));
        loop.Append(edge(c1, c2));
        loop.Append(edge(c2, c3));
        loop.Append(edge(c3, c0));
        CtvFace* f = creator.MakeFaceFromEdges(loop);
        if (!first)
            first = f;
    };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            quad({i, j + 1, 0}, {i + 1, j + 1, 0}, {i + 1, j, 0}, {i, j, 0});  // z high, facing +z
            quad({i, j, nz}, {i + 1, j, nz}, {i + 1, j + 1, nz}, {i, j + 1, nz});  // z low
        }
    }
    for (int i = 0; i < nx; ++i) {
        for (int k = 0; k < nz; ++k) {
            quad({i, ny, k + 1}, {i + 1, ny, k + 1}, {i + 1, ny, k}, {i, ny, k});  // y low
            quad({i, 0, k}, {i + 1, 0, k}, {i + 1, 0, k + 1}, {i, 0, k + 1});  // y high
        }
    }
    for (int j = 0; j < ny; ++j) {
        for (int k = 0; k < nz; ++k) {
            quad({nx, j + 1, k + 1}, {nx, j, k + 1}, {nx, j, k}, {nx, j + 1, k});  // x high
            quad({0, j + 1, k + 1}, {0, j + 1, k}, {0, j, k}, {0, j, k + 1});  // x low
        }
    }
    return first;
}

// The rim of a cap is a crease.
void MarkSharp(const CtvCollection<CtvEdge*>& chain)
{
    for (int k = 0; k < chain.GetCount(); ++k)
        chain.ElementAt(k)->sharp = true;
}

// A new vertex at the fraction of the way from the centre to v.
CtvVertex* Toward(CtvTopoMeshCreator& creator, const CtvVertex* centre, const CtvVertex* v, double fraction)
{
    const CtvVect3<double> p = centre->position + (v->position - centre->position) * fraction;
    return creator.MakeVertex(p.x, p.y, p.z);
}

// The cap over a ring chain (each edge made from its later point to its earlier one) whose faces
// run along the chain: capRings - 1 inner rings bridged in turn, then a fan to the centre.
void MakeCapAlongChain(CtvTopoMeshCreator& creator, CtvVertex* centre, CtvCollection<CtvEdge*> outer, int capRings, bool closed)
{
    for (int q = capRings - 1; q >= 1; --q) {
        const double fraction = static_cast<double>(q) / capRings;
        CtvVertex *later, *earlier;
        outer.ElementAt(0)->GetVertices(later, earlier);
        CtvVertex* const firstInner = Toward(creator, centre, earlier, fraction);
        CtvVertex* previousInner = firstInner;
        CtvCollection<CtvEdge*> inner;
        for (int k = 0; k < outer.GetCount(); ++k) {
            outer.ElementAt(k)->GetVertices(later, earlier);
            const bool wraps = closed && k == outer.GetCount() - 1;
            CtvVertex* innerPoint = wraps ? firstInner : Toward(creator, centre, later, fraction);
            inner.Append(AddEdgeBetween(*creator.mesh, innerPoint, previousInner));
            previousInner = innerPoint;
        }
        if (closed)
            creator.BridgeClosedLoops(outer, inner);
        else
            creator.BridgeOpenChains(outer, inner);
        outer = inner;
    }
    if (closed)
        creator.MakeClosedFan(centre, outer);
    else
        creator.MakeOpenFan(centre, outer);
}

// The cap over a ring chain whose faces run against it: the chain is walked in reverse, each of
// its edges (x, y) taken from x to y, with inner rings of quads and then a fan to the centre.
void MakeCapAgainstChain(CtvTopoMeshCreator& creator, CtvVertex* centre, const CtvCollection<CtvEdge*>& ring, int capRings, bool closed)
{
    CtvTopoMesh& mesh = *creator.mesh;
    CtvCollection<CtvEdge*> outer;
    for (int k = ring.GetCount() - 1; k >= 0; --k)
        outer.Append(ring.ElementAt(k));
    CtvVertex *x, *y;
    for (int q = capRings - 1; q >= 1; --q) {
        const double fraction = static_cast<double>(q) / capRings;
        outer.ElementAt(0)->GetVertices(x, y);
        CtvVertex* const firstInner = Toward(creator, centre, x, fraction);
        CtvEdge* const firstConnector = AddEdgeBetween(mesh, x, firstInner);
        CtvVertex* previousInner = firstInner;
        CtvEdge* previousConnector = firstConnector;
        CtvCollection<CtvEdge*> inner;
        for (int k = 0; k < outer.GetCount(); ++k) {
            CtvEdge* outerEdge = outer.ElementAt(k);
            outerEdge->GetVertices(x, y);
            CtvVertex* innerPoint;
            CtvEdge* connector;
            if (closed && k == outer.GetCount() - 1) {
                innerPoint = firstInner;
                connector = firstConnector;
            } else {
                innerPoint = Toward(creator, centre, y, fraction);
                connector = AddEdgeBetween(mesh, y, innerPoint);
            }
            CtvEdge* innerEdge = AddEdgeBetween(mesh, previousInner, innerPoint);
            inner.Append(innerEdge);
            CtvCollection<CtvEdge*> loop;
            for (CtvEdge* e : {innerEdge, previousConnector, outerEdge, connector})
                loop.Append(e);
            creator.MakeFaceFromEdges(loop);
            previousInner = innerPoint;
            previousConnector = connector;
        }
        outer = inner;
    }
    outer.ElementAt(0)->GetVertices(x, y);
    CtvEdge* const firstSpoke = AddEdgeBetween(mesh, centre, x);
    CtvEdge* previousSpoke = firstSpoke;
    for (int k = 0; k < outer.GetCount(); ++k) {
        CtvEdge* outerEdge = outer.ElementAt(k);
        outerEdge->GetVertices(x, y);
        CtvEdge* spoke = closed && k == outer.GetCount() - 1 ? firstSpoke : AddEdgeBetween(mesh, centre, y);
        creator.MakeTriangleFromEdges(previousSpoke, outerEdge, spoke);
        previousSpoke = spoke;
    }
}

}  // namespace

bool CtvTopoMeshCreator::MakeBox(float sizeX, float sizeZ, float sizeY)
{
    if (!mesh)
        return false;
    const double x = sizeX / 2.0;
    const double y = sizeY / 2.0;
    const double z = sizeZ / 2.0;
    const double corners[8][3] = {{-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}, {-x, -y, z}, {-x, y, z},
        {x, y, z}, {x, -y, z}};
    CtvVertex* v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = MakeVertex(corners[i][0], corners[i][1], corners[i][2]);
    const int edgeEnds[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5},
        {2, 6}, {3, 7}};
    CtvEdge* first = nullptr;
    for (const auto& ends : edgeEnds) {
        CtvEdge* e = AddEdgeBetween(*mesh, v[ends[0]], v[ends[1]]);
        e->sharp = true;
        if (!first)
            first = e;
    }
    // Sides -z, -y, +z, +y, +x, -x, each listed in the order it runs.
    const int sides[6][4] = {{0, 1, 2, 3}, {0, 3, 7, 4}, {4, 7, 6, 5}, {1, 5, 6, 2}, {2, 6, 7, 3}, {0, 4, 5, 1}};
    for (const auto& side : sides) {
        CtvCollection<CtvEdge*> loop;
        for (int k = 0; k < 4; ++k)
            loop.Append(FindEdge(v[side[k]], v[side[(k + 1) % 4]]));
        AddFaceOn(*mesh, loop);
    }
    mesh->startHalfEdge = first->halfEdge;
    return true;
}

bool CtvTopoMeshCreator::MakeSubdividedBox(float size, int divisionsX, int divisionsY, int divisionsZ)
{
    if (!mesh || divisionsX < 1 || divisionsY < 1 || divisionsZ < 1)
        return false;
    const double s = size;
    const double stepX = size / static_cast<float>(divisionsX);  // a single-precision step
    Lattice box;
    for (int i = 0; i <= divisionsX; ++i)
        box.xs.push_back(i * stepX - s / 2);
    for (int j = 0; j <= divisionsY; ++j)
        box.ys.push_back(s / 2 - j * s / divisionsY);
    for (int k = 0; k <= divisionsZ; ++k)
        box.zs.push_back(s / 2 - k * s / divisionsZ);
    if (CtvFace* first = MakeLatticeBox(*this, box))
        mesh->startHalfEdge = first->halfEdge;
    return true;
}

bool CtvTopoMeshCreator::MakeCylinder(float radius, float height, float sweep, int segments, int rings, int capRings)
{
    const bool closed = IsFullTurn(sweep);
    if (!mesh || rings < 1 || capRings < 1 || segments < (closed ? 3 : 1))
        return false;
    const int points = closed ? segments : segments + 1;
    const double r = radius;
    const double h = height;

    std::vector<CtvCollection<CtvEdge*>> chains(static_cast<size_t>(rings) + 1);
    for (int k = 0; k <= rings; ++k) {
        const double y = static_cast<float>(h / 2 - h * k / rings);
        std::vector<CtvVertex*> ring;
        for (int j = 0; j < points; ++j) {
            const double angle = -(j * static_cast<double>(sweep)) / segments;
            ring.push_back(MakeVertex(r * std::cos(angle), y, r * std::sin(angle)));
        }
        MakeRingChain(*mesh, ring, closed, chains[k]);
    }

    MarkSharp(chains.front());
    MakeCapAlongChain(*this, MakeVertex(0, h / 2, 0), chains.front(), capRings, closed);
    for (int k = 1; k <= rings; ++k) {
        if (closed)
            BridgeClosedLoops(chains[k], chains[k - 1]);
        else
            BridgeOpenChains(chains[k], chains[k - 1]);
    }
    MarkSharp(chains.back());
    MakeCapAgainstChain(*this, MakeVertex(0, -h / 2, 0), chains.back(), capRings, closed);
    return true;
}

bool CtvTopoMeshCreator::MakeCone(float radius, float height, int segments, int rings, int capRings)
{
    if (!mesh || segments < 3 || rings < 1 || capRings < 1)
        return false;
    const double r = radius;
    const double h = height;
    CtvVertex* apex = MakeVertex(0, h / 2, 0);
    std::vector<CtvCollection<CtvEdge*>> chains(static_cast<size_t>(rings));
    for (int i = 1; i <= rings; ++i) {
        const double ringRadius = i * r / rings;
        const double y = static_cast<float>(h / 2 - h * i / rings);
        std::vector<CtvVertex*> ring;
        for (int j = 0; j < segments; ++j) {
            const double angle = -2 * j * kPi / segments;
            ring.push_back(MakeVertex(ringRadius * std::cos(angle), y, ringRadius * std::sin(angle)));
        }
        MakeRingChain(*mesh, ring, true, chains[i - 1]);
    }
    MakeClosedFan(apex, chains.front());
    for (size_t i = 1; i < chains.size(); ++i)
        BridgeClosedLoops(chains[i], chains[i - 1]);
    MarkSharp(chains.back());
    MakeCapAgainstChain(*this, MakeVertex(0, -h / 2, 0), chains.back(), capRings, true);
    return true;
}

bool CtvTopoMeshCreator::MakeTable(float width, float height, float depth, int divisionsX, int divisionsY, int divisionsZ)
{
    if (!mesh || divisionsX < 1 || divisionsY < 1 || divisionsZ < 1)
        return false;
    // The slab's half thickness, the legs' thickness and their lower end in single precision.
    const float halfSlab = 0.025f * width;
    const float leg = 0.1f * depth;
    const float legBottom = -halfSlab - (height - 0.05f * width);
    const double halfWidth = width / 2.0;

    Lattice slab;
    slab.sharpRims = true;
    slab.xs = Steps(-halfWidth, halfWidth, divisionsX);
    slab.ys = Steps(halfSlab, -halfSlab, 1);
    slab.zs = Steps(depth / 2.0, -depth / 2.0, divisionsZ);
    if (CtvFace* first = MakeLatticeBox(*this, slab))
        mesh->startHalfEdge = first->halfEdge;

    Lattice legs = slab;
    legs.ys = Steps(-halfSlab, legBottom, divisionsY);
    legs.xs = Steps(static_cast<float>(width / 2 - leg), halfWidth, 1);
    MakeLatticeBox(*this, legs);
    legs.xs = Steps(-halfWidth, static_cast<float>(-width / 2 + leg), 1);
    MakeLatticeBox(*this, legs);
    return true;
}
