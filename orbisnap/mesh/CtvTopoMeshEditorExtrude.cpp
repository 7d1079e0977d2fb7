// Face extrusion of the mesh editor.
#include "CtvTopoMeshEditor.h"

#include <cmath>
#include <map>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "detail/EditorLists.h"
#include "detail/MeshVectorMath.h"

namespace {

// Raises one face, or a connected group of faces, off the mesh: moved copies of the vertices and
// edges are made, the old faces are detached, and walls join the old edges to the new ones. Both
// entry points refuse bad arguments and directions lying in a face's plane before they add
// anything. The single-face path pairs corners and edges by ring order. The group path marks
// elements to tell outline from interior, settles the positions, builds the lifted faces, drops
// the interior and walls the outline last. Maps from old vertices and edges to new ones tie the
// steps together.
bool IsFinite(const CtvVect3<double>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A product that is 0 or not a number: the direction lies in the face's plane.
bool LiesInPlane(const CtvFace* f, const CtvVect3<double>& direction)
{
    // The test is exact, without tolerance: for the normal (0, 0, 1), direction (1, 0, 0) gives 0
    // and is refused, while (1, 0, 1e-9) passes. The sign is not looked at, so a direction against
    // the normal passes too. NaN needs its own test because it compares unequal to 0.
    const double dot = f->ComputeNormal().Dot(direction);
    return dot == 0.0 || std::isnan(dot);
}

// The top edge over the bottom edge e, its half-edges sharing the UV records of e's half-edges at
// the corresponding ends.
CtvEdge* MakeTopEdge(CtvEdge* e, const std::map<const CtvVertex*, CtvVertex*>& top)
{
    CtvVertex *a, *b;
    e->GetVertices(a, b);
    // Both ends of e must already be in top, since at() throws for a missing key. The new edge is
    // not yet in the mesh; the callers pass it to AddEdge.
    CtvEdge* t = new CtvEdge(top.at(a), top.at(b));
    t->sharp = true;
    for (CtvVertex* v : {a, b})
        if (CtvUV* uv = e->GetHalfEdgeTo(v)->GetUV())
            t->GetHalfEdgeTo(top.at(v))->SetUV(0, uv);
    return t;
}

// The order given is kept, and callers list edges in ring order, so each shares a vertex with the
// next and the last with the first.
CtvCollection<CtvEdge*> LoopOf(std::initializer_list<CtvEdge*> edges)
{
    CtvCollection<CtvEdge*> loop;
    for (CtvEdge* e : edges)
        loop.Append(e);
    return loop;
}

}  // namespace

int CtvTopoMeshEditor::ExtrudeFace(CtvFace* face, const CtvVect3<double>& offset)
{
    if (!mesh)
        return kNoMesh;
    const int faceIndex = mesh->GetFaceIndex(face);
    if (!face || !face->halfEdge || faceIndex < 0 || !IsFinite(offset))
        return kInvalidArguments;
    // A zero offset has a zero product with the normal and is refused here, whereas ExtrudeFaces
    // reads a zero direction as "along the normals".
    if (LiesInPlane(face, offset))
        return kDirectionInFacePlane;

    CtvCollection<CtvVertex*> corners;
    face->GetVertices(corners);
    CtvCollection<CtvEdge*> bottom;
    face->GetEdges(bottom);
    const int k = corners.GetCount();

    std::map<const CtvVertex*, CtvVertex*> top;
    std::map<const CtvVertex*, CtvEdge*> side;
    for (int i = 0; i < k; ++i) {
        CtvVertex* v = corners.ElementAt(i);
        const CtvVect3<double> p = v->position + offset;
        CtvVertex* moved = MakeVertex(p.x, p.y, p.z);
        top[v] = moved;
        CtvEdge* s = new CtvEdge(v, moved);
        s->sharp = true;
        mesh->AddEdge(s);
        side[v] = s;
    }

    // Materials and selection are read while the face is still in the mesh; nothing below touches
    // the face once it is detached.
    const CtvCollection<int> materials = face->GetMaterialIds();
    const bool selected = face->selected;
    mesh->SetFaceSelected(faceIndex, false);
    mesh->DetachFace(face);

    CtvCollection<CtvEdge*> cap;
    // Edge i must join corner i - 1 to corner i, so the walk starts from the last corner. In a
    // triangle, edge 0 joins corners 2 and 0, edge 1 joins 0 and 1, and edge 2 joins 1 and 2.
    CtvVertex* previous = corners.ElementAt(k - 1);
    for (int i = 0; i < k; ++i) {
        CtvEdge* e = bottom.ElementAt(i);
        e->sharp = true;
        CtvEdge* t = MakeTopEdge(e, top);
        mesh->AddEdge(t);
        cap.Append(t);
        CtvVertex* corner = corners.ElementAt(i);
        MakeFace(LoopOf({e, side.at(corner), t, side.at(previous)}));
        previous = corner;
    }

    if (CtvFace* lid = MakeFace(cap)) {
        lid->UpdateTexCoords();
        for (int i = 0; i < materials.GetCount(); ++i)
            lid->AddMaterialId(materials.ElementAt(i));
        if (selected)
            mesh->SetFaceSelected(mesh->GetFaceIndex(lid), true);
    }
    return kDone;
}

int CtvTopoMeshEditor::ExtrudeFaces(const CtvCollection<CtvFace*>& faces, const CtvVect3<double>& direction, double distance)
{
    if (!mesh)
        return kNoMesh;
    if (faces.GetCount() == 0 || HasNullOrRepeat(faces) || !IsFinite(direction) || !std::isfinite(distance))
        return kInvalidArguments;
    for (int i = 0; i < faces.GetCount(); ++i) {
        const CtvFace* f = faces.ElementAt(i);
        if (!f || !f->halfEdge || mesh->GetFaceIndex(f) < 0)
            return kInvalidArguments;
    }
    if (!AreFacesConnected(faces))
        return kFacesNotConnected;

    // currentMark itself is not raised, so a refusal after this point has to take the marks back
    // before it returns.
    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    const bool alongNormals = direction.x == 0 && direction.y == 0 && direction.z == 0;
    CtvCollection<CtvFace*> set = faces;
    for (int i = 0; i < set.GetCount(); ++i) {
        CtvFace* f = set.ElementAt(i);
        if (!alongNormals && LiesInPlane(f, direction)) {
            ClearFaceMarks(set);
            return kDirectionInFacePlane;
        }
        f->mark = marked;
    }

    CtvCollection<CtvVertex*> regionVertices;
    CtvCollection<CtvEdge*> regionEdges;
    std::vector<CtvHalfEdge*> outline;
    for (int i = 0; i < set.GetCount(); ++i) {
        CtvCollection<CtvVertex*> corners;
        set.ElementAt(i)->GetVertices(corners);
        for (int c = 0; c < corners.GetCount(); ++c) {
            CtvVertex* v = corners.ElementAt(c);
            // The mark doubles as a visited flag: a corner shared by several faces is listed once.
            if (v->mark != marked) {
                v->mark = marked;
                regionVertices.Append(v);
            }
        }
    }
    for (int i = 0; i < set.GetCount(); ++i) {
        CtvCollection<CtvEdge*> ring;
        set.ElementAt(i)->GetEdges(ring);
        for (int r = 0; r < ring.GetCount(); ++r) {
            CtvEdge* e = ring.ElementAt(r);
            if (e->mark == marked)
                continue;
            e->mark = marked;
            regionEdges.Append(e);
            CtvHalfEdge* h = e->halfEdge;
            CtvHalfEdge* t = h->twin;
            // The half-edge facing away from the region, if there is one. Missing faces are tested
            // first because the later tests read the face's mark. Two quads sharing an edge have 7
            // edges: 6 give an outer half-edge, while the shared one has marked faces on both
            // sides and stays interior.
            CtvHalfEdge* outer = nullptr;
            if (!h->face)
                outer = h;
            else if (!t->face)
                outer = t;
            else if (h->face->mark != marked)
                outer = h;
            else if (t->face->mark != marked)
                outer = t;
            if (outer)
                outline.push_back(outer);
        }
    }

    // Every new position is settled before anything changes: faces whose normals cancel at a
    // vertex leave no direction to move it in, and that refuses the whole region.
    std::vector<CtvVect3<double>> positions;
    for (int i = 0; i < regionVertices.GetCount(); ++i) {
        const CtvVertex* v = regionVertices.ElementAt(i);
        // The direction is not normalised: (0, 0, 2) with distance 3 moves a vertex by (0, 0, 6).
        CtvVect3<double> step = direction * distance;
        if (alongNormals) {
            CtvCollection<CtvFace*> around;
            v->GetFaces(around);
            CtvVect3<double> sum;
            // Only faces of the region count, so neighbours outside it do not tilt the step.
            // Normals (0, 0, 1) and (1, 0, 0) with distance 2 give a step of about (1.41, 0,
            // 1.41).
            for (int a = 0; a < around.GetCount(); ++a)
                if (around.ElementAt(a)->mark == marked)
                    sum = sum + around.ElementAt(a)->ComputeNormal();
            const CtvVect3<double> unit = NormalizedOrZero(sum);
            step = unit * distance;
            if (unit.Dot(unit) == 0.0 && distance != 0.0) {
                ClearFaceMarks(set);
                ClearVertexMarks(regionVertices);
                ClearEdgeMarks(regionEdges);
                return kDirectionInFacePlane;
            }
        }
        const CtvVect3<double> p = v->position + step;
        // Finite arguments can still overflow when multiplied: 1e200 times 1e200 is infinite in a
        // double.
        if (!IsFinite(p)) {
            ClearFaceMarks(set);
            ClearVertexMarks(regionVertices);
            ClearEdgeMarks(regionEdges);
            return kInvalidArguments;
        }
        positions.push_back(p);
    }

    std::map<const CtvVertex*, CtvVertex*> top;
    for (int i = 0; i < regionVertices.GetCount(); ++i) {
        const CtvVect3<double>& p = positions[static_cast<size_t>(i)];
        top[regionVertices.ElementAt(i)] = MakeVertex(p.x, p.y, p.z);
    }
    // Interior edges get a top edge as well, so neighbouring lifted faces share it and stay
    // joined.
    std::map<const CtvEdge*, CtvEdge*> topEdges;
    for (int i = 0; i < regionEdges.GetCount(); ++i) {
        CtvEdge* e = regionEdges.ElementAt(i);
        e->sharp = true;
        CtvEdge* t = MakeTopEdge(e, top);
        mesh->AddEdge(t);
        topEdges[e] = t;
    }

    for (int i = 0; i < set.GetCount(); ++i) {
        CtvFace* f = set.ElementAt(i);
        CtvCollection<CtvEdge*> ring;
        f->GetEdges(ring);
        CtvCollection<CtvEdge*> lifted;
        for (int r = 0; r < ring.GetCount(); ++r)
            lifted.Append(topEdges.at(ring.ElementAt(r)));
        const bool selected = f->selected;
        if (CtvFace* moved = MakeFace(lifted)) {
            moved->UpdateTexCoords();
            for (int m = 0; m < f->materialIds.GetCount(); ++m)
                moved->AddMaterialId(f->materialIds.ElementAt(m));
            if (selected)
                mesh->SetFaceSelected(mesh->GetFaceIndex(moved), true);
        }
        // The index is looked up afresh, as this loop keeps adding and detaching faces.
        mesh->SetFaceSelected(mesh->GetFaceIndex(f), false);
        mesh->DetachFace(f);
    }

    std::map<const CtvVertex*, CtvEdge*> side;
    for (CtvHalfEdge* o : outline) {
        CtvEdge* e = o->edge;
        CtvVertex *a, *b;
        e->GetVertices(a, b);
        for (CtvVertex* v : {a, b}) {
            if (v->mark != marked)
                continue;
            // Clearing the mark gives a vertex shared by two outline edges a single side edge, and
            // keeps it out of the interior pass below.
            v->mark = clear;
            CtvEdge* s = new CtvEdge(v, top.at(v));
            s->sharp = true;
            mesh->AddEdge(s);
            side[v] = s;
        }
        // With its mark cleared, an outline edge escapes the deletion below and remains as the
        // foot of its wall.
        e->mark = clear;
    }

    // A vertex still marked lies inside the region; it goes with its last interior edge unless an
    // edge outside the region still holds it.
    for (int i = 0; i < regionVertices.GetCount(); ++i) {
        CtvVertex* v = regionVertices.ElementAt(i);
        if (v->mark != marked)
            continue;
        for (int h = 0; h < v->halfEdges.GetCount(); ++h)
            if (v->halfEdges.ElementAt(h)->edge->mark != marked)
                v->mark = clear;
    }
    for (int i = 0; i < regionEdges.GetCount(); ++i) {
        CtvEdge* e = regionEdges.ElementAt(i);
        if (e->mark == marked)
            mesh->DeleteEdge(e);
    }

    // Walls come after the old faces are detached, which frees the region's side of each outline
    // edge. The loop runs along e from b to a, up at a, back over the top edge and down at b.
    for (CtvHalfEdge* o : outline) {
        CtvVertex* a = o->twin->vertex;
        CtvVertex* b = o->vertex;
        CtvEdge* e = o->edge;
        if (side.count(a) && side.count(b))
            MakeFace(LoopOf({e, side.at(a), topEdges.at(e), side.at(b)}));
    }
    return kDone;
}
