/*
 * Joins a closed loop of edges into the ring of half-edges that bounds a face, and answers
 * questions about the face by walking that ring. The half-edges belong to their edges; linking
 * only sets their next, previous and face fields and keeps one of them as the way in. Neighbours,
 * centre, normal and area are worked out from the current ring and vertex positions on each call,
 * while the texture coordinates are a stored copy that has to be refreshed. Material ids are kept
 * apart from the ring.
 */
#include "CtvFace.h"

#include <vector>

#include "CtvEdge.h"
#include "CtvHalfEdge.h"
#include "CtvVertex.h"
#include "FaceRing.h"
#include "MeshAdjacency.h"
#include "detail/MeshVectorMath.h"
#include "numeric/CtvTesselator2.h"

namespace {

// The area of a polygon as the fan of triangles from its centre to each side: exact for a
// triangle and for any polygon its centre sees whole.
double AreaAroundCentre(const std::vector<CtvVect3<double>>& corners)
{
    // A unit square gives four triangles of 0.25 around its centre, 1 in total. Each triangle adds
    // a positive length, so parts lying outside a concave outline add to the sum instead of
    // cancelling.
    const size_t n = corners.size();
    if (n == 0)
        return 0;
    CtvVect3<double> centre;
    for (const CtvVect3<double>& p : corners)
        centre = centre + p;
    centre = centre * (1.0 / static_cast<double>(n));
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        const CtvVect3<double>& a = corners[i];
        // The index wraps so that the last corner closes the outline with the first.
        const CtvVect3<double>& b = corners[(i + 1) % n];
        area += Length((a - centre).Cross(b - centre)) / 2;
    }
    return area;
}

std::vector<CtvVect3<double>> CornerPositions(const CtvFace* f)
{
    std::vector<CtvVect3<double>> corners;
    ForEachRingHalfEdge(f, [&](const CtvHalfEdge* h) { corners.push_back(h->vertex->position); });
    return corners;
}

}  // namespace

CtvFace::CtvFace(CtvEdge* e1, CtvEdge* e2, CtvEdge* e3)
{
    SetRing(e1, e2, e3);
}

CtvFace::CtvFace(const CtvCollection<CtvEdge*>& loop)
{
    SetRing(loop);
}

// The half-edges are left alone because their CtvEdge destroys them.
CtvFace::~CtvFace()
{
    halfEdge = nullptr;
}

void CtvFace::SetRing(CtvEdge* e1, CtvEdge* e2, CtvEdge* e3)
{
    CtvEdge* const loop[] = {e1, e2, e3};
    LinkRing(loop, 3);
}

void CtvFace::SetRing(const CtvCollection<CtvEdge*>& loop)
{
    std::vector<CtvEdge*> edges;
    edges.reserve(static_cast<size_t>(loop.GetCount()));
    for (int i = 0; i < loop.GetCount(); ++i)
        edges.push_back(loop.ElementAt(i));
    // An empty loop may pass a null pointer here, which is harmless because LinkRing returns on
    // the count before reading it.
    LinkRing(edges.data(), loop.GetCount());
}

// The order of the loop sets the direction of the ring and with it the sign of the normal. For
// three edges the corners are those of e1 and e2, e2 and e3, and e3 and e1.
void CtvFace::LinkRing(CtvEdge* const* loop, int count)
{
    // Set before the checks, so a loop that cannot be linked still leaves its count here, with a
    // null halfEdge.
    sideCount = count;
    halfEdge = nullptr;
    mark = -1;
    selected = false;
    tagged = false;
    if (count < 3)
        return;

    // All corners are found before anything is linked, so that a broken loop links nothing.
    struct Corner {
        CtvHalfEdge* in;  // of loop[k], ending at the corner
        CtvHalfEdge* out;  // of loop[k + 1], leaving the corner
    };
    std::vector<Corner> corners(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        CtvEdge* const a = loop[k];
        CtvEdge* const b = loop[(k + 1) % count];
        CtvVertex* const v = GetCommonVertex(a, b);
        if (!v)
            return;
        // GetHalfEdgeTo gives the half-edge of b that ends at v; its twin is the one that leaves
        // v.
        corners[k] = {a->GetHalfEdgeTo(v), b->GetHalfEdgeTo(v)->twin};
    }
    for (const Corner& c : corners) {
        // The out of one corner is the in of the next, so linking every corner closes the ring and
        // reaches each half-edge twice.
        c.in->next = c.out;
        c.out->previous = c.in;
        c.in->face = this;
        c.out->face = this;
    }
    // The last corner's out lies on loop[0], so the ring is entered at the first edge given.
    halfEdge = corners.back().out;
}

void CtvFace::GetHalfEdges(CtvCollection<CtvHalfEdge*>& out) const
{
    ForEachRingHalfEdge(this, [&](CtvHalfEdge* h) { out.Append(h); });
}

void CtvFace::GetEdges(CtvCollection<CtvEdge*>& out) const
{
    ForEachRingHalfEdge(this, [&](const CtvHalfEdge* h) { out.Append(h->edge); });
}

