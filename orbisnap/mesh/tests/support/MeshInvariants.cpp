/*
 * Walks a whole mesh and collects a line of text for each broken link instead of stopping at the
 * first. The records are indexed first, then vertices, faces and edges are checked in that order.
 * The order matters: the vertex pass fills listings and the face pass fills ringOf, and the edge
 * pass reads both to confirm the links from the other direction.
 */
#include "MeshInvariants.h"

#include <cmath>
#include <sstream>
#include <unordered_map>

#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"

namespace {

// Each record's list index; a record listed twice, or a null entry, is reported.
template <class T>
std::unordered_map<const T*, int> IndexList(const CtvCollection<T*>& list, const char* kind, std::ostream& problems)
{
    // emplace keeps the first index of a repeated record. The passes below skip an entry whose
    // stored index is not its own position, so a duplicate is reported here once and its links are
    // not checked twice.
    std::unordered_map<const T*, int> index;
    for (int i = 0; i < list.GetCount(); ++i) {
        const T* record = list.ElementAt(i);
        if (!record)
            problems << kind << " " << i << " is null\n";
        else if (!index.emplace(record, i).second)
            problems << kind << " " << i << " is listed again (first at " << index[record] << ")\n";
    }
    return index;
}

bool IsFinite(const CtvVect3<double>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

std::string CheckMeshInvariants(const CtvTopoMesh& mesh)
{
    std::ostringstream problems;
    const auto vertexIndex = IndexList(mesh.vertices, "vertex", problems);
    const auto edgeIndex = IndexList(mesh.edges, "edge", problems);
    const auto faceIndex = IndexList(mesh.faces, "face", problems);
    // Called only for its reports of null and repeated entries; no later pass needs UV indices.
    IndexList(mesh.uvs, "uv", problems);
    auto listed = [](const auto& index, const auto* record) { return record && index.count(record) > 0; };

    // Where each half-edge is listed at a vertex.
    std::unordered_map<const CtvHalfEdge*, int> listings;
    for (int i = 0; i < mesh.vertices.GetCount(); ++i) {
        const CtvVertex* v = mesh.vertices.ElementAt(i);
        if (!v || vertexIndex.at(v) != i)
            continue;
        if (!IsFinite(v->position))
            problems << "vertex " << i << " has a position that is not finite\n";
        bool holdsHalfEdge = false;
        for (int k = 0; k < v->halfEdges.GetCount(); ++k) {
            const CtvHalfEdge* h = v->halfEdges.ElementAt(k);
            if (!h) {
                problems << "vertex " << i << " lists a null half-edge\n";
                continue;
            }
            // Counted over all vertices, so a half-edge listed twice at one vertex, or at two
            // vertices, ends with a count above 1 and fails in the edge pass.
            ++listings[h];
            holdsHalfEdge = holdsHalfEdge || h == v->halfEdge;
            if (h->vertex != v)
                problems << "vertex " << i << " lists a half-edge ending elsewhere\n";
            if (!listed(edgeIndex, h->edge))
                problems << "vertex " << i << " lists a half-edge of an unlisted edge\n";
        }
        // A set halfEdge must be among the entries seen; a null one is allowed only when the list
        // is empty.
        if (v->halfEdge ? !holdsHalfEdge : v->halfEdges.GetCount() > 0)
            problems << "vertex " << i << " has a halfEdge outside its halfEdges\n";
    }

    // The face whose ring holds each half-edge.
    std::unordered_map<const CtvHalfEdge*, const CtvFace*> ringOf;
    // E edges have 2E half-edges, so no valid ring is longer than that. The limit bounds the walk
    // even when a damaged ring strays onto half-edges of unlisted edges; a lone triangle gives 2 ×
    // 3 + 1 = 7.
    const int ringLimit = 2 * mesh.GetEdgeCount() + 1;
    for (int i = 0; i < mesh.faces.GetCount(); ++i) {
        const CtvFace* f = mesh.faces.ElementAt(i);
        if (!f || faceIndex.at(f) != i)
            continue;
        const CtvHalfEdge* h = f->halfEdge;
        if (!h) {
            problems << "face " << i << " has no ring\n";
            continue;
        }
        int steps = 0;
        do {
            // A half-edge may be in one ring only, so a failed insert means that another face owns
            // it or that this ring loops back without passing its start.
            if (!ringOf.emplace(h, f).second) {
                problems << "face " << i << " meets a half-edge already in a ring\n";
                break;
            }
            if (h->face != f)
                problems << "face " << i << " has a ring half-edge on another face\n";
            if (!listed(edgeIndex, h->edge))
                problems << "face " << i << " runs along an unlisted edge\n";
            const CtvHalfEdge* next = h->next;
            if (!next) {
                problems << "face " << i << " has an open ring\n";
                break;
            }
            if (next->previous != h)
                problems << "face " << i << ": the previous of a next is not the half-edge\n";
            // A half-edge ends at its vertex, so the next one's edge has to span from h->vertex to
            // next->vertex. GetVertices may return the ends either way round, hence both orders
            // are tried. Starting from null makes a missing edge fail the comparison.
            CtvVertex *a = nullptr, *b = nullptr;
            if (next->edge)
                next->edge->GetVertices(a, b);
            if (!((a == h->vertex && b == next->vertex) || (b == h->vertex && a == next->vertex)))
                problems << "face " << i << ": a next's edge does not join the two corners\n";
            h = next;
        } while (h != f->halfEdge && ++steps < ringLimit);
        // After a break on a later half-edge this adds a second line to the one already written; a
        // break on the starting half-edge does not.
        if (h != f->halfEdge)
            problems << "face " << i << " has a ring that does not return\n";
    }

    for (int i = 0; i < mesh.edges.GetCount(); ++i) {
        const CtvEdge* e = mesh.edges.ElementAt(i);
        if (!e || edgeIndex.at(e) != i)
            continue;
        const CtvHalfEdge* h = e->halfEdge;
        if (!h || !h->twin) {
            problems << "edge " << i << " lacks a half-edge\n";
            continue;
        }
        if (h->twin->twin != h)
            problems << "edge " << i << ": the twin's twin is not the half-edge\n";
        // Both directions get the same checks, so a border edge is tested on its faceless side
        // too.
        for (const CtvHalfEdge* side : {h, static_cast<const CtvHalfEdge*>(h->twin)}) {
            if (side->edge != e)
                problems << "edge " << i << " has a half-edge pointing to another edge\n";
            // The unlisted vertex is ruled out first, so the next branch can follow the pointer.
            // Find must succeed as well as the count being 1, since the single listing could be at
            // the wrong vertex.
            if (!listed(vertexIndex, side->vertex))
                problems << "edge " << i << " ends at an unlisted vertex\n";
            else if (side->vertex->halfEdges.Find(const_cast<CtvHalfEdge*>(side)) < 0 || listings[side] != 1)
                problems << "edge " << i << " has a half-edge not listed exactly once at its vertex\n";
            if (!side->face) {
                if (side->next || side->previous)
                    problems << "edge " << i << " has a half-edge without face but with ring links\n";
            } else if (!listed(faceIndex, side->face)) {
                // The face pass showed that ring members point to their face; this is the reverse,
                // that a half-edge naming a face was reached by walking that face's ring. In a
                // lone triangle, 3 of the 6 half-edges are in ringOf and the other 3 must have
                // neither face nor ring links.
                problems << "edge " << i << " lies on an unlisted face\n";
            } else if (ringOf.count(side) == 0 || ringOf.at(side) != side->face) {
                problems << "edge " << i << " has a half-edge outside the ring of its face\n";
            }
        }
    }
    return problems.str();
}
