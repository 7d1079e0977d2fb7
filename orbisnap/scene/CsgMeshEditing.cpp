// The mesh node's editing operations and queries: each a creator or editor call over the node's
// mesh followed by the change report.
#include <cmath>

#include "CsgMesh.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvTopoMeshEditor.h"

using Editor = CtvTopoMeshEditor;

CtvFace* CsgMesh::AddFace(const CtvCollection<CtvVertex*>& vertices)
{
    GeometryChanged();
    CtvTopoMeshCreator creator(&mesh);
    return creator.MakeFace(vertices);
}

// The node takes over the other's transform and parent, so the copied geometry is placed in the
// same space as its source. This happens even when the creator reports failure, and it also moves
// whatever this mesh already held.
bool CsgMesh::AddMirroredCopy(CsgMesh& other, const CtvVect3<double>& point, const CtvVect3<double>& normal)
{
    CtvTopoMeshCreator creator(&mesh);
    const bool added = creator.AddMirroredCopy(other.mesh, point, normal);
    GeometryChanged();
    GetTransformValues() = other.GetTransformValues();
    SetParent(other.GetParent());
    return added;
}

// The face must belong to this mesh. Refused arguments return before the editor runs and report no
// change; once the editor has run, the change is reported whatever its result.
int CsgMesh::ExtrudeFace(CtvFace* face, double distance)
{
    if (!face || mesh.GetFaceIndex(face) < 0)
        return Editor::kInvalidArguments;
    const CtvVect3<double> normal = face->ComputeNormal();
    const double length = std::sqrt(normal.Dot(normal));
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(length > 0.0) || !std::isfinite(length))  // no direction to extrude along
        return Editor::kInvalidArguments;
    Editor editor(&mesh);
    // ComputeNormal need not give unit length, so dividing by the length makes the offset exactly
    // the distance asked for: a normal of (0, 0, 4) and a distance of 2 give (0, 0, 2). A negative
    // distance goes against the normal.
    const int result = editor.ExtrudeFace(face, normal * (distance / length));
    GeometryChanged();
    return result;
}

int CsgMesh::ExtrudeFaces(const CtvCollection<CtvFace*>& faces, double distance)
{
    int result = Editor(&mesh).ExtrudeFaces(faces, CtvVect3<double>(0.0, 0.0, 0.0), distance);
    // Faces that do not hang together are extruded one at a time instead, each along its own
    // normal.
    if (result == Editor::kFacesNotConnected) {
        result = Editor::kDone;
        for (int i = 0; i < faces.GetCount(); ++i) {
            const int one = ExtrudeFace(faces.ElementAt(i), distance);
            // Keeps the first result that is not kDone, while the remaining faces are still
            // extruded. A failure can therefore leave part of the set changed.
            if (result == Editor::kDone)
                result = one;
        }
    }
    GeometryChanged();
    return result;
}

void CsgMesh::UpdateSharpEdges(double angle)
{
    const CtvCollection<CtvEdge*> edges = mesh.edges;
    for (int i = 0; i < edges.GetCount(); ++i)
        edges.ElementAt(i)->UpdateSharp(angle);
    GeometryChanged();
}

// The editor calls that need nothing but the call and the report.
#define CSG_MESH_FORWARD(call)      \
    Editor editor(&mesh);           \
    const auto result = editor.call; \
    GeometryChanged();              \
    return result

// The macro declares locals and returns, so it has to be the last thing in a body. The change is
// reported whatever the editor answers, and any preparation, as in WeldVerticesAtMidpoint, must
// come before it.
int CsgMesh::ReverseMesh() { CSG_MESH_FORWARD(ReverseMesh()); }
int CsgMesh::Subdivide(bool selectedOnly) { CSG_MESH_FORWARD(Subdivide(selectedOnly)); }
int CsgMesh::SplitEdge(CtvEdge* edge, float t) { CSG_MESH_FORWARD(SplitEdge(edge, t)); }
int CsgMesh::ConnectVertices(CtvVertex* a, CtvVertex* b) { CSG_MESH_FORWARD(ConnectVertices(a, b)); }
int CsgMesh::ConnectVerticesVia(CtvVertex* a, CtvVertex* b, const CtvCollection<CtvVect3<double>>& points)
{
    CSG_MESH_FORWARD(ConnectVerticesVia(a, b, points));
}
bool CsgMesh::SplitFace(CtvFace* face, CtvVertex* a, CtvVertex* b)
{
    CSG_MESH_FORWARD(SplitFace(face, a, b, mesh.faces, mesh.edges));
}
bool CsgMesh::SplitFaceAlongPath(CtvFace* face, CtvVertex* a, CtvVertex* b, const CtvCollection<CtvVect3<double>>& path)
{
    CSG_MESH_FORWARD(SplitFaceAlongPath(face, a, b, path, mesh.faces, mesh.edges, mesh.vertices));
}
int CsgMesh::MergeFaceSet(const CtvCollection<CtvFace*>& faces) { CSG_MESH_FORWARD(MergeFaceSet(faces)); }
int CsgMesh::StraightenEdgeChain(const CtvCollection<CtvEdge*>& edges) { CSG_MESH_FORWARD(StraightenEdgeChain(edges)); }
int CsgMesh::ChamferEdges(const CtvCollection<CtvEdge*>& edges, double fraction, int levels)
{
    CSG_MESH_FORWARD(ChamferEdges(edges, fraction, levels));
}
int CsgMesh::ChamferVertices(const CtvCollection<CtvVertex*>& vertices, double fraction)
{
    CSG_MESH_FORWARD(ChamferVertices(vertices, fraction));
}
int CsgMesh::ExtrudeFacesAlongPath(const CtvCollection<CtvFace*>& faces, const CtvCollection<CtvVect3<double>>& path)
{
    CSG_MESH_FORWARD(ExtrudeFacesAlongPath(faces, path));
}
// Each vertex is passed as a loop of one, which lets the editor's loop zipping do the weld.
int CsgMesh::WeldVerticesAtMidpoint(CtvVertex* a, CtvVertex* b)
{
    CtvCollection<CtvVertex*> first;
    CtvCollection<CtvVertex*> second;
    first.Append(a);
    second.Append(b);
    CSG_MESH_FORWARD(ZipLoopsAtMidpoints(first, second));
}
int CsgMesh::ImprintOutline(const CtvCollection<CtvFace*>& faces, const CtvCollection<CtvVect3<double>>& outline)
{
    // The editor takes the outline before the faces, the reverse of this method's order.
    CSG_MESH_FORWARD(ImprintOutline(outline, faces));
}

