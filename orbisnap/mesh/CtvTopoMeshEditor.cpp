#include "CtvTopoMeshEditor.h"

#include <vector>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvTopoMesh.h"
#include "CtvTopoMeshCreator.h"
#include "CtvVertex.h"

namespace {

template <class T>
CtvCollection<T*>& ClearMarks(CtvCollection<T*>& records, int clear)
{
    for (records.First(); records.IsValid(); records.Next())
        records.GetCurrent()->mark = clear;
    return records;
}

}  // namespace

CtvVertex* CtvTopoMeshEditor::MakeVertex(double x, double y, double z)
{
    return CtvTopoMeshCreator(mesh).MakeVertex(x, y, z);
}

CtvFace* CtvTopoMeshEditor::MakeFace(const CtvCollection<CtvEdge*>& loop)
{
    return CtvTopoMeshCreator(mesh).MakeFaceFromEdges(loop);
}

CtvCollection<CtvVertex*>& CtvTopoMeshEditor::ClearVertexMarks(CtvCollection<CtvVertex*>& vertices)
{
    return mesh ? ClearMarks(vertices, mesh->currentMark) : vertices;
}

CtvCollection<CtvEdge*>& CtvTopoMeshEditor::ClearEdgeMarks(CtvCollection<CtvEdge*>& edges)
{
    return mesh ? ClearMarks(edges, mesh->currentMark) : edges;
}

CtvCollection<CtvFace*>& CtvTopoMeshEditor::ClearFaceMarks(CtvCollection<CtvFace*>& faces)
{
    return mesh ? ClearMarks(faces, mesh->currentMark) : faces;
}

bool CtvTopoMeshEditor::AreFacesConnected(const CtvCollection<CtvFace*>& faces)
{
    if (!mesh || faces.GetCount() == 0 || faces.Find(nullptr) >= 0)
        return false;
    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    for (int i = 0; i < faces.GetCount(); ++i)
        faces.ElementAt(i)->mark = marked;

    // Depth first from the first face, clearing each face as it is reached. Every face keeps its
    // neighbour list and the place reached in it, as a recursion would, so that a set of any size
    // needs no deep call stack.
    struct Visit {
        CtvCollection<CtvFace*> neighbours;
        int next = 0;
    };
    std::vector<Visit> stack;
    auto enter = [&](CtvFace* f) {
        f->mark = clear;
        stack.emplace_back();
        f->GetAdjacentFaces(stack.back().neighbours);
    };
    enter(faces.ElementAt(0));
    while (!stack.empty()) {
        Visit& top = stack.back();
        if (top.next == top.neighbours.GetCount()) {
            stack.pop_back();
            continue;
        }
        CtvFace* g = top.neighbours.ElementAt(top.next++);
        if (g->mark == marked)
            enter(g);  // may move top: not used after this
    }

    bool connected = true;
    for (int i = 0; i < faces.GetCount(); ++i) {
        connected = connected && faces.ElementAt(i)->mark != marked;
        faces.ElementAt(i)->mark = clear;
    }
    return connected;
}
