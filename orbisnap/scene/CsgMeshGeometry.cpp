// The mesh node's geometry: its box, normals as seen through its scale, the proxy box and the
// triangulation of one face.
#include <cmath>
#include <limits>

#include "CsgMesh.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvVertex.h"
#include "numeric/CtvTesselator2.h"

namespace {

constexpr int kTriangleRoom = 100;

// A normal of the node's space divided by the square of each scale component: carried through
// the scale as a direction it is the normal of the scaled surface. Written as the product of the
// other two squares, which points the same way for every non-zero scale and stays finite when an
// axis is flattened. Unit length, or zero when there is no direction.
CtvVect3<double> ThroughScale(const CtvVect3<double>& n, const CtvVect3<double>& s)
{
    const double xx = s.x * s.x;
    const double yy = s.y * s.y;
    const double zz = s.z * s.z;
    CtvVect3<double> out(n.x * yy * zz, n.y * xx * zz, n.z * xx * yy);
    const double length = std::sqrt(out.Dot(out));
    if (!(length > 0.0) || !std::isfinite(length))
        return CtvVect3<double>(0.0, 0.0, 0.0);
    return out * (1.0 / length);
}

}  // namespace

bool CsgMesh::GetCorrectedFaceNormal(const CtvFace* face, CtvVect3<double>& out) const
{
    if (!face)
        return false;
    out = ThroughScale(face->ComputeNormal(), GetTransformValues().GetScale());
    return true;
}

void CsgMesh::GetSelectedFacesNormal(CtvVect3<double>& out) const
{
    out = ThroughScale(mesh.GetSelectedFacesNormal(), GetTransformValues().GetScale());
}

CsgBox& CsgMesh::GetBoundingBox(CsgBox& out, bool includeChildren)
{
    out.Clear();
    if (mesh.GetVertexCount() > 0) {
        // From the infinities, so that no coordinate is too large to widen the box.
        constexpr double kInf = std::numeric_limits<double>::infinity();
        CtvVect3<double> low(kInf, kInf, kInf);
        CtvVect3<double> high(-kInf, -kInf, -kInf);
        for (int i = 0; i < mesh.GetVertexCount(); ++i) {
            const CtvVect3<double>& p = mesh.vertices.ElementAt(i)->position;
            low = CtvVect3<double>(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
            high = CtvVect3<double>(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
        }
        out.Set((low + high) * 0.5, CtvVect3<double>(std::fabs(high.x - low.x), std::fabs(high.y - low.y),
                                       std::fabs(high.z - low.z)));
    }
    if (includeChildren && GetChildCount() > 0) {
        CsgBox children;
        CsgGroup::GetBoundingBox(children, true);
        out.Merge(children);
    }
    return out;
}

void CsgMesh::BuildProxyMesh(CtvTopoMesh& target)
{
    CsgBox box;
    GetBoundingBox(box, true);
    CtvTopoMeshCreator creator(&target);
    creator.MakeBox(float(box.size.x), float(box.size.z), float(box.size.y));
    for (int i = 0; i < target.GetVertexCount(); ++i)
        target.vertices.ElementAt(i)->position = target.vertices.ElementAt(i)->position + box.centre;
}

bool CsgMesh::TriangulateFace(CtvFace* face)
{
    if (!face || !face->halfEdge || mesh.GetFaceIndex(face) < 0)
        return false;
    ++mesh.currentMark;
    CtvTesselator2 tesselator;
    tesselator.Reserve(kTriangleRoom);
    const CtvCollection<int> materialIds = face->GetMaterialIds();
    const CtvHalfEdge* start = face->halfEdge;
    const CtvHalfEdge* h = start;
    do {
        CtvTesselator::Vertex corner;
        corner.x = h->vertex->position.x;
        corner.y = h->vertex->position.y;
        corner.z = h->vertex->position.z;
        CtvVect3<double> uv(0.0, 0.0, 0.0);
        if (!h->GetUVCoords(uv))
            uv = CtvVect3<double>(0.0, 0.0, 0.0);
        corner.nx = uv.x;
        corner.ny = uv.y;
        corner.nz = uv.z;
        corner.user = h->vertex;
        tesselator.vertices.push_back(corner);
        h = h->next;
    } while (h && h != start);
    if (!tesselator.Tesselate()) {
        GeometryChanged();
        return false;
    }

    CtvCollection<CtvVertex*> corners;
    face->GetVertices(corners);
    const bool selected = face->selected;
    mesh.DeleteFaceKeepVertices(face);
    // A corner the face alone held leaves the list; the first triangle that uses it lists it again.
    for (int i = 0; i < corners.GetCount(); ++i)
        if (!corners.ElementAt(i)->halfEdge)
            mesh.RemoveVertex(corners.ElementAt(i));

    auto hasNoUV = [](const CtvTesselator::Vertex& c) { return c.nx == 0.0 && c.ny == 0.0 && c.nz == 0.0; };
    CtvTopoMeshCreator creator(&mesh);
    for (auto t = tesselator.triangles.rbegin(); t != tesselator.triangles.rend(); ++t) {
        const CtvTesselator::Vertex& a = tesselator.vertices[size_t((*t)[0])];
        const CtvTesselator::Vertex& b = tesselator.vertices[size_t((*t)[1])];
        const CtvTesselator::Vertex& c = tesselator.vertices[size_t((*t)[2])];
        auto* va = static_cast<CtvVertex*>(a.user);
        auto* vb = static_cast<CtvVertex*>(b.user);
        auto* vc = static_cast<CtvVertex*>(c.user);
        CtvFace* made = nullptr;
        if (hasNoUV(a) || hasNoUV(b) || hasNoUV(c))
            made = creator.MakeTriangle(va, vb, vc);
        else
            made = creator.MakeTexturedTriangle(va, CtvVect3<double>(a.nx, a.ny, a.nz), vb,
                CtvVect3<double>(b.nx, b.ny, b.nz), vc, CtvVect3<double>(c.nx, c.ny, c.nz));
        if (!made)
            continue;
        for (int k = 0; k < materialIds.GetCount(); ++k)
            made->AddMaterialId(materialIds.ElementAt(k));
        SetFaceSelected(mesh.GetFaceIndex(made), selected);
    }
    // Corners that no triangle took (all their triangles refused) belong to nobody now.
    for (int i = 0; i < corners.GetCount(); ++i) {
        CtvVertex* v = corners.ElementAt(i);
        if (!v->halfEdge && mesh.GetVertexIndex(v) < 0)
            delete v;
    }
    GeometryChanged();
    return true;
}