#undef CSG_MESH_FORWARD

// The node's transform does not enter the sum, and a mesh without faces gives 0.
double CsgMesh::GetSurfaceArea() const
{
    double area = 0.0;
    for (int i = 0; i < mesh.faces.GetCount(); ++i)
        area += mesh.faces.ElementAt(i)->GetArea();
    return area;
}

// Lists each id once, in the order the faces first show it, with 0 standing for faces that have no
// material. Faces with {3}, none and {3, 5} give 3, 0, 5.
void CsgMesh::CollectUsedMaterialIds()
{
    usedMaterialIds.Clear();
    for (int i = 0; i < mesh.faces.GetCount(); ++i) {
        const CtvFace* face = mesh.faces.ElementAt(i);
        if (face->HasNoMaterial()) {
            if (usedMaterialIds.Find(0) < 0)
                usedMaterialIds.Append(0);
            continue;
        }
        for (int k = 0; k < face->materialIds.GetCount(); ++k)
            if (usedMaterialIds.Find(face->materialIds.ElementAt(k)) < 0)
                usedMaterialIds.Append(face->materialIds.ElementAt(k));
    }
}

namespace {

void SetMarks(const CtvCollection<CtvFace*>& faces, int mark)
{
    for (int i = 0; i < faces.GetCount(); ++i)
        faces.ElementAt(i)->mark = mark;
}

}  // namespace

// Appends the faces of the set that touch a face outside it. In a strip A, B, C, D with the set A,
// B, C, only C is appended. The result is added to what out already holds.
void CsgMesh::CollectSetBorderFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvFace*>& out)
{
    // One above the current mark serves as the membership flag, which makes the test on a
    // neighbour a single comparison. It relies on no face outside the set carrying that value
    // already.
    const int inSet = mesh.currentMark + 1;
    SetMarks(faces, inSet);
    for (int i = 0; i < faces.GetCount(); ++i) {
        CtvCollection<CtvFace*> neighbours;
        faces.ElementAt(i)->GetAdjacentFaces(neighbours);
        for (int k = 0; k < neighbours.GetCount(); ++k)
            if (neighbours.ElementAt(k)->mark != inSet) {
                out.Append(faces.ElementAt(i));
                // One outside neighbour is enough; going on would append the same face again.
                break;
            }
    }
    // The faces get the current mark rather than their former values, which frees the flag value
    // for the next query.
    SetMarks(faces, mesh.currentMark);
}

void CsgMesh::CollectSetNeighbourFaces(const CtvCollection<CtvFace*>& faces, CtvCollection<CtvFace*>& out)
{
    const int inSet = mesh.currentMark + 1;
    SetMarks(faces, inSet);
    // Kept apart from out, which may hold the caller's earlier faces: only the faces marked here
    // are to have their marks reset.
    CtvCollection<CtvFace*> found;
    for (int i = 0; i < faces.GetCount(); ++i) {
        CtvCollection<CtvFace*> neighbours;
        faces.ElementAt(i)->GetAdjacentFaces(neighbours);
        for (int k = 0; k < neighbours.GetCount(); ++k) {
            CtvFace* n = neighbours.ElementAt(k);
            if (n->mark != inSet) {
                // Marking a neighbour when it is found keeps it from being appended again through
                // another face of the set. The outer loop still runs over the given faces only, so
                // the result is one ring wide: for B in the strip A, B, C, D it is A and C.
                n->mark = inSet;
                found.Append(n);
                out.Append(n);
            }
        }
    }
    SetMarks(faces, mesh.currentMark);
    SetMarks(found, mesh.currentMark);
}
