// Drawn outlines of the mesh editor: a closed polygon of points on the surface is cut into the
// faces it crosses and, for the extrude forms, the faces it encloses are extruded.
#include "CtvTopoMeshEditor.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "FaceRing.h"
#include "MeshAdjacency.h"
#include "MeshPredicates.h"
#include "detail/EditorLists.h"
#include "detail/MeshVectorMath.h"

namespace {

using Vec = CtvVect3<double>;

constexpr double kFar = 99999.0;  // start of every nearest-distance search

bool SamePosition(const Vec& a, const Vec& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Distance from p to the segment a-b: to the nearer end when the foot of the perpendicular falls
// beyond it.
double DistanceToSegment(const Vec& p, const Vec& a, const Vec& b)
{
    const Vec ab = b - a;
    const double length2 = ab.Dot(ab);
    if (!(length2 > 0))
        return Length(p - a);
    const double t = (p - a).Dot(ab) / length2;
    if (t <= 0)
        return Length(p - a);
    if (t >= 1)
        return Length(p - b);
    return Length(p - (a + ab * t));
}

// The Newell normal (not normalised) of the closed polygon.
Vec PolygonNormal(const std::vector<Vec>& points)
{
    Vec newell;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec& p = points[i];
        const Vec& q = points[(i + 1) % n];
        newell = newell + Vec((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
    }
    return newell;
}

Vec StartOf(const CtvHalfEdge* h)
{
    return h->previous->vertex->position;
}

// True when the segment from ring vertex v to p meets no ring edge of the face except those that
// end at v.
bool IsClearBridge(const CtvCollection<CtvHalfEdge*>& ring, const CtvVertex* v, const Vec& p)
{
    for (int i = 0; i < ring.GetCount(); ++i) {
        const CtvHalfEdge* h = ring.ElementAt(i);
        if (h->vertex == v || h->previous->vertex == v)
            continue;
        Vec at;
        if (IntersectSegmentsClosed(v->position, p, StartOf(h), h->vertex->position, at))
            return false;
    }
    return true;
}

// The parameter of the edge at which it holds the point at `distanceFromSecond` from its second
// vertex; single precision, as edge splits take it.
float EdgeParameterAt(const CtvEdge* e, const Vec& point)
{
    CtvVertex *v1, *v2;
    e->GetVertices(v1, v2);
    const double length = Length(v1->position - v2->position);
    return length > 0 ? static_cast<float>(Length(point - v2->position) / length) : 0.5f;
}

}  // namespace

int CtvTopoMeshEditor::ImprintOutlineInFace(CtvCollection<Vec>& outline, CtvFace* face)
{
    return OutlineInFace(outline, face, 0.0, false);
}

int CtvTopoMeshEditor::ExtrudeOutlineInFace(CtvCollection<Vec>& outline, CtvFace* face, double distance)
{
    return OutlineInFace(outline, face, distance, true);
}

int CtvTopoMeshEditor::ImprintOutline(const CtvCollection<Vec>& outline, const CtvCollection<CtvFace*>& faces)
{
    return OutlineAcrossFaces(outline, faces, 0.0, false);
}

int CtvTopoMeshEditor::ExtrudeOutline(const CtvCollection<Vec>& outline, const CtvCollection<CtvFace*>& faces,
    double distance)
{
    return OutlineAcrossFaces(outline, faces, distance, true);
}

int CtvTopoMeshEditor::OutlineInFace(CtvCollection<Vec>& outline, CtvFace* face, double distance, bool extrude)
{
    if (!mesh)
        return kNoMesh;
    if (!face)
        return kBadArrangement;
    if (outline.GetCount() == 0 || !face->halfEdge || mesh->GetFaceIndex(face) < 0 || !std::isfinite(distance))
        return kInvalidArguments;
    for (int i = 0; i < outline.GetCount(); ++i)
        if (!IsFinitePoint(outline.ElementAt(i)))
            return kInvalidArguments;

    CtvCollection<CtvHalfEdge*> ring;
    face->GetHalfEdges(ring);
    const Vec facing = face->ComputeNormal();

    // The face the outline closes runs against the outline's own order; so that it faces the
    // way the face does, and rises rather than sinks, the outline is read clockwise about it.
    {
        std::vector<Vec> points;
        for (int i = 0; i < outline.GetCount(); ++i)
            points.push_back(outline.ElementAt(i));
        if (PolygonNormal(points).Dot(facing) > 0) {
            outline.Clear();
            for (auto p = points.rbegin(); p != points.rend(); ++p)
                outline.Append(*p);
        }
    }

    // The outline with every point where it crosses the face's ring inserted in place.
    {
        const CtvCollection<Vec> copy = outline;
        outline.Clear();
        const int n = copy.GetCount();
        for (int i = 0; i < n; ++i) {
            const Vec& p = copy.ElementAt(i);
            const Vec& q = copy.ElementAt((i + 1) % n);
            outline.Append(p);
            for (int r = 0; r < ring.GetCount(); ++r) {
                Vec at;
                if (IntersectSegments(p, q, StartOf(ring.ElementAt(r)), ring.ElementAt(r)->vertex->position, at))
                    outline.Append(at);
            }
        }
    }
    const int n = outline.GetCount();

    // The ring edge nearest to each point, for the tie-up of points that lie on the ring.
    std::vector<CtvHalfEdge*> nearestEdge(static_cast<size_t>(n), nullptr);
    std::vector<double> nearestDistance(static_cast<size_t>(n), kFar);
    if (extrude)
        for (int i = 0; i < n; ++i)
            for (int r = 0; r < ring.GetCount(); ++r) {
                const CtvHalfEdge* h = ring.ElementAt(r);
                const double d = DistanceToSegment(outline.ElementAt(i), StartOf(h), h->vertex->position);
                if (d < nearestDistance[static_cast<size_t>(i)]) {
                    nearestDistance[static_cast<size_t>(i)] = d;
                    nearestEdge[static_cast<size_t>(i)] = ring.ElementAt(r);
                }
            }

    // First bridge: the closest pair of a ring vertex and an outline point that sees it.
    int ringIndex = -1, pointIndex = -1;
    double best = kFar;
    for (int r = 0; r < ring.GetCount(); ++r) {
        CtvVertex* v = ring.ElementAt(r)->vertex;
        for (int i = 0; i < n; ++i) {
            const double d = Length(outline.ElementAt(i) - v->position);
            if (d < best && IsClearBridge(ring, v, outline.ElementAt(i))) {
                best = d;
                ringIndex = r;
                pointIndex = i;
            }
        }
    }
    if (ringIndex < 0 || n < 2)
        return kBadArrangement;
    const int m = ring.GetCount();
    CtvVertex* a = ring.ElementAt(ringIndex)->vertex;
    CtvVertex* before = ring.ElementAt((ringIndex + m - 1) % m)->vertex;
    CtvVertex* after = ring.ElementAt((ringIndex + 1) % m)->vertex;

    // Second bridge, from the ring vertex before or after the first one.
    auto nearestSeen = [&](CtvVertex* v, double& distanceOut) {
        int found = -1;
        distanceOut = kFar;
        for (int i = 0; i < n; ++i) {
            if (i == pointIndex)
                continue;
            const double d = Length(outline.ElementAt(i) - v->position);
            if (d < distanceOut && IsClearBridge(ring, v, outline.ElementAt(i))) {
                distanceOut = d;
                found = i;
            }
        }
        return found;
    };
    double beforeDistance, afterDistance;
    const int beforePoint = nearestSeen(before, beforeDistance);
    const int afterPoint = nearestSeen(after, afterDistance);
    CtvVertex *start, *end;
    int s, e;
    if (afterPoint >= 0 && afterDistance <= beforeDistance) {
        start = after;
        s = afterPoint;
        end = a;
        e = pointIndex;
    } else if (beforePoint >= 0) {
        start = a;
        s = pointIndex;
        end = before;
        e = beforePoint;
    } else {
        return kBadArrangement;
    }
    if (e == (s + 1) % n)
        std::swap(s, e);
    CtvCollection<Vec> inner, rest;
    for (int i = s;; i = (i + 1) % n) {
        inner.Append(outline.ElementAt(i));
        if (i == e)
            break;
    }
    for (int i = (e + 1) % n; i != s; i = (i + 1) % n)
        rest.Append(outline.ElementAt(i));

    // The face is cut from one bridge end through the outline to the other; the rest of the
    // outline then closes it into a face of its own on the far side of the first cut.
    if (!SplitFaceAlongPath(face, start, end, inner, mesh->faces, mesh->edges, mesh->vertices))
        return kBadArrangement;
    CtvEdge* ringEdge = FindEdge(start, end);
    CtvHalfEdge* h = ringEdge ? GetHalfEdgeTo(ringEdge, start) : nullptr;
    if (!h || !h->face || !h->next || !h->next->next)
        return kDone;
    CtvVertex* from = h->previous->previous->vertex;
    CtvVertex* to = h->next->vertex;
    CtvFace* across = h->next->next->twin->face;
    if (across) {
        if (rest.GetCount() > 0)
            SplitFaceAlongPath(across, from, to, rest, mesh->faces, mesh->edges, mesh->vertices);
        else if (!FindEdge(from, to))
            SplitFace(across, from, to, mesh->faces, mesh->edges);
    }
    CtvFace* enclosed = h->next->next->twin->face;
    if (!extrude || !enclosed)
        return kDone;
    ExtrudeFace(enclosed, facing * distance);

    // Outline points on the ring: the new vertex there is tied to both ends of the ring edge it
    // lies on, and the sliver between them goes.
    std::vector<CtvHalfEdge*> order;
    std::vector<std::vector<CtvVertex*>> onEdge;
    for (int i = 0; i < n; ++i) {
        CtvHalfEdge* ringSide = nearestEdge[static_cast<size_t>(i)];
        if (!ringSide || nearestDistance[static_cast<size_t>(i)] != 0.0 || !ringSide->face)
            continue;
        CtvVertex* at = nullptr;
        ForEachRingHalfEdge(ringSide->face, [&](CtvHalfEdge* x) {
            if (!at && SamePosition(x->vertex->position, outline.ElementAt(i)))
                at = x->vertex;
        });
        if (!at)
            continue;
        size_t k = 0;
        while (k < order.size() && order[k] != ringSide)
            ++k;
        if (k == order.size()) {
            order.push_back(ringSide);
            onEdge.emplace_back();
        }
        onEdge[k].push_back(at);
    }
    std::unordered_set<const CtvHalfEdge*> gone;
    for (size_t k = 0; k < order.size(); ++k) {
        CtvHalfEdge* x = order[k];
        if (gone.count(x) || !x->face || !x->previous)
            continue;
        auto nearestTo = [&](const CtvVertex* v) {
            CtvVertex* found = nullptr;
            double d = kFar;
            for (CtvVertex* c : onEdge[k])
                if (Length(c->position - v->position) < d) {
                    d = Length(c->position - v->position);
                    found = c;
                }
            return found;
        };
        CtvVertex* endVertex = x->vertex;
        CtvVertex* startVertex = x->previous->vertex;
        ConnectVertices(endVertex, nearestTo(endVertex));
        ConnectVertices(startVertex, nearestTo(startVertex));
        CtvFace* sliver = x->face;
        if (!sliver)
            continue;
        ForEachRingHalfEdge(sliver, [&](CtvHalfEdge* y) {
            gone.insert(y);
            gone.insert(y->twin);
        });
        ++mesh->currentMark;
        mesh->DeleteFace(sliver);
    }
    return kDone;
}

int CtvTopoMeshEditor::OutlineAcrossFaces(const CtvCollection<Vec>& outlineIn, const CtvCollection<CtvFace*>& faces,
    double distance, bool extrude)
{
    if (!mesh)
        return kNoMesh;
    const int n = outlineIn.GetCount();
    if (n == 0 || faces.GetCount() == 0 || HasNullOrRepeat(faces) || !std::isfinite(distance))
        return kInvalidArguments;
    for (int i = 0; i < n; ++i)
        if (!IsFinitePoint(outlineIn.ElementAt(i)))
            return kInvalidArguments;
    for (int i = 0; i < faces.GetCount(); ++i)
        if (!faces.ElementAt(i)->halfEdge || mesh->GetFaceIndex(faces.ElementAt(i)) < 0)
            return kInvalidArguments;

    // The face of each point: the extrude form counts every candidate that holds it and refuses a
    // point held twice; the imprint form takes the first.
    std::vector<CtvFace*> holder(static_cast<size_t>(n), nullptr);
    int recorded = 0;
    for (int i = 0; i < n; ++i)
        for (int f = 0; f < faces.GetCount(); ++f) {
            if (!IsPointInFace(outlineIn.ElementAt(i), faces.ElementAt(f)))
                continue;
            ++recorded;
            if (!holder[static_cast<size_t>(i)])
                holder[static_cast<size_t>(i)] = faces.ElementAt(f);
            if (!extrude)
                break;
        }
    if (recorded != n)
        return kInvalidArguments;
    bool oneFace = true;
    for (int i = 1; i < n; ++i)
        oneFace = oneFace && holder[static_cast<size_t>(i)] == holder[0];
    if (oneFace) {
        CtvCollection<Vec> copy = outlineIn;
        return OutlineInFace(copy, holder[0], distance, extrude);
    }

    // Drawn the other way round, the enclosed side would be everything outside: the outline is
    // read counter-clockwise about the faces' normals.
    std::vector<Vec> points;
    for (int i = 0; i < n; ++i)
        points.push_back(outlineIn.ElementAt(i));
    {
        Vec facing;
        for (int i = 0; i < n; ++i)
            facing = facing + holder[static_cast<size_t>(i)]->ComputeNormal();
        if (PolygonNormal(points).Dot(facing) < 0) {
            std::reverse(points.begin(), points.end());
            std::reverse(holder.begin(), holder.end());
        }
    }

    int first = 0;
    while (holder[static_cast<size_t>(first)] == holder[static_cast<size_t>((first + n - 1) % n)])
        ++first;

    // The split edge's new vertex where the segment p-q leaves the face through its ring, or a
    // ring vertex when it passes exactly through one; null when it finds no way out. beyond
    // becomes the face across the edge crossed (null at a vertex).
    auto leave = [&](CtvFace* c, const Vec& p, const Vec& q, CtvFace*& beyond) -> CtvVertex* {
        CtvVertex* hit = nullptr;
        CtvHalfEdge* crossed = nullptr;
        Vec crossing;
        ForEachRingHalfEdge(c, [&](CtvHalfEdge* h) {
            Vec at;
            if (!IntersectEdgeWithSegment(h->previous->vertex, h->vertex, p, q, at))
                return;
            if (SamePosition(at, h->vertex->position))
                hit = h->vertex;
            else if (SamePosition(at, h->previous->vertex->position))
                hit = h->previous->vertex;
            else {
                crossed = h;
                crossing = at;
            }
        });
        beyond = nullptr;
        if (hit)
            return hit;
        if (!crossed)
            return nullptr;
        beyond = crossed->twin->face;
        if (SplitEdge(crossed->edge, EdgeParameterAt(crossed->edge, crossing)) != kDone)
            return nullptr;
        return mesh->vertices.ElementAt(mesh->GetVertexCount() - 1);
    };
    // Cuts the face from one crossing to the next through the points drawn inside it; the points
    // that now lie in the part split off belong to it from here on.
    CtvCollection<CtvVertex*> cut;
    auto cutAlong = [&](CtvFace* c, CtvVertex* from, CtvVertex* to, CtvCollection<Vec>& interior) {
        if (interior.GetCount() > 0) {
            if (SplitFaceAlongPath(c, from, to, interior, mesh->faces, mesh->edges, mesh->vertices)) {
                CtvFace* made = mesh->faces.ElementAt(mesh->GetFaceCount() - 1);
                for (int i = 0; i < n; ++i)
                    if (IsPointInFace(points[static_cast<size_t>(i)], made))
                        holder[static_cast<size_t>(i)] = made;
                for (int i = interior.GetCount(); i > 0; --i)
                    cut.Append(mesh->vertices.ElementAt(mesh->GetVertexCount() - i));
            }
        } else if (!FindEdge(from, to)) {
            SplitFace(c, from, to, mesh->faces, mesh->edges);
        }
        interior.Clear();
    };

    CtvCollection<Vec> interior;
    CtvVertex* previousCrossing = nullptr;
    CtvVertex* firstCrossing = nullptr;
    CtvFace* current = holder[static_cast<size_t>((first + n - 1) % n)];
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const Vec p = points[static_cast<size_t>((i + n - 1) % n)];
        const Vec q = points[static_cast<size_t>(i)];
        CtvFace* next = holder[static_cast<size_t>(i)];
        if (next == current) {
            interior.Append(q);
            continue;
        }
        CtvFace* beyond = nullptr;
        CtvVertex* crossing = leave(current, p, q, beyond);
        if (!crossing)
            return kInvalidArguments;  // no way out of the face: the walk stops here
        if (!firstCrossing)
            firstCrossing = crossing;
        if (previousCrossing)
            cutAlong(current, previousCrossing, crossing, interior);
        interior.Clear();
        cut.Append(crossing);
        interior.Append(q);
        // Faces the segment passes through between the two: each is cut straight across.
        CtvVertex* last = crossing;
        if (!FacesShareEdge(current, next)) {
            for (int guard = 0; beyond != next; ++guard) {
                if (!beyond || guard > mesh->GetFaceCount())
                    return kInvalidArguments;
                CtvHalfEdge* exitSide = nullptr;
                Vec at;
                ForEachRingHalfEdge(beyond, [&](CtvHalfEdge* h) {
                    Vec x;
                    if (h->vertex != last && h->previous->vertex != last &&
                        IntersectSegments(last->position, q, h->previous->vertex->position, h->vertex->position, x)) {
                        exitSide = h;
                        at = x;
                    }
                });
                if (!exitSide)
                    return kInvalidArguments;
                CtvFace* further = exitSide->twin->face;
                if (SplitEdge(exitSide->edge, EdgeParameterAt(exitSide->edge, at)) != kDone)
                    return kInvalidArguments;
                CtvVertex* made = mesh->vertices.ElementAt(mesh->GetVertexCount() - 1);
                ConnectVertices(made, last);
                cut.Append(made);
                last = made;
                beyond = further;
            }
        }
        previousCrossing = last;
        current = next;
    }
    if (!previousCrossing || !firstCrossing)
        return kInvalidArguments;
    cutAlong(current, previousCrossing, firstCrossing, interior);
    if (!extrude)
        return kDone;

    // The enclosed faces: flood-filled from the inner side of every cut edge, never across one.
    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    CtvCollection<CtvEdge*> boundary;
    std::vector<CtvFace*> pending;
    const int c = cut.GetCount();
    for (int i = 0; i < c; ++i) {
        CtvVertex* from = cut.ElementAt(i);
        CtvVertex* to = cut.ElementAt((i + 1) % c);
        CtvEdge* e = FindEdge(from, to);
        if (!e || e->mark == marked)
            continue;
        e->mark = marked;
        boundary.Append(e);
        if (CtvFace* seed = GetHalfEdgeTo(e, to)->face)
            pending.push_back(seed);
    }
    CtvCollection<CtvFace*> region;
    while (!pending.empty()) {
        CtvFace* f = pending.back();
        pending.pop_back();
        if (f->mark == marked)
            continue;
        f->mark = marked;
        region.Append(f);
        ForEachRingHalfEdge(f, [&](CtvHalfEdge* h) {
            if (h->edge->mark != marked && h->twin->face && h->twin->face->mark != marked)
                pending.push_back(h->twin->face);
        });
    }
    ClearEdgeMarks(boundary);
    ClearFaceMarks(region);
    if (region.GetCount() == 0)
        return kDone;
    Vec sum;
    for (int i = 0; i < region.GetCount(); ++i)
        sum = sum + region.ElementAt(i)->ComputeNormal();
    ExtrudeFaces(region, NormalizedOrZero(sum) * distance, 1.0);
    return kDone;
}
