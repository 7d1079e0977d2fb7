// The edge chamfer of the mesh editor: every given edge becomes a band of faces, cut back from its
// end vertices, and with several levels the bands are chamfered again, more narrowly each time.
#include "CtvTopoMeshEditor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "FaceRing.h"
#include "MeshAdjacency.h"
#include "detail/ChamferCuts.h"
#include "detail/EditorLists.h"
#include "detail/MeshVectorMath.h"

namespace {

using Vec = CtvVect3<double>;

constexpr double kNoLength = 99999.0;  // start of every shortest-length search
constexpr double kFaceLimit = 0.99;  // share of a face's own sizes that a band may take
constexpr double kWideCorner = 0.75;  // perpendiculars closer than this meet at a wide corner
constexpr double kReflexTolerance = 5e-05;

Vec Position(const CtvHalfEdge* h)
{
    return h->vertex->position;
}

// The direction of a ring half-edge, from where it starts to where it ends.
Vec Direction(const CtvHalfEdge* h)
{
    return Position(h) - Position(h->previous);
}

// The unit perpendicular of a ring direction that points into the face of normal n.
Vec InwardPerpendicular(const Vec& n, const Vec& direction)
{
    return NormalizedOrZero(n.Cross(direction));
}

// The point offset by d from corner c between two edges with inward perpendiculars p and o: at a
// wide corner half way along both, else the full offset along each. Used also where a corner is
// degenerate, since it never divides.
Vec CornerOffset(const Vec& c, const Vec& p, const Vec& o, double d, bool wide)
{
    if (wide)
        return c + (p * d + o * d) * 0.5;
    return c + p * d + o * d;
}

double TopoMeshEditorChamferEdgeLength(const CtvEdge* e)
{
    CtvVertex *a, *b;
    e->GetVertices(a, b);
    return Length(a->position - b->position);
}

// A side of a chain of chamfered edges inside one face: the run of consecutive chain half-edges
// (none in a face that only has a chamfered corner), the vertices where the cuts left the band's
// entry X and exit Y, and the path points between them (offsets at the run's inner corners and at
// reflex ends), each with the chain corner it was offset from. The face is split through the face
// of `anchor`, a half-edge beside the run that no other join replaces.
struct ChainSide {
    std::vector<CtvHalfEdge*> run;
    CtvHalfEdge* anchor = nullptr;
    CtvVertex* entry = nullptr;
    CtvVertex* exit = nullptr;
    std::vector<Vec> points;
    std::vector<CtvVertex*> corners;
};

// The offset point at a chain corner v between the ring pieces from `before` and to `after`, when
// the corner is straight or reflex in the face (a straight join would leave it), else nothing.
bool ReflexCornerOffset(const Vec& before, const Vec& v, const Vec& after, const Vec& n, double d, Vec& out)
{
    const Vec w = InwardPerpendicular(n, after - v);
    const Vec towards = NormalizedOrZero(before - after);
    if (w.Dot(w) == 0 || towards.Dot(towards) == 0 || towards.Dot(w) > kReflexTolerance)
        return false;
    const Vec p = InwardPerpendicular(n, v - before);
    const Vec o = InwardPerpendicular(n, after - v);
    out = CornerOffset(v, p, o, d, p.Dot(o) >= kWideCorner);
    return true;
}

// The offset points of one side: at each inner corner of the run, and at an end whose corner in
// the face is straight or reflex.
void PlanSidePath(ChainSide& side, const Vec& n, double d)
{
    Vec extra;
    if (side.run.empty()) {
        CtvVertex* v = side.anchor->vertex;
        if (ReflexCornerOffset(side.entry->position, v->position, side.exit->position, n, d, extra)) {
            side.points.push_back(extra);
            side.corners.push_back(v);
        }
        return;
    }
    CtvHalfEdge* first = side.run.front();
    CtvHalfEdge* last = side.run.back();
    // Entry X -> s -> q, mirrored: the corner is reflex when q is not inside the line X-s.
    {
        const Vec x = side.entry->position;
        const Vec s = Position(first->previous);
        const Vec q = Position(first);
        const Vec w = InwardPerpendicular(n, s - x);
        const Vec towards = NormalizedOrZero(q - x);
        if (w.Dot(w) > 0 && towards.Dot(towards) > 0 && towards.Dot(w) <= kReflexTolerance) {
            const Vec p = InwardPerpendicular(n, s - x);
            const Vec o = InwardPerpendicular(n, q - s);
            side.points.push_back(CornerOffset(s, p, o, d, p.Dot(o) >= kWideCorner));
            side.corners.push_back(first->previous->vertex);
        }
    }
    for (size_t j = 0; j + 1 < side.run.size(); ++j) {
        const Vec p = InwardPerpendicular(n, Direction(side.run[j]));
        const Vec o = InwardPerpendicular(n, Direction(side.run[j + 1]));
        side.points.push_back(CornerOffset(Position(side.run[j]), p, o, d, p.Dot(o) > kWideCorner));
        side.corners.push_back(side.run[j]->vertex);
    }
    if (ReflexCornerOffset(Position(last->previous), Position(last), side.exit->position, n, d, extra)) {
        side.points.push_back(extra);
        side.corners.push_back(last->vertex);
    }
}

// The inner point of a corner of an inset face. Triangles move every corner towards the centre by
// the same length s = d / sin(a), a the angle at the first corner between its incoming edge and
// the centre, never beyond 0.99 of the way; other faces offset each corner along the bisector of
// its edges' inward perpendiculars, so that both edges are d away.
Vec InsetPoint(const CtvHalfEdge* h, const Vec& n, const Vec& centre, double s, bool triangle, double d)
{
    const Vec c = Position(h);
    const Vec p = InwardPerpendicular(n, Direction(h));
    const Vec o = InwardPerpendicular(n, Direction(h->next));
    const bool wide = p.Dot(o) >= kWideCorner;
    if (triangle) {
        const Vec toCentre = centre - c;
        const double distance = Length(toCentre);
        if (!(s > 0) || !std::isfinite(s) || !(distance > 0))
            return CornerOffset(c, p, o, d, true);
        return c + toCentre * ((s < distance ? s : kFaceLimit * distance) / distance);
    }
    if (wide)
        return CornerOffset(c, p, o, d, true);
    const Vec q = NormalizedOrZero(p * d + o * d);
    const Vec along = NormalizedOrZero(Direction(h->next));
    const double sine = Length(q.Cross(along));
    if (q.Dot(q) == 0 || !(sine > 1e-9))
        return CornerOffset(c, p, o, d, true);
    return c + q * (d / sine);
}

}  // namespace

