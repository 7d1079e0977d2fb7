// Cutting the mesh open along a chain of edges: the strip of faces along the chain is replaced by
// a narrow gap, so that the surface falls apart there or gets a slit.
#include "CtvTopoMeshEditor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "FaceRing.h"
#include "MeshAdjacency.h"
#include "detail/EditorLists.h"
#include "detail/MeshVectorMath.h"

namespace {

using Vec = CtvVect3<double>;

constexpr double kTopoMeshEditorCutAlongNoLength = 99999.0;

double TopoMeshEditorCutAlongEdgeLength(const CtvEdge* e)
{
    CtvVertex *a, *b;
    e->GetVertices(a, b);
    return Length(a->position - b->position);
}

// The parameter that puts a cut of the edge at distance d from its end v. A distance beyond the
// edge gives a parameter outside [0, 1], which the edge split takes as its midpoint.
float ParameterFrom(const CtvEdge* e, const CtvVertex* v, double d)
{
    CtvVertex *first, *second;
    e->GetVertices(first, second);
    const double length = TopoMeshEditorCutAlongEdgeLength(e);
    const double t = d / length;
    return static_cast<float>(first == v ? 1 - t : t);
}

}  // namespace

int CtvTopoMeshEditor::CutAlongEdges(const CtvCollection<CtvEdge*>& chain, double factor)
{
    if (!mesh)
        return kNoMesh;
    if (chain.GetCount() == 0 || HasNullOrRepeat(chain) || !(factor > 0) || !std::isfinite(factor))
        return kInvalidArguments;
    if (!AreAllListed(mesh->edges, chain))
        return kInvalidArguments;
    for (int i = 0; i < chain.GetCount(); ++i)
        if (!chain.ElementAt(i)->halfEdge)
            return kInvalidArguments;
    for (int i = 0; i < chain.GetCount(); ++i)
        if (chain.ElementAt(i)->IsBorder())
            return kBorderEdgeInChain;

    // The shape: every edge meets at most two others, and there are no open ends (a loop) or two
    // (a chain, or a single edge).
    std::unordered_set<const CtvEdge*> inChain;
    std::unordered_map<const CtvVertex*, int> degree;
    std::vector<CtvVertex*> chainVertices;
    for (int i = 0; i < chain.GetCount(); ++i) {
        CtvEdge* e = chain.ElementAt(i);
        inChain.insert(e);
        CtvVertex *a, *b;
        e->GetVertices(a, b);
        for (CtvVertex* v : {a, b})
            if (degree[v]++ == 0)
                chainVertices.push_back(v);
    }
    int openEnds = 0;
    for (int i = 0; i < chain.GetCount(); ++i) {
        CtvVertex *a, *b;
        chain.ElementAt(i)->GetVertices(a, b);
        const int others = degree[a] - 1 + degree[b] - 1;
        if (others > 2 || (others == 0 && chain.GetCount() > 1))
            return kInvalidArguments;
        openEnds += others == 1 ? 1 : 0;
    }
    if (chain.GetCount() == 1)
        openEnds = 2;
    if (openEnds != 0 && openEnds != 2)
        return kInvalidArguments;
    // The border: touched only at the open ends.
    int onBorder = 0;
    for (CtvVertex* v : chainVertices)
        if (IsBorderVertex(v)) {
            ++onBorder;
            if (degree[v] != 1)
                return kBorderEdgeInChain;
        }
    if (onBorder != openEnds)
        return kBorderEdgeInChain;

    // The half-width of the gap: factor times the shortest edge that meets the chain.
    double shortest = kTopoMeshEditorCutAlongNoLength;
    for (CtvVertex* v : chainVertices) {
        CtvCollection<CtvEdge*> fan;
        v->GetFanEdges(fan);
        for (int j = 0; j < fan.GetCount(); ++j)
            if (!inChain.count(fan.ElementAt(j)))
                shortest = std::min(shortest, TopoMeshEditorCutAlongEdgeLength(fan.ElementAt(j)));
    }
    if (shortest == kTopoMeshEditorCutAlongNoLength)
        shortest = TopoMeshEditorCutAlongEdgeLength(chain.ElementAt(0));
    const double d = shortest * factor;

    // The sides: from a chain half-edge along its face's ring, turning around each chain vertex
    // through the faces on the same side until the next chain edge, and around an open end
    // through the faces on the far side; an open chain's one path runs along both sides. Every
    // path is read before anything changes.
    const int limit = 4 * mesh->GetEdgeCount() + 8;
    auto collectPath = [&](CtvHalfEdge* h0, std::vector<CtvHalfEdge*>& path) {
        path.push_back(h0);
        CtvHalfEdge* c = h0;
        for (int steps = 0; steps < limit; ++steps) {
            CtvHalfEdge* x = c->next;
            int turns = 0;
            while (!inChain.count(x->edge) && turns++ < limit) {
                if (x->twin->face) {
                    x = x->twin->next;
                    continue;
                }
                // A border: back from c round the vertex to the border on its other side.
                CtvHalfEdge* y = c;
                while (y->twin->face && turns++ < limit)
                    y = y->twin->previous;
                x = y->next;
                if (!x)
                    return false;
            }
            if (turns >= limit)
                return false;
            if (x == h0)
                return true;
            path.push_back(x);
            c = x;
        }
        return false;
    };
    std::vector<std::vector<CtvHalfEdge*>> paths(1);
    CtvHalfEdge* first = chain.ElementAt(0)->halfEdge;
    if (!collectPath(first, paths[0]))
        return kInvalidArguments;
    if (openEnds == 0) {
        paths.emplace_back();
        if (!collectPath(first->twin, paths[1]))
            return kInvalidArguments;
    }

    std::vector<CtvVertex*> doomed;
    // The offset vertices made so far: where the walk meets one again (it closes where it began)
    // it is a corner of the cut, not a spoke that would pull the offset towards itself.
    std::unordered_set<const CtvVertex*> offsets;
    auto newest = [this] { return mesh->vertices.ElementAt(mesh->GetVertexCount() - 1); };
    auto mergeAll = [this](CtvCollection<CtvFace*>& faces) {
        if (faces.GetCount() > 1)
            MergeFaceSet(faces);
    };
    auto connectAll = [this](CtvVertex* q, const std::vector<CtvVertex*>& spokes) {
        for (CtvVertex* s : spokes)
            ConnectVertices(q, s);
    };
    // Around an open end v, from the chain half-edge a through a's side to the border: the faces
    // met, the far ends of the edges crossed, and the border edge reached.
    auto aroundEnd = [&](CtvHalfEdge* a, bool forward, CtvCollection<CtvFace*>& faces, std::vector<CtvVertex*>& spokes) {
        CtvHalfEdge* x = a;
        for (int steps = 0; steps < limit && x && x->face; ++steps) {
            faces.Append(x->face);
            CtvHalfEdge* y = forward ? x->next : x->previous;
            if (!y->twin->face)
                return y->edge;
            spokes.push_back(forward ? y->vertex : y->previous->vertex);
            x = y->twin;
        }
        return static_cast<CtvEdge*>(nullptr);
    };

    if (paths[0].size() == 2 && chain.GetCount() == 1) {
        // One edge from border to border: both ends go, and each side of the edge gets a new edge
        // between the cuts at d from the two ends.
        CtvEdge* e = chain.ElementAt(0);
        CtvVertex *v1, *v2;
        e->GetVertices(v1, v2);
        doomed.push_back(v1);
        doomed.push_back(v2);
        const Vec normal = e->GetNormal();
        const Vec along = v1->position - v2->position;
        CtvEdge* ends[2][2];
        for (int k = 0; k < 2; ++k) {
            CtvVertex* v = k == 0 ? v1 : v2;
            CtvCollection<CtvEdge*> fan;
            v->GetFanEdges(fan);
            ends[k][0] = fan.ElementAt(0);
            ends[k][1] = fan.ElementAt(fan.GetCount() - 1);
        }
        for (CtvVertex* v : {v1, v2}) {
            CtvCollection<CtvFace*> around;
            v->GetFanFaces(around);
            mergeAll(around);
        }
        // The cuts, sorted by the side of the edge they lie on.
        CtvVertex* side[2][2] = {};
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j) {
                CtvVertex* v = k == 0 ? v1 : v2;
                if (SplitEdge(ends[k][j], ParameterFrom(ends[k][j], v, d)) != kDone)
                    continue;
                CtvVertex* cut = newest();
                const int s = along.Cross(cut->position - v2->position).Dot(normal) > 0 ? 0 : 1;
                side[s][k] = cut;
            }
        for (int s = 0; s < 2; ++s)
            if (side[s][0] && side[s][1])
                ConnectVertices(side[s][0], side[s][1]);
    } else {
        for (const std::vector<CtvHalfEdge*>& path : paths) {
            CtvVertex* q = path.front()->vertex;
            CtvHalfEdge* j = path.front();
            CtvVertex* firstMade = nullptr;
            for (size_t index = path.size(); index-- > 0;) {
                CtvHalfEdge* a = path[index];
                CtvVertex* v = a->vertex;
                CtvVertex* u = a->twin->vertex;
                doomed.push_back(v);
                CtvCollection<CtvFace*> faces;
                std::vector<CtvVertex*> spokes;
                if (IsBorderVertex(v)) {
                    CtvEdge* border = aroundEnd(a, true, faces, spokes);
                    mergeAll(faces);
                    if (border && SplitEdge(border, ParameterFrom(border, v, d)) == kDone) {
                        q = newest();
                        offsets.insert(q);
                        ConnectVertices(q, u);
                        connectAll(q, spokes);
                        if (!firstMade)
                            firstMade = q;
                    }
                    continue;
                }
                // An inner vertex: the faces on this side between a and the edge to the offset
                // vertex made before (or the next chain edge), and the spokes between.
                CtvEdge* towards = q ? FindEdge(v, q) : nullptr;
                CtvHalfEdge* x = a;
                for (int steps = 0; steps < limit && x && x->face; ++steps) {
                    faces.Append(x->face);
                    CtvHalfEdge* y = x->next;
                    if (y->edge == towards || inChain.count(y->edge))
                        break;
                    if (!offsets.count(y->vertex))
                        spokes.push_back(y->vertex);
                    x = y->twin;
                }
                Vec sum;
                for (CtvVertex* s : spokes)
                    sum = sum + (s->position - v->position);
                Vec offset;
                if (Length(sum) > 0) {
                    offset = v->position + NormalizedOrZero(sum) * d;
                } else {
                    // No spoke on this side: halfway between the perpendiculars of the two chain
                    // edges at v, the one before taken from the element handled last (or the
                    // offset vertex when there is none).
                    const Vec n = a->face->ComputeNormal();
                    const Vec u1 = v->position - u->position;
                    const Vec u2 = (j ? j->vertex->position : (q ? q->position : v->position)) - v->position;
                    offset = v->position + (NormalizedOrZero(n.Cross(u1)) + NormalizedOrZero(n.Cross(u2))) * (0.5 * d);
                }
                if (!q)
                    continue;
                CtvCollection<Vec> through;
                through.Append(offset);
                bool made;
                if (faces.GetCount() > 1 && MergeFaceSet(faces) == kDone)
                    made = SplitFaceAlongPath(mesh->faces.ElementAt(mesh->GetFaceCount() - 1), u, q, through,
                        mesh->faces, mesh->edges, mesh->vertices);
                else
                    made = ConnectVerticesVia(u, q, through) == kDone;
                j = a;
                if (made) {
                    q = newest();
                    offsets.insert(q);
                    if (!firstMade)
                        firstMade = q;
                    connectAll(q, spokes);
                    ConnectVertices(q, v);
                }
                if (IsBorderVertex(u)) {
                    // The far end of an open chain, from this side.
                    doomed.push_back(u);
                    CtvCollection<CtvFace*> endFaces;
                    std::vector<CtvVertex*> endSpokes;
                    CtvEdge* border = aroundEnd(a, false, endFaces, endSpokes);
                    mergeAll(endFaces);
                    if (border && SplitEdge(border, ParameterFrom(border, u, d)) == kDone) {
                        CtvVertex* cut = newest();
                        if (q)
                            ConnectVertices(cut, q);
                        connectAll(cut, endSpokes);
                    }
                    q = nullptr;
                    j = nullptr;
                }
            }
            // The walk started from a chain vertex rather than an offset vertex: the offset row
            // is closed where it began.
            if (q && firstMade && q != firstMade)
                ConnectVertices(q, firstMade);
        }
    }

    // The strip goes with the chain vertices.
    const int marked = mesh->currentMark + 1;
    for (CtvVertex* v : doomed) {
        v->mark = marked;
        CtvCollection<CtvFace*> around;
        v->GetFaces(around);
        for (int i = 0; i < around.GetCount(); ++i)
            around.ElementAt(i)->mark = marked;
    }
    for (CtvVertex* v : doomed)
        if (mesh->GetVertexIndex(v) >= 0)
            mesh->DeleteVertex(v);
    return kDone;
}

int CtvTopoMeshEditor::CutOutFaces(const CtvCollection<CtvFace*>& region)
{
    if (!mesh)
        return kNoMesh;
    if (region.GetCount() == 0 || HasNullOrRepeat(region))
        return kInvalidArguments;
    for (int i = 0; i < region.GetCount(); ++i)
        if (!region.ElementAt(i)->halfEdge || mesh->GetFaceIndex(region.ElementAt(i)) < 0)
            return kInvalidArguments;
    if (!AreFacesConnected(region))
        return kFacesNotConnected;
    std::unordered_set<const CtvFace*> inside;
    for (int i = 0; i < region.GetCount(); ++i)
        inside.insert(region.ElementAt(i));
    CtvCollection<CtvEdge*> outline;
    bool border = false;
    for (int i = 0; i < region.GetCount(); ++i)
        ForEachRingHalfEdge(region.ElementAt(i), [&](CtvHalfEdge* h) {
            if (!h->twin->face)
                border = true;
            else if (!inside.count(h->twin->face))
                outline.Append(h->edge);
        });
    if (border)
        return kInvalidArguments;
    // The cut's own refusals come before it changes anything: they are the answer here too.
    return CutAlongEdges(outline, 0.1);
}