// Half-edges, edges and vertices are listed in the same ring order, so a vertex is the end of the
// half-edge at the same place.
void CtvFace::GetVertices(CtvCollection<CtvVertex*>& out) const
{
    ForEachRingHalfEdge(this, [&](const CtvHalfEdge* h) { out.Append(h->vertex); });
}

// Border sides are skipped, and a neighbour that shares two sides is appended twice.
void CtvFace::GetAdjacentFaces(CtvCollection<CtvFace*>& out) const
{
    ForEachRingHalfEdge(this, [&](const CtvHalfEdge* h) {
        if (h->twin && h->twin->face)
            out.Append(h->twin->face);
    });
}

void CtvFace::GetOppositeVertices(CtvCollection<CtvVertex*>& out) const
{
    ForEachRingHalfEdge(this, [&](const CtvHalfEdge* h) {
        // The twin runs back along the side, so its next half-edge ends at the neighbour's first
        // corner beyond it: the far corner of a triangle, but only one of two in a quad.
        if (h->twin && h->twin->face && h->twin->next)
            out.Append(h->twin->next->vertex);
    });
}

CtvVect3<double> CtvFace::GetCenter() const
{
    const std::vector<CtvVect3<double>> corners = CornerPositions(this);
    CtvVect3<double> sum;
    for (const CtvVect3<double>& p : corners)
        sum = sum + p;
    // This is the mean of the corners, not the centre of area; the empty case avoids a division by
    // zero.
    return corners.empty() ? sum : sum * (1.0 / static_cast<double>(corners.size()));
}

// Newell's method: the terms of all sides are summed, so concave or slightly bent faces work too.
// The square (0,0), (1,0), (1,1), (0,1) at z = 0 sums to z = 2, twice its area, and becomes (0, 0,
// 1). A face without area gives zero.
CtvVect3<double> CtvFace::ComputeNormal() const
{
    CtvVect3<double> n;
    ForEachRingHalfEdge(this, [&](const CtvHalfEdge* h) {
        if (!h->next)
            return;  // an open ring: the terms summed so far
        const CtvVect3<double>& p = h->vertex->position;
        const CtvVect3<double>& q = h->next->vertex->position;
        n.x += (p.y - q.y) * (p.z + q.z);
        n.y += (p.z - q.z) * (p.x + q.x);
        n.z += (p.x - q.x) * (p.y + q.y);
    });
    return NormalizedOrZero(n);
}

double CtvFace::GetArea() const
{
    const std::vector<CtvVect3<double>> corners = CornerPositions(this);
    if (corners.empty())
        return 0;
    // The fan is exact for a triangle; other faces may be concave, where it would count too much,
    // and are cut into triangles first.
    if (sideCount == 3)
        return AreaAroundCentre(corners);

    CtvTesselator2 tesselator;
    tesselator.Clear();
    tesselator.Reserve(static_cast<int>(corners.size()));
    for (const CtvVect3<double>& p : corners) {
        CtvTesselator::Vertex vertex;
        vertex.x = p.x;
        vertex.y = p.y;
        vertex.z = p.z;
        tesselator.vertices.push_back(vertex);
    }
    // A failed tesselation yields 0, the same answer as a face without corners.
    if (!tesselator.Tesselate())
        return 0;
    double area = 0;
    // Vertices were added in corner order, so the triangle indices apply to corners directly.
    for (const auto& t : tesselator.triangles)
        area += AreaAroundCentre({corners[t[0]], corners[t[1]], corners[t[2]]});
    return area;
}

// Corners without coordinates are skipped, so the list can be shorter than the ring and its
// indices need not match the corners.
void CtvFace::UpdateTexCoords()
{
    texCoords.Clear();
    ForEachRingHalfEdge(this, [&](const CtvHalfEdge* h) {
        CtvVect3<double> coords;
        if (h->GetUVCoords(coords))
            texCoords.Append(coords);
    });
}

void CtvFace::AddMaterialId(int id)
{
    if (materialIds.Find(id) < 0)
        materialIds.Append(id);
}

void CtvFace::SetMaterialId(int id)
{
    materialIds.Clear();
    materialIds.Append(id);
}

bool CtvFace::RemoveMaterialId(int id)
{
    const int index = materialIds.Find(id);
    if (index < 0)
        return false;
    // Called to make this entry the current one, which RemoveCurrent then takes out. One removal
    // is enough for ids added through AddMaterialId, which refuses duplicates.
    materialIds.GetAt(index);
    return materialIds.RemoveCurrent();
}

bool CtvFace::HasMaterialId(int id) const
{
    return materialIds.Find(id) >= 0;
}

// Finds the half-edge of f that ends at v, or null when f is null or does not touch v. The walk
// runs to its end, so the test on found keeps the first match.
CtvHalfEdge* FindFaceHalfEdge(const CtvFace* f, const CtvVertex* v)
{
    CtvHalfEdge* found = nullptr;
    if (f)
        ForEachRingHalfEdge(f, [&](CtvHalfEdge* h) {
            if (!found && h->vertex == v)
                found = h;
        });
    return found;
}
