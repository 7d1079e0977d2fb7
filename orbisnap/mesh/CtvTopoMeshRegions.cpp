// Face regions and the total area of the mesh container.
#include "CtvTopoMesh.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvVertex.h"
#include "FaceRing.h"
#include "detail/MeshBuilding.h"
#include "detail/MeshVectorMath.h"

namespace {

// Passes of erosion or dilation stop after this many even when they still change the region.
constexpr int kMaxRegionPasses = 100;

CtvVect3<double> UnitNormal(const CtvFace* f)
{
    return NormalizedOrZero(f->ComputeNormal());
}

// Depth first from the seed: a face already carrying mark is skipped, any other is marked and, when
// accepted, appended and its neighbours visited in order. The explicit stack visits the faces in
// the order a recursion would, without a call per face.
template <class Accept>
void FloodFill(CtvFace* seed, int mark, Accept accept, CtvCollection<CtvFace*>& region)
{
    std::vector<CtvFace*> stack{seed};
    CtvCollection<CtvFace*> neighbours;
    while (!stack.empty()) {
        CtvFace* f = stack.back();
        stack.pop_back();
        if (f->mark == mark)
            continue;
        f->mark = mark;
        if (!accept(f))
            continue;
        region.Append(f);
        neighbours.Clear();
        f->GetAdjacentFaces(neighbours);
        for (int i = neighbours.GetCount() - 1; i >= 0; --i)
            stack.push_back(neighbours.ElementAt(i));
    }
}

// The neighbours of a face (one per shared side), and how many of them carry a mark.
struct NeighbourCount {
    int all = 0;
    int marked = 0;
};

NeighbourCount CountNeighbours(const CtvFace* f, int mark)
{
    CtvCollection<CtvFace*> neighbours;
    f->GetAdjacentFaces(neighbours);
    NeighbourCount count;
    count.all = neighbours.GetCount();
    for (int i = 0; i < count.all; ++i)
        count.marked += neighbours.ElementAt(i)->mark == mark;
    return count;
}

// The cosine of an angle in degrees, as the sine of its complement: exact at 0 and 90 degrees, so
// that a cone of 180 degrees takes in faces at exactly a right angle.
double CosineOfDegrees(double degrees)
{
    return std::sin((90 - degrees) * kPi / 180);
}

}  // namespace

void CtvTopoMesh::FloodFillByNormal(CtvFace* seed, const CtvVect3<double>& normal, double tolerance, int mark,
    CtvCollection<CtvFace*>& region)
{
    FloodFill(seed, mark, [&](const CtvFace* f) { return UnitNormal(f).Dot(normal) > 1 - tolerance; }, region);
}

void CtvTopoMesh::FloodFillByRadius(CtvFace* seed, const CtvVect3<double>& centre, double radius, int mark,
    CtvCollection<CtvFace*>& region)
{
    FloodFill(
        seed, mark,
        [&](const CtvFace* f) {
            bool within = true;
            // Written so that a radius that is not a number takes in nothing.
            ForEachRingHalfEdge(
                f, [&](const CtvHalfEdge* h) { within = within && Length(h->vertex->position - centre) <= radius; });
            return within;
        },
        region);
}