int CtvTopoMeshEditor::ChamferEdges(CtvCollection<CtvEdge*> edges, double x, int levels)
{
    if (!mesh)
        return kNoMesh;
    if (edges.GetCount() == 0 || levels <= 0 || !(x > 0.0 && x < 1.0) || HasNullOrRepeat(edges))
        return kInvalidArguments;
    if (!AreAllListed(mesh->edges, edges))
        return kInvalidArguments;
    for (int i = 0; i < edges.GetCount(); ++i)
        if (!edges.ElementAt(i)->halfEdge)
            return kInvalidArguments;
    return ChamferLevel(edges, levels, levels, x);
}

int CtvTopoMeshEditor::ChamferFaceEdges(CtvCollection<CtvFace*> faces, double x)
{
    if (!mesh)
        return kNoMesh;
    if (HasNullOrRepeat(faces))
        return kInvalidArguments;
    for (int i = 0; i < faces.GetCount(); ++i)
        if (!faces.ElementAt(i)->halfEdge || mesh->GetFaceIndex(faces.ElementAt(i)) < 0)
            return kInvalidArguments;
    const int marked = mesh->currentMark + 1;
    std::vector<std::pair<CtvEdge*, int>> saved;
    for (int i = 0; i < faces.GetCount(); ++i)
        ForEachRingHalfEdge(faces.ElementAt(i), [&](CtvHalfEdge* h) {
            if (h->edge->mark != marked) {
                saved.emplace_back(h->edge, h->edge->mark);
                h->edge->mark = marked;
            }
        });
    CtvCollection<CtvEdge*> edges;
    for (int i = 0; i < faces.GetCount(); ++i)
        ForEachRingHalfEdge(faces.ElementAt(i), [&](CtvHalfEdge* h) {
            if (h->edge->mark == marked) {
                h->edge->mark = mesh->currentMark;
                edges.Append(h->edge);
            }
        });
    // The listing marks are only the caller's business when the chamfer runs: a refused chamfer
    // leaves every mark as it found it.
    for (const auto& [e, mark] : saved)
        e->mark = mark;
    // The chamfer's refusals come before it changes anything, so they are the answer here too.
    return ChamferEdges(edges, x, 1);
}

