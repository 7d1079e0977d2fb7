// Edge and face splitting of the mesh editor.
#include "CtvTopoMeshEditor.h"

#include <cmath>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvUV.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"

namespace {

// The edges of the ring half-edges from `from` to `to`, both included, along next; with
// detach, those half-edges also leave the face.
void CollectRingEdges(CtvHalfEdge* from, const CtvHalfEdge* to, bool detach, CtvCollection<CtvEdge*>& out)
{
    for (CtvHalfEdge* h = from;; h = h->next) {
        out.Append(h->edge);
        if (detach)
            h->face = nullptr;
        if (h == to)
            break;
    }
}

// The position with the coordinate of the face normal's dominant axis dropped.
struct Projection {
    int axis = 2;  // 0 x, 1 y, 2 z

    explicit Projection(const CtvVect3<double>& n)
    {
        const double x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
        // Tested in this order, a later match replacing an earlier one.
        if (x >= y && z <= x)
            axis = 0;
        if (x <= y && z <= y)
            axis = 1;
        if (z >= x && z >= y)
            axis = 2;
    }
    // (u, v): (z, y) across x, (x, z) across y, (x, y) across z.
    void operator()(const CtvVect3<double>& p, double& u, double& v) const
    {
        u = axis == 0 ? p.z : p.x;
        v = axis == 1 ? p.z : p.y;
    }
};

// Texture coordinates over a face from three of its corners F, J, S: a point P is written
// P - F = α (J - F) + β (S - J) in the projection, and its coordinates follow the same sums.
class FaceUVInterpolation {
public:
    FaceUVInterpolation(const CtvFace* face, const Projection& projection) : m_projection(projection)
    {
        const CtvHalfEdge* f = face->halfEdge;
        const CtvHalfEdge* j = f->next;
        const CtvUV* uvF = f->GetUV();
        const CtvUV* uvJ = j->GetUV();
        m_projection(f->vertex->position, m_f[0], m_f[1]);
        m_projection(j->vertex->position, m_j[0], m_j[1]);
        // S: the first later corner off the line through F and J. When every corner is on it
        // there is no third coordinate to interpolate from.
        for (const CtvHalfEdge* s = j->next; s && s != f; s = s->next) {
            double sp[2];
            m_projection(s->vertex->position, sp[0], sp[1]);
            const double cross = (m_f[0] - m_j[0]) * (sp[1] - m_j[1]) - (m_f[1] - m_j[1]) * (sp[0] - m_j[0]);
            if (cross != 0) {
                m_s[0] = sp[0];
                m_s[1] = sp[1];
                const CtvUV* uvS = s->GetUV();
                m_usable = uvF && uvJ && uvS;
                if (m_usable) {
                    m_uvF = uvF->coords;
                    m_e1 = uvJ->coords - uvF->coords;
                    m_e2 = uvS->coords - uvJ->coords;
                }
                break;
            }
        }
    }

    bool IsUsable() const { return m_usable; }

    CtvVect3<double> At(const CtvVect3<double>& position) const
    {
        double p[2];
        m_projection(position, p[0], p[1]);
        const double pf[2] = {p[0] - m_f[0], p[1] - m_f[1]};
        const double jf[2] = {m_j[0] - m_f[0], m_j[1] - m_f[1]};
        const double sj[2] = {m_s[0] - m_j[0], m_s[1] - m_j[1]};
        const double beta = (pf[0] * jf[1] - jf[0] * pf[1]) / (jf[1] * sj[0] - jf[0] * sj[1]);
        const double alpha = jf[0] != 0 ? (pf[0] - beta * sj[0]) / jf[0] : (pf[1] - beta * sj[1]) / jf[1];
        return CtvVect3<double>(m_uvF.x + alpha * m_e1.x + beta * m_e2.x, m_uvF.y + alpha * m_e1.y + beta * m_e2.y, 1.0);
    }

private:
    Projection m_projection;
    double m_f[2] = {}, m_j[2] = {}, m_s[2] = {};
    CtvVect3<double> m_uvF, m_e1, m_e2;
    bool m_usable = false;
};

// The face re-linked over the loop it keeps, and the new face over the other loop (given the
// face's material ids, appended to faces); both take the face's selection, the new one first.
CtvFace* SplitInTwo(CtvTopoMesh& mesh, CtvFace* face, const CtvCollection<CtvEdge*>& kept,
    const CtvCollection<CtvEdge*>& split, CtvCollection<CtvFace*>& faces)
{
    const bool selected = face->selected;
    face->SetRing(kept);
    CtvFace* part = new CtvFace(split);
    part->SetMaterialIds(face->GetMaterialIds());
    faces.Append(part);
    mesh.SetFaceSelected(mesh.GetFaceIndex(part), selected);
    mesh.SetFaceSelected(mesh.GetFaceIndex(face), selected);
    return part;
}

// What stops joining two vertices before their faces are looked at, or kDone.
int RefuseConnection(const CtvTopoMesh* mesh, const CtvVertex* v1, const CtvVertex* v2)
{
    if (!mesh)
        return CtvTopoMeshEditor::kNoMesh;
    if (!v1 || !v2)
        return CtvTopoMeshEditor::kInvalidArguments;
    return v1 == v2 ? CtvTopoMeshEditor::kSameVertex : CtvTopoMeshEditor::kDone;
}

}  // namespace

