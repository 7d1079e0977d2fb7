// Triangulation and subdivision of the mesh editor.
#include "CtvTopoMeshEditor.h"

#include <map>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvTopoMeshCreator.h"
#include "CtvUV.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"

namespace {

// Takes every half-edge of the ring out of the face, so that new faces can be linked over them.
void ReleaseRing(CtvFace* face, CtvCollection<CtvEdge*>& ringEdges)
{
    // Both lists are read before any half-edge is released. ringEdges then gives the caller the
    // old loop in order, to build the new triangles from.
    CtvCollection<CtvHalfEdge*> ring;
    face->GetHalfEdges(ring);
    face->GetEdges(ringEdges);
    for (int i = 0; i < ring.GetCount(); ++i)
        ring.ElementAt(i)->face = nullptr;
}

// Relinks the old record over a new ring, keeping its flags.
void RelinkKeepingFlags(CtvFace* face, CtvEdge* e1, CtvEdge* e2, CtvEdge* e3)
{
    // The flags are saved before SetRing and written back after it, so the record keeps them
    // whatever SetRing does to them.
    const bool selected = face->selected;
    const bool tagged = face->tagged;
    const int mark = face->mark;
    face->SetRing(e1, e2, e3);
    face->selected = selected;
    face->tagged = tagged;
    face->mark = mark;
    face->UpdateTexCoords();
}

}  // namespace

// Cuts a face of k corners into k - 2 triangles that share one corner, without adding a vertex.
// New records cover k - 3 of them and the old face becomes the last, so pointers to it stay valid.
// Triangles and faces with fewer corners are refused before anything changes.
bool CtvTopoMeshEditor::TriangulateFan(CtvFace* face, CtvCollection<CtvFace*>& faces, CtvCollection<CtvEdge*>& edges)
{
    if (!mesh || !face || !face->halfEdge)
        return false;
    CtvCollection<CtvHalfEdge*> corners;
    face->GetHalfEdges(corners);
    const int k = corners.GetCount();
    if (k < 4)
        return false;
    CtvCollection<CtvEdge*> ring;
    ReleaseRing(face, ring);

    // For a ring AB, BC, CD, DE, EA the apex is A. The loop makes AB, BC, CA and then CA, CD, DA;
    // the old face takes DA, DE, EA.
    CtvEdge* const last = ring.ElementAt(k - 1);
    CtvEdge* prev = ring.ElementAt(0);
    for (int i = 1; i <= k - 3; ++i) {
        CtvEdge* item = ring.ElementAt(i);
        CtvVertex* c = GetCommonVertex(prev, item);
        CtvVertex* d = prev->GetOtherVertex(c);  // the fan's apex
        CtvVertex* e = item->GetOtherVertex(c);
        // The side running to the apex closes this triangle, and the opposite side opens the next
        // one, where g is used as prev.
        CtvEdge* g = new CtvEdge(e, d);
        // Each side of the diagonal takes the old face's texture coordinates at its end corner:
        // at the apex from the last ring edge, at e from the ring edge ending there.
        g->GetHalfEdgeTo(d)->CopyUVFrom(last->GetHalfEdgeTo(d));
        g->GetHalfEdgeTo(e)->CopyUVFrom(item->GetHalfEdgeTo(e));
        edges.Append(g);
        CtvFace* triangle = new CtvFace(prev, item, g);
        faces.Append(triangle);
        triangle->UpdateTexCoords();
        prev = g;
    }
    RelinkKeepingFlags(face, prev, ring.ElementAt(k - 2), last);
    return true;
}