int CtvTopoMeshEditor::ChamferLevel(CtvCollection<CtvEdge*> edges, int n, int k, double x)
{
    if (n <= 0)
        return kDone;
    if (!mesh)
        return kNoMesh;
    // Border edges are refused before any mark is set, so the mesh stays exactly as it was.
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvEdge* e = edges.ElementAt(i);
        if (!e || !e->halfEdge || !e->halfEdge->face || !e->halfEdge->twin->face)
            return kBorderEdgeInChain;
    }
    const int clear = mesh->currentMark;
    const int marked = clear + 1;

    // E marked; V, the end vertices of E once each in the order met, marked.
    CtvCollection<CtvVertex*> chamfered;
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvEdge* e = edges.ElementAt(i);
        e->mark = marked;
    }
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvEdge* e = edges.ElementAt(i);
        for (CtvVertex* v : {e->halfEdge->vertex, e->halfEdge->twin->vertex})
            if (v->mark != marked) {
                v->mark = marked;
                chamfered.Append(v);
            }
    }

    // F: the faces whose every ring edge is in E, each with the half-edge it was met by.
    CtvCollection<CtvFace*> selected;
    std::vector<CtvHalfEdge*> selectedStart;
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvEdge* e = edges.ElementAt(i);
        for (CtvHalfEdge* h : {e->halfEdge, e->halfEdge->twin}) {
            CtvFace* f = h->face;
            if (f->mark == marked)
                continue;
            bool all = true;
            ForEachRingHalfEdge(f, [&](CtvHalfEdge* r) { all = all && r->edge->mark == marked; });
            if (all) {
                f->mark = marked;
                selected.Append(f);
                selectedStart.push_back(h);
            }
        }
    }

    // The width of the level. A: the edges at the chamfered vertices outside E; one whose both
    // ends are chamfered is cut from both and counts half.
    CtvCollection<CtvEdge*> adjacent;
    double shortestAdjacent = kNoLength;
    for (int i = 0; i < chamfered.GetCount(); ++i) {
        CtvVertex* v = chamfered.ElementAt(i);
        CtvCollection<CtvEdge*> fan;
        v->GetFanEdges(fan);
        for (int j = 0; j < fan.GetCount(); ++j) {
            CtvEdge* e = fan.ElementAt(j);
            if (e->mark == marked)
                continue;
            e->mark = marked;
            adjacent.Append(e);
            double length = TopoMeshEditorChamferEdgeLength(e);
            if (e->GetOtherVertex(v)->mark == marked)
                length /= 2;
            if (length < shortestAdjacent)
                shortestAdjacent = length;
        }
    }
    double faceLimit = shortestAdjacent;
    for (int i = 0; i < selected.GetCount(); ++i) {
        const Vec centre = selected.ElementAt(i)->GetCenter();
        ForEachRingHalfEdge(selected.ElementAt(i), [&](CtvHalfEdge* h) {
            faceLimit = std::min(faceLimit, kFaceLimit * Length(centre - h->edge->GetMiddle()));
            faceLimit = std::min(faceLimit, kFaceLimit * TopoMeshEditorChamferEdgeLength(h->next->edge));
            faceLimit = std::min(faceLimit, kFaceLimit * TopoMeshEditorChamferEdgeLength(h->edge));
        });
    }
    CtvEdge* shortest = edges.ElementAt(0);
    double shortestHalf = TopoMeshEditorChamferEdgeLength(shortest) / 2;
    for (int i = 1; i < edges.GetCount(); ++i) {
        const double half = TopoMeshEditorChamferEdgeLength(edges.ElementAt(i)) / 2;
        if (half < shortestHalf) {
            shortestHalf = half;
            shortest = edges.ElementAt(i);
        }
    }
    double v = shortestAdjacent != kNoLength ? shortestAdjacent : shortestHalf;
    v = std::min(v, faceLimit);
    double d;
    if (k == 1) {
        d = v * x;
    } else if (n == k) {
        // The first of several levels takes 2^(n-1) / (2^n - 1) of the width, so that the widths
        // of all levels add up to it.
        const double half = std::ldexp(1.0, n - 1);
        d = v * x * half / (2 * half - 1);
    } else {
        const CtvHalfEdge* h = shortest->halfEdge;
        const Vec at = Position(h);
        const Vec p = NormalizedOrZero(Position(h->next) - at);
        const Vec o = NormalizedOrZero(Position(h->twin->previous->previous) - at);
        d = v / (1 + Length(p - o) / 2);
    }

    CtvCollection<CtvEdge*> allEdges = edges;
    if (!(d > 0) || !std::isfinite(d)) {
        // Nothing to cut: an edge or face of no size. The level leaves the mesh as it was.
        ClearEdgeMarks(adjacent);
        ClearVertexMarks(chamfered);
        ClearFaceMarks(selected);
        ClearEdgeMarks(allEdges);
        return kDone;
    }

    // Cuts at d from every chamfered end. A shortest adjacent edge of length 0 gave d = 0 above,
    // so every length divided by here is positive.
    for (int i = 0; i < adjacent.GetCount(); ++i) {
        CtvEdge* e = adjacent.ElementAt(i);
        e->mark = clear;
        CutFromMarkedEnds(*this, e, d / TopoMeshEditorChamferEdgeLength(e), marked);
    }

    // Edges between two selected faces are inset with the faces, not banded.
    for (int i = 0; i < selected.GetCount(); ++i)
        ForEachRingHalfEdge(selected.ElementAt(i), [&](CtvHalfEdge* h) {
            if (h->twin->face && h->twin->face->mark == marked)
                h->edge->mark = clear;
        });

    // Sides of the chains. Rather than walking each chain from face to face, every face beside a
    // chain that is not itself selected is visited once, and each run of consecutive chain edges
    // in its ring is one side of a chain there: that visits every side once and joins the same
    // cut vertices through the same faces as a walk along the chain would. The faces a chain only
    // touches at a corner need no join of their own: the corners below join those cut vertices.
    std::vector<ChainSide> sides;
    std::unordered_set<const CtvFace*> visited;
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvEdge* e = edges.ElementAt(i);
        if (e->mark != marked)
            continue;
        for (CtvHalfEdge* h : {e->halfEdge, e->halfEdge->twin}) {
            CtvFace* f = h->face;
            if (f->mark == marked || !visited.insert(f).second)
                continue;
            CtvCollection<CtvHalfEdge*> ring;
            f->GetHalfEdges(ring);
            const int count = ring.GetCount();
            int start = -1;
            for (int r = 0; r < count && start < 0; ++r)
                if (ring.ElementAt(r)->edge->mark != marked)
                    start = r;
            if (start < 0)
                continue;
            const Vec normal = f->ComputeNormal();
            ChainSide side;
            for (int r = 1; r <= count; ++r) {
                CtvHalfEdge* x = ring.ElementAt((start + r) % count);
                if (x->edge->mark == marked) {
                    side.run.push_back(x);
                    continue;
                }
                if (side.run.empty())
                    continue;
                side.anchor = side.run.front();
                side.entry = side.run.front()->previous->previous->vertex;
                side.exit = x->vertex;
                PlanSidePath(side, normal, d);
                sides.push_back(std::move(side));
                side = ChainSide();
            }
        }
    }
    // Faces that only have a chamfered corner, between two cut edges: their two cut vertices are
    // joined too, so that the corner below merges only the small pieces at the vertex.
    for (int i = 0; i < chamfered.GetCount(); ++i) {
        CtvVertex* c = chamfered.ElementAt(i);
        for (int j = 0; j < c->halfEdges.GetCount(); ++j) {
            CtvHalfEdge* h = c->halfEdges.ElementAt(j);
            if (!h->face || h->face->mark == marked || h->edge->mark == marked || h->next->edge->mark == marked)
                continue;
            ChainSide side;
            side.anchor = h;
            side.entry = h->previous->vertex;
            side.exit = h->next->vertex;
            PlanSidePath(side, h->face->ComputeNormal(), d);
            sides.push_back(std::move(side));
        }
    }
    for (ChainSide& side : sides) {
        CtvFace* f = side.anchor->face;
        if (!f || side.entry == side.exit)
            continue;
        if (side.points.empty()) {
            if (!FindEdge(side.entry, side.exit))
                SplitFace(f, side.entry, side.exit, mesh->faces, mesh->edges);
            continue;
        }
        CtvCollection<Vec> path;
        for (const Vec& p : side.points)
            path.Append(p);
        if (!SplitFaceAlongPath(f, side.entry, side.exit, path, mesh->faces, mesh->edges, mesh->vertices))
            continue;
        const int first = mesh->GetVertexCount() - path.GetCount();
        for (size_t j = 0; j < side.corners.size(); ++j)
            ConnectVertices(mesh->vertices.ElementAt(first + static_cast<int>(j)), side.corners[j]);
    }
    for (int i = 0; i < edges.GetCount(); ++i)
        edges.ElementAt(i)->mark = marked;

    // Insets: each selected face becomes an inner copy at d from its edges, joined to its old
    // ring by one quad per edge.
    for (int i = 0; i < selected.GetCount(); ++i) {
        CtvFace* f = selected.ElementAt(i);
        CtvCollection<CtvHalfEdge*> ring;
        for (CtvHalfEdge* h = selectedStart[static_cast<size_t>(i)];;) {
            ring.Append(h);
            h = h->next;
            if (h == selectedStart[static_cast<size_t>(i)])
                break;
        }
        const int m = ring.GetCount();
        if (m < 3)
            continue;
        const Vec n = f->ComputeNormal();
        const Vec centre = f->GetCenter();
        const bool triangle = m == 3;
        double s = 0;
        if (triangle) {
            const CtvHalfEdge* h = ring.ElementAt(0);
            const Vec back = NormalizedOrZero(Position(h->previous) - Position(h));
            const Vec inward = NormalizedOrZero(centre - Position(h));
            const double sine = Length(back.Cross(inward));
            s = sine > 1e-9 ? d / sine : 0;
        }
        std::vector<CtvVertex*> corner;
        CtvCollection<Vec> inner;
        for (int c = 0; c < m; ++c) {
            corner.push_back(ring.ElementAt(c)->vertex);
            inner.Append(InsetPoint(ring.ElementAt(c), n, centre, s, triangle, d));
        }
        std::vector<CtvVertex*> made;
        CtvCollection<Vec> firstPath;
        firstPath.Append(inner.ElementAt(1));
        firstPath.Append(inner.ElementAt(0));
        if (!SplitFaceAlongPath(f, corner[1], corner[0], firstPath, mesh->faces, mesh->edges, mesh->vertices))
            continue;
        made.push_back(mesh->vertices.ElementAt(mesh->GetVertexCount() - 1));  // corner 0's
        made.push_back(mesh->vertices.ElementAt(mesh->GetVertexCount() - 2));  // corner 1's
        bool whole = true;
        for (int c = 2; c < m && whole; ++c) {
            CtvCollection<Vec> one;
            one.Append(inner.ElementAt(c));
            whole = ConnectVerticesVia(corner[static_cast<size_t>(c)], made.back(), one) == kDone;
            if (whole)
                made.push_back(mesh->vertices.ElementAt(mesh->GetVertexCount() - 1));
        }
        if (whole)
            ConnectVertices(made.front(), made.back());
    }
    ClearFaceMarks(selected);

    // What the next level chamfers: the edges two steps along the ring from each edge of E (the
    // band's new sides and the insets' inner edges) and, at a corner where more than two edges
    // of E meet, the sides of the corner face. They are read now, as vertex pairs, because the
    // corners below merge the faces of E away.
    std::vector<std::pair<CtvVertex*, CtvVertex*>> following;
    for (int i = 0; i < edges.GetCount(); ++i) {
        CtvEdge* e = edges.ElementAt(i);
        for (CtvHalfEdge* h : {e->halfEdge, e->halfEdge->twin})
            if (h->next && h->next->next) {
                CtvVertex *a, *b;
                h->next->next->edge->GetVertices(a, b);
                following.emplace_back(a, b);
            }
    }
    for (int i = 0; i < chamfered.GetCount(); ++i) {
        CtvCollection<CtvEdge*> fan;
        chamfered.ElementAt(i)->GetFanEdges(fan);
        std::vector<CtvVertex*> ends;
        int inE = 0;
        for (int j = 0; j < fan.GetCount(); ++j) {
            if (fan.ElementAt(j)->mark == marked)
                ++inE;
            else
                ends.push_back(fan.ElementAt(j)->GetOtherVertex(chamfered.ElementAt(i)));
        }
        if (inE > 2 && ends.size() > 1)
            for (size_t j = 0; j < ends.size(); ++j)
                following.emplace_back(ends[j], ends[(j + ends.size() - 1) % ends.size()]);
    }

    // Corners: the faces around each chamfered vertex merge into one (the vertex goes with the
    // edges inside), and the cut vertices around it are joined in turn into the corner face. No
    // vertex is made here, so a vertex merged away earlier in this loop is simply no longer
    // listed.
    for (int i = 0; i < chamfered.GetCount(); ++i) {
        CtvVertex* c = chamfered.ElementAt(i);
        if (mesh->GetVertexIndex(c) < 0)
            continue;
        CtvCollection<CtvEdge*> fan;
        c->GetFanEdges(fan);
        std::vector<CtvVertex*> ends;
        for (int j = 0; j < fan.GetCount(); ++j)
            if (fan.ElementAt(j)->mark != marked)
                ends.push_back(fan.ElementAt(j)->GetOtherVertex(c));
        c->mark = clear;
        CtvCollection<CtvFace*> around;
        c->GetFanFaces(around);
        if (MergeFaceSet(around) == kMaterialsIncompatible) {
            for (int j = 0; j < around.GetCount(); ++j) {
                CtvFace* f = around.ElementAt(j);
                const CtvCollection<int> ids = f->GetMaterialIds();
                for (int m = 0; m < ids.GetCount(); ++m)
                    f->RemoveMaterialId(ids.ElementAt(m));
            }
            MergeFaceSet(around);
        }
        for (size_t j = 1; j < ends.size(); ++j)
            ConnectVertices(ends[j], ends[j - 1]);
        if (ends.size() > 2)
            ConnectVertices(ends.front(), ends.back());
    }

    // The new selection, and the edges of the next level.
    std::unordered_set<const CtvVertex*> alive;
    for (int i = 0; i < mesh->GetVertexCount(); ++i)
        alive.insert(mesh->vertices.ElementAt(i));
    CtvCollection<CtvEdge*> made;
    for (const auto& [a, b] : following) {
        if (!alive.count(a) || !alive.count(b))
            continue;
        CtvEdge* e = FindEdge(a, b);
        if (e && e->mark != marked) {
            e->mark = marked;
            made.Append(e);
        }
    }
    ClearEdgeMarks(made);
    mesh->ClearSelection();
    // Indexed once: a search through the edge list per new edge would grow with the square of the
    // mesh.
    std::unordered_map<const CtvEdge*, int> edgeIndex;
    for (int i = 0; i < mesh->GetEdgeCount(); ++i)
        edgeIndex.emplace(mesh->edges.ElementAt(i), i);
    for (int i = 0; i < made.GetCount(); ++i)
        mesh->SetEdgeSelected(edgeIndex.at(made.ElementAt(i)), true);

    ChamferLevel(made, n - 1, k, x);
    return kDone;
}
