// The vertex chamfer of the mesh editor: each given vertex is cut off by one face through points
// on its edges.
#include "CtvTopoMeshEditor.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "CtvEdge.h"
#include "CtvHalfEdge.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/ChamferCuts.h"
#include "detail/EditorLists.h"

int CtvTopoMeshEditor::ChamferVertices(CtvCollection<CtvVertex*> vertices, double x)
{
    if (!mesh)
        return kNoMesh;
    if (vertices.GetCount() == 0)
        return kDone;
    if (HasNullOrRepeat(vertices) || !(x > 0.0 && x < 1.0))
        return kInvalidArguments;
    std::unordered_set<const CtvVertex*> listed;
    for (int i = 0; i < vertices.GetCount(); ++i)
        listed.insert(vertices.ElementAt(i));
    for (int i = 0; i < vertices.GetCount(); ++i) {
        CtvVertex* v = vertices.ElementAt(i);
        if (mesh->GetVertexIndex(v) < 0)
            return kInvalidArguments;
        // An edge between two listed vertices is cut at x from each end: from x = 0.5 on the
        // second cut would land on or beyond the first.
        if (x >= 0.5)
            for (int h = 0; h < v->halfEdges.GetCount(); ++h)
                if (listed.count(v->halfEdges.ElementAt(h)->edge->GetOtherVertex(v)))
                    return kInvalidArguments;
    }

    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    for (int i = 0; i < vertices.GetCount(); ++i)
        vertices.ElementAt(i)->mark = marked;
    CtvCollection<CtvEdge*> around;
    for (int i = 0; i < vertices.GetCount(); ++i) {
        CtvCollection<CtvEdge*> fan;
        vertices.ElementAt(i)->GetFanEdges(fan);
        for (int j = 0; j < fan.GetCount(); ++j)
            if (fan.ElementAt(j)->mark != marked) {
                fan.ElementAt(j)->mark = marked;
                around.Append(fan.ElementAt(j));
            }
    }
    for (int i = 0; i < around.GetCount(); ++i) {
        CtvEdge* e = around.ElementAt(i);
        e->mark = clear;
        CutFromMarkedEnds(*this, e, x, marked);
    }

    // The pairs of edges on the open side of a border vertex, where no face joins the cut points.
    std::vector<std::pair<CtvEdge*, CtvEdge*>> open;
    for (int i = 0; i < vertices.GetCount(); ++i) {
        CtvVertex* v = vertices.ElementAt(i);
        CtvCollection<CtvEdge*> fan;
        v->GetFanEdges(fan);
        const int m = fan.GetCount();
        if (m == 0)
            continue;
        auto farEnd = [v](const CtvEdge* e) { return e->GetHalfEdgeTo(v)->twin->vertex; };
        // Backwards round the fan: e0 with em-1, em-1 with em-2, ..., e1 with e0.
        for (int j = 0; j < m; ++j) {
            CtvEdge* from = fan.ElementAt((m - j) % m);
            CtvEdge* to = fan.ElementAt(m - 1 - j);
            if (ConnectVertices(farEnd(from), farEnd(to)) == kNoCommonFace)
                open.emplace_back(from, to);
        }
        CtvCollection<CtvFace*> faces;
        v->GetFanFaces(faces);
        MergeFaceSet(faces);
    }
    for (const auto& [a, b] : open)
        DissolveVertex(a, b);
    return kDone;
}