// Cuts a face of k corners into k triangles meeting at centre: k - 1 new records, with the old
// face as the last. Centre is not added to any list here, and the spoke sides that end at it get
// no texture coordinates here.
bool CtvTopoMeshEditor::TriangulateAroundVertex(CtvFace* face, CtvVertex* centre, CtvCollection<CtvFace*>& faces,
    CtvCollection<CtvEdge*>& edges)
{
    if (!mesh || !face || !face->halfEdge || !centre)
        return false;
    CtvCollection<CtvHalfEdge*> corners;
    face->GetHalfEdges(corners);
    // A centre on the ring would make spokes from a corner to itself.
    for (int i = 0; i < corners.GetCount(); ++i)
        if (corners.ElementAt(i)->vertex == centre)
            return false;
    const int k = corners.GetCount();
    if (k < 3)
        return false;
    // Lets a spoke find the old face's coordinates for its corner by vertex alone.
    std::map<const CtvVertex*, CtvHalfEdge*> cornerSide;  // the ring half-edge ending at each corner
    for (int i = 0; i < k; ++i)
        cornerSide[corners.ElementAt(i)->vertex] = corners.ElementAt(i);
    CtvCollection<CtvEdge*> ring;
    ReleaseRing(face, ring);

    auto spokeTo = [&](CtvVertex* corner, bool fromCentre) {
        CtvEdge* spoke = fromCentre ? new CtvEdge(centre, corner) : new CtvEdge(corner, centre);
        spoke->GetHalfEdgeTo(corner)->CopyUVFrom(cornerSide.at(corner));
        edges.Append(spoke);
        return spoke;
    };
    CtvEdge* first = nullptr;
    CtvEdge* previous = nullptr;
    for (int i = 0; i < k; ++i) {
        CtvEdge* item = ring.ElementAt(i);
        // The index wraps so that the last edge is paired with the first. For AB, BC, CD, DA the
        // first pass gives t = B and s = A, and the last gives t = A and s = D.
        CtvVertex* t = GetCommonVertex(item, ring.ElementAt((i + 1) % k));
        CtvVertex* s = item->GetOtherVertex(t);
        if (!first)
            previous = first = spokeTo(s, true);
        if (i < k - 1) {
            CtvEdge* spoke = spokeTo(t, false);
            CtvFace* triangle = new CtvFace(previous, item, spoke);
            faces.Append(triangle);
            triangle->UpdateTexCoords();
            previous = spoke;
        } else {
            // The last triangle closes on the first spoke instead of making a second edge between
            // centre and the same corner.
            RelinkKeepingFlags(face, previous, item, first);
        }
    }
    return true;
}

// Works in three passes: halve every edge of the chosen faces, replace each face by quads around
// its centre, then reset the marks.
int CtvTopoMeshEditor::Subdivide(bool selectedOnly)
{
    if (!mesh)
        return kNoMesh;
    ++mesh->currentMark;
    CtvCollection<CtvFace*> faces;
    if (selectedOnly)
        mesh->CollectSelectedFaces(faces);
    else
        faces = mesh->faces;

    // All edges are halved before any face is replaced, so two chosen faces sharing an edge also
    // share its midpoint. A neighbour that was not chosen gains that midpoint in its ring too. The
    // loop runs over a separate list because SubdivideFace removes faces from the mesh and adds
    // new ones.
    for (int i = 0; i < faces.GetCount(); ++i) {
        CtvCollection<CtvEdge*> ring;
        faces.ElementAt(i)->GetEdges(ring);
        for (int r = 0; r < ring.GetCount(); ++r) {
            CtvEdge* e = ring.ElementAt(r);
            // A marked edge was already handled through another face or is half of one that was;
            // splitting it again would put extra points on the ring.
            if (e->mark == SUBDIVIDE_MARK)
                continue;
            e->mark = SUBDIVIDE_MARK;
            if (!SplitEdge(e, 0.5f, mesh->edges, mesh->vertices))
                continue;
            // SplitEdge appends the new half and the midpoint at the end of the lists, so the last
            // entries are the ones to mark. SubdivideFace tells midpoints from original corners by
            // this mark.
            mesh->edges.ElementAt(mesh->edges.GetCount() - 1)->mark = SUBDIVIDE_MARK;
            mesh->vertices.ElementAt(mesh->vertices.GetCount() - 1)->mark = SUBDIVIDE_MARK;
        }
    }
    for (int i = 0; i < faces.GetCount(); ++i)
        SubdivideFace(faces.ElementAt(i));

    // An edge still carrying SUBDIVIDE_MARK would be skipped by the next call.
    for (int i = 0; i < mesh->edges.GetCount(); ++i)
        mesh->edges.ElementAt(i)->mark = mesh->currentMark;
    for (int i = 0; i < mesh->vertices.GetCount(); ++i)
        mesh->vertices.ElementAt(i)->mark = mesh->currentMark;
    return kDone;
}