int CtvTopoMeshEditor::SplitEdge(CtvEdge* edge, float t)
{
    if (!mesh)
        return kNoMesh;
    return SplitEdge(edge, t, mesh->edges, mesh->vertices) ? kDone : kInvalidArguments;
}

bool CtvTopoMeshEditor::SplitEdge(CtvEdge* edge, float t, CtvCollection<CtvEdge*>& edges, CtvCollection<CtvVertex*>& vertices)
{
    if (!mesh || !edge || !edge->halfEdge)
        return false;
    CtvFace *f1, *f2;
    edge->GetFaces(f1, f2);
    CtvEdge* piece = edge->Split(t, mesh->uvs);
    if (!piece)
        return false;
    CtvVertex* middle = GetCommonVertex(piece, edge);
    piece->sharp = edge->sharp;
    for (CtvFace* f : {f1, f2})
        if (f)
            f->UpdateTexCoords();
    vertices.Append(middle);
    edges.Append(piece);
    // Appended to the mesh's own list the piece is its last edge: no search through the list.
    mesh->SetEdgeSelected(&edges == &mesh->edges ? edges.GetCount() - 1 : mesh->GetEdgeIndex(piece), edge->selected);
    return true;
}

bool CtvTopoMeshEditor::SplitEdgeAtVertices(CtvEdge* edge, const CtvCollection<CtvVertex*>& at,
    CtvCollection<CtvEdge*>& edges, CtvCollection<CtvVertex*>& vertices)
{
    if (!mesh || !edge || !edge->halfEdge)
        return false;
    CtvFace *f1, *f2;
    edge->GetFaces(f1, f2);
    CtvEdge* current = edge;
    bool whole = true;
    for (int i = 0; i < at.GetCount() && whole; ++i) {
        // Cutting an edge at one of its own ends would join that vertex to itself.
        CtvVertex* v = at.ElementAt(i);
        CtvVertex *end1, *end2;
        current->GetVertices(end1, end2);
        CtvEdge* piece = v == end1 || v == end2 ? nullptr : current->Split(v, mesh->uvs);
        if (!piece) {
            whole = false;
            break;
        }
        vertices.Append(GetCommonVertex(piece, current));
        piece->sharp = edge->sharp;
        edges.Append(piece);
        current = piece;
    }
    for (CtvFace* f : {f1, f2})
        if (f)
            f->UpdateTexCoords();
    return whole;
}

int CtvTopoMeshEditor::ConnectVertices(CtvVertex* v1, CtvVertex* v2)
{
    if (const int refusal = RefuseConnection(mesh, v1, v2))
        return refusal;
    if (FindEdge(v1, v2))
        return kAlreadyJoined;
    CtvFace* face = GetCommonFace(v1, v2);
    if (!face)
        return kNoCommonFace;
    return SplitFace(face, v1, v2, mesh->faces, mesh->edges) ? kDone : kInvalidArguments;
}

int CtvTopoMeshEditor::ConnectVerticesVia(CtvVertex* v1, CtvVertex* v2, CtvCollection<CtvVect3<double>> points)
{
    if (points.GetCount() == 0)
        return ConnectVertices(v1, v2);
    if (const int refusal = RefuseConnection(mesh, v1, v2))
        return refusal;
    CtvFace* face = GetCommonFace(v1, v2);
    if (!face)
        return kNoCommonFace;
    return SplitFaceAlongPath(face, v1, v2, points, mesh->faces, mesh->edges, mesh->vertices) ? kDone
                                                                                             : kInvalidArguments;
}