void CtvTopoMesh::CollectSmoothRegion(CtvFace* seed, double tolerance, CtvCollection<CtvFace*>& out)
{
    if (!seed || !seed->halfEdge)
        return;
    const CtvVect3<double> seedNormal = UnitNormal(seed);
    const int visited = ++currentMark;
    CtvCollection<CtvFace*> region;
    FloodFillByNormal(seed, seedNormal, tolerance, visited, region);

    // From here the region is the set of faces carrying inside; an eroded face goes back to the
    // mark of the fill. A pass that changes no mark leaves the next pass nothing to change.
    const int inside = ++currentMark;
    for (int i = 0; i < region.GetCount(); ++i)
        region.ElementAt(i)->mark = inside;
    for (int pass = 0; pass < kMaxRegionPasses; ++pass) {
        bool changed = false;
        for (int i = 0; i < region.GetCount(); ++i) {
            CtvFace* f = region.ElementAt(i);
            if (f->mark != inside)
                continue;  // eroded already
            const NeighbourCount count = CountNeighbours(f, inside);
            if (3 * count.marked < count.all) {
                f->mark = inside - 1;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    for (int pass = 0; pass < kMaxRegionPasses; ++pass) {
        bool changed = false;
        for (int i = 0; i < faces.GetCount(); ++i) {
            CtvFace* g = faces.ElementAt(i);
            if (g->mark == inside)
                continue;
            const NeighbourCount count = CountNeighbours(g, inside);
            if (2 * count.marked > count.all) {
                g->mark = inside;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    for (int i = 0; i < faces.GetCount(); ++i)
        if (faces.ElementAt(i)->mark == inside)
            out.Append(faces.ElementAt(i));
}

void CtvTopoMesh::CollectRegionByRadius(CtvFace* seed, double radius, double angle, CtvCollection<CtvFace*>& list)
{
    if (!seed || !seed->halfEdge)
        return;
    const int mark = ++currentMark;
    CtvCollection<CtvFace*> region = list;
    FloodFillByRadius(seed, seed->GetCenter(), radius, mark, region);
    if (angle == 0 || AreFacesWithinAngle(seed, region, angle))
        list = region;
}

void CtvTopoMesh::CollectRegionByArea(CtvFace* seed, int percentage, double angle, CtvCollection<CtvFace*>& list)
{
    list.Clear();
    list.Append(seed);
    CollectRegionByRadius(seed, std::sqrt(percentage * 0.01 * GetArea() / kPi), angle, list);
}

void CtvTopoMesh::CollectFacesByNormal(CtvFace* seed, double tolerance, CtvCollection<CtvFace*>& out) const
{
    if (!seed)
        return;
    const CtvVect3<double> seedNormal = UnitNormal(seed);
    for (int i = 0; i < faces.GetCount(); ++i)
        if (UnitNormal(faces.ElementAt(i)).Dot(seedNormal) > 1 - tolerance)
            out.Append(faces.ElementAt(i));
}

double CtvTopoMesh::GetArea()
{
    // Summed on every call: a kept total would outlive the edits that change it.
    area = 0;
    for (int i = 0; i < faces.GetCount(); ++i)
        area += faces.ElementAt(i)->GetArea();
    return area;
}

bool AreFacesWithinAngle(const CtvFace* seed, const CtvCollection<CtvFace*>& faces, double angle)
{
    if (!seed)
        return false;
    const CtvVect3<double> seedNormal = UnitNormal(seed);
    const double least = CosineOfDegrees(angle / 2);
    for (int i = 0; i < faces.GetCount(); ++i)
        if (!(UnitNormal(faces.ElementAt(i)).Dot(seedNormal) >= least))
            return false;
    return true;
}

bool ErodeFaceSet(CtvFace* seed, CtvCollection<CtvFace*>& faces)
{
    const CtvCollection<CtvFace*> set = faces;
    const std::unordered_set<const CtvFace*> members = [&] {
        std::unordered_set<const CtvFace*> s;
        for (int i = 0; i < set.GetCount(); ++i)
            s.insert(set.ElementAt(i));
        return s;
    }();
    faces.Clear();
    faces.Append(seed);
    for (int i = 0; i < set.GetCount(); ++i) {
        CtvFace* f = set.ElementAt(i);
        int sides = 0, inside = 0;
        ForEachRingHalfEdge(f, [&](const CtvHalfEdge* h) {
            ++sides;
            inside += members.count(h->edge->GetOtherFace(f)) > 0;
        });
        const bool kept = (sides >= 5 && inside >= sides - 2) || (sides == 4 && inside >= 3) || (sides == 3 && inside >= 2);
        if (kept)
            faces.Append(f);
    }
    return faces.GetCount() < set.GetCount();
}