// Expects a ring in which original corners and marked midpoints alternate, as Subdivide prepares
// it. Each original corner yields one quad: a four-sided face arrives with n = 8 and gives four.
bool CtvTopoMeshEditor::SubdivideFace(CtvFace* face)
{
    if (!mesh || !face || !face->halfEdge)
        return false;
    CtvCollection<CtvHalfEdge*> ring;
    face->GetHalfEdges(ring);
    const int n = ring.GetCount();
    const CtvVect3<double> middle = face->GetCenter();
    CtvVertex* centre = new CtvVertex(middle.x, middle.y, middle.z);

    // The centre's texture coordinates: the sum over the corners that have them, divided by the
    // number of all ring corners.
    CtvVect3<double> uvSum;
    // Corners, coordinates, materials and selection are all read now because the face is deleted
    // before the quads are made.
    std::vector<CtvVertex*> corners;
    std::vector<CtvUV*> cornerUVs;
    for (int i = 0; i < n; ++i) {
        CtvHalfEdge* h = ring.ElementAt(i);
        corners.push_back(h->vertex);
        cornerUVs.push_back(h->GetUV());
        if (CtvUV* uv = h->GetUV())
            uvSum = uvSum + uv->coords;
    }
    CtvUV* centreUV = new CtvUV(uvSum * (1.0 / n));
    bool centreUVUsed = false;
    const CtvCollection<int> materials = face->GetMaterialIds();
    const bool selected = face->selected;

    face->mark = mesh->currentMark + 1;
    mesh->DeleteFaceKeepVertices(face);
    for (CtvVertex* v : corners)
        if (!v->halfEdge)
            mesh->RemoveVertex(v);

    // Quads must start at a midpoint. As the ring alternates, that is index 0 or, failing that,
    // index 1.
    const int start = corners[0]->mark == SUBDIVIDE_MARK ? 0 : 1;
    CtvTopoMeshCreator creator(mesh);
    int e = start;
    // With n = 8 and start = 1 the quads take corners 1-2-3, 3-4-5, 5-6-7 and 7-0-1, each closed
    // by the centre; e is then back at 1 and the loop ends.
    for (int step = 0; step < n; ++step) {
        const int f = (e + 1) % n;
        const int g = (e + 2) % n;
        CtvCollection<CtvVertex*> quad;
        for (CtvVertex* v : {corners[e], corners[f], corners[g], centre})
            quad.Append(v);
        CtvFace* made = nullptr;
        // A textured quad needs coordinates at all three ring corners; if one is missing the quad
        // is made without any.
        if (cornerUVs[e] && cornerUVs[f] && cornerUVs[g]) {
            CtvCollection<CtvUV*> uvs;
            for (CtvUV* uv : {cornerUVs[e], cornerUVs[f], cornerUVs[g], centreUV})
                uvs.Append(uv);
            made = creator.MakeTexturedFace(quad, uvs);
            if (made) {
                made->UpdateTexCoords();
                centreUVUsed = true;
            }
        } else {
            made = creator.MakeFace(quad);
        }
        // A quad the creator refuses is left out; the others are still made.
        if (made) {
            for (int m = 0; m < materials.GetCount(); ++m)
                made->AddMaterialId(materials.ElementAt(m));
            // Relies on the quad just made being the last face in the mesh.
            if (selected)
                mesh->SetFaceSelected(mesh->GetFaceCount() - 1, true);
        }
        e = g;
        if (e == start)
            break;
    }
    // A corner that no quad took back (every quad over it refused) is no longer anywhere.
    for (CtvVertex* v : corners)
        if (!v->halfEdge && v->mark != SUBDIVIDE_MARK && mesh->GetVertexIndex(v) < 0)
            delete v;
    // The centre and its coordinates were allocated before it was known whether a quad would use
    // them, so whichever stayed unused is freed here.
    if (!centreUVUsed)
        delete centreUV;
    if (!centre->halfEdge)
        delete centre;
    return true;
}