bool CtvTopoMeshEditor::SplitFace(CtvFace* face, CtvVertex* p, CtvVertex* q, CtvCollection<CtvFace*>& faces,
    CtvCollection<CtvEdge*>& edges)
{
    if (!mesh || !face || !face->halfEdge || p == q)
        return false;
    CtvCollection<CtvHalfEdge*> ring;
    face->GetHalfEdges(ring);
    if (ring.GetCount() < 4)
        return false;
    CtvHalfEdge* b = FindFaceHalfEdge(face, p);
    CtvHalfEdge* a = FindFaceHalfEdge(face, q);
    // Adjacent corners would leave one part with two sides.
    if (!a || !b || b->next == a || a->next == b)
        return false;

    CtvCollection<CtvEdge*> kept, split;
    CollectRingEdges(b->next, a, false, kept);  // p to q
    CollectRingEdges(a->next, b, true, split);  // q to p
    CtvEdge* cut = new CtvEdge(p, q);
    edges.Append(cut);
    cut->halfEdge->CopyUVFrom(b);
    cut->halfEdge->twin->CopyUVFrom(a);
    kept.Append(cut);
    split.Append(cut);

    CtvFace* part = SplitInTwo(*mesh, face, kept, split, faces);
    part->UpdateTexCoords();
    face->UpdateTexCoords();
    return true;
}

bool CtvTopoMeshEditor::SplitFaceAlongPath(CtvFace* face, CtvVertex* v1, CtvVertex* v2,
    CtvCollection<CtvVect3<double>> points, CtvCollection<CtvFace*>& faces, CtvCollection<CtvEdge*>& edges,
    CtvCollection<CtvVertex*>& vertices)
{
    if (!mesh || !face || !face->halfEdge || v1 == v2 || points.GetCount() == 0)
        return false;
    CtvHalfEdge* p = FindFaceHalfEdge(face, v1);
    CtvHalfEdge* h = FindFaceHalfEdge(face, v2);
    if (!p || !h)
        return false;

    // The reference corners are read while the ring is whole.
    const FaceUVInterpolation interpolation(face, Projection(face->ComputeNormal()));
    CtvCollection<CtvEdge*> kept, split;
    CollectRingEdges(p->next, h, false, kept);  // v1 to v2
    CollectRingEdges(h->next, p, true, split);  // v2 to v1

    CtvCollection<CtvEdge*> path;
    CtvVertex* previous = v1;
    auto addPathEdge = [&](CtvVertex* to) {
        CtvEdge* e = new CtvEdge(previous, to);
        edges.Append(e);
        path.Append(e);
        previous = to;
    };
    for (int i = 0; i < points.GetCount(); ++i) {
        const CtvVect3<double>& at = points.ElementAt(i);
        CtvVertex* v = new CtvVertex(at.x, at.y, at.z);
        vertices.Append(v);
        addPathEdge(v);
    }
    addPathEdge(v2);
    path.ElementAt(0)->halfEdge->CopyUVFrom(p);
    path.ElementAt(path.GetCount() - 1)->halfEdge->twin->CopyUVFrom(h);

    if (interpolation.IsUsable()) {
        // Both sides of the path at each new vertex: the edge into it and the edge out of it.
        for (int i = 0; i + 1 < path.GetCount(); ++i) {
            CtvEdge* in = path.ElementAt(i);
            CtvEdge* out = path.ElementAt(i + 1);
            CtvVertex* v = in->halfEdge->twin->vertex;
            for (CtvHalfEdge* side : {in->halfEdge->twin, out->halfEdge}) {
                CtvUV* uv = new CtvUV(interpolation.At(v->position));
                mesh->AddUV(uv);
                side->SetUV(0, uv);
            }
        }
    }

    for (int i = 0; i < path.GetCount(); ++i)
        split.Append(path.ElementAt(i));
    for (int i = path.GetCount() - 1; i >= 0; --i)
        kept.Append(path.ElementAt(i));
    SplitInTwo(*mesh, face, kept, split, faces);
    return true;
}
