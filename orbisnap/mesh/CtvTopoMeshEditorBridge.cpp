// Bridging two loops of vertices by a band of faces, in the mesh editor.
#include "CtvTopoMeshEditor.h"

#include <initializer_list>
#include <limits>

#include "CtvEdge.h"
#include "CtvFace.h"
#include "CtvTopoMesh.h"
#include "CtvVertex.h"
#include "MeshAdjacency.h"
#include "detail/LoopMatching.h"
#include "detail/MeshVectorMath.h"

namespace {

// The edge between x and y, made and listed when there is none; null for x == y.
CtvEdge* EdgeBetween(CtvTopoMesh& mesh, CtvVertex* x, CtvVertex* y)
{
    if (x == y)
        return nullptr;
    // Looking first keeps one edge per vertex pair, so neighbouring band faces share the cross
    // edge between them instead of each making its own.
    if (CtvEdge* e = FindEdge(x, y))
        return e;
    CtvEdge* e = new CtvEdge(x, y);
    mesh.AddEdge(e);
    return e;
}

}  // namespace

// Only the vertex rings are passed on; the faces themselves are looked up again from each loop's
// first vertex.
int CtvTopoMeshEditor::BridgeFaces(CtvFace* f1, CtvFace* f2)
{
    if (!mesh)
        return kNoMesh;
    if (!f1 || !f2 || !f1->halfEdge || !f2->halfEdge)
        return kInvalidArguments;
    CtvCollection<CtvVertex*> a, b;
    f1->GetVertices(a);
    f2->GetVertices(b);
    return BridgeVertexLoops(a, b);
}

// All refusals are returned before a face is detached or an edge made. Loops of equal length then
// get one quad per side; otherwise the longer loop is walked once while the shorter one advances
// beside it, giving quads and triangles.
int CtvTopoMeshEditor::BridgeVertexLoops(const CtvCollection<CtvVertex*>& a, const CtvCollection<CtvVertex*>& b)
{
    if (!mesh)
        return kNoMesh;
    if (a.GetCount() == 0 || b.GetCount() == 0)
        return kInvalidArguments;
    for (const CtvCollection<CtvVertex*>* loop : {&a, &b})
        for (int i = 0; i < loop->GetCount(); ++i)
            if (!loop->ElementAt(i) || mesh->GetVertexIndex(loop->ElementAt(i)) < 0)
                return kInvalidArguments;
    // A band needs three vertices on its longer side.
    if (a.GetCount() < 3 && b.GetCount() < 3)
        return kInvalidArguments;

    // Either result may be null, for a loop without a face; the facing test and the detaching then
    // skip it.
    CtvFace* fa = FindLoopFaceAtFirstVertex(a);
    CtvFace* fb = FindLoopFaceAtFirstVertex(b);
    if (fa && fb) {
        if (fa == fb || FacesShareEdge(fa, fb))
            return kAlreadyJoined;
        // Written as a negated comparison so that perpendicular normals, a zero normal or a NaN
        // are refused as well.
        if (!(fa->ComputeNormal().Dot(fb->ComputeNormal()) < 0.0))
            return kFacesNotFacing;
    }
    // Faces that share an edge are told apart first; other shared vertices cannot be welded or
    // bridged to themselves.
    if (!AreLoopsDistinct(a, b))
        return kSameVertex;

    const CtvVect3<double> ca = LoopCentre(a);
    const CtvVect3<double> cb = LoopCentre(b);
    // Compares positions relative to the loop centres, so the distance between the loops does not
    // matter: with centres (0,0,0) and (0,0,5), a first vertex at (1,0,0) is sought near (1,0,5).
    const int start = FindNearestVertex(b, cb + (a.ElementAt(0)->position - ca), std::numeric_limits<int>::min());
    if (start < 0)
        return kInvalidArguments;
    // Loops of facing faces run in opposite senses, so one is reversed to let both advance
    // together.
    const CtvCollection<CtvVertex*> b2 = ReadBackwardsFrom(b, start);
    const int n = a.GetCount();

    auto makeFace = [this](std::initializer_list<CtvEdge*> edges) {
        CtvCollection<CtvEdge*> loop;
        for (CtvEdge* e : edges) {
            if (!e)
                return;
            loop.Append(e);
        }
        MakeFace(loop);  // a refused face leaves the band open there
    };

    if (n == b2.GetCount()) {
        if (fa)
            mesh->DetachFace(fa);
        if (fb)
            mesh->DetachFace(fb);
        CtvTopoMesh& m = *mesh;
        // The modulo closes the band: with n = 4, the last pass joins vertices 3 and 0.
        for (int i = 1; i <= n; ++i) {
            CtvVertex* a0 = a.ElementAt(i - 1);
            CtvVertex* a1 = a.ElementAt(i % n);
            CtvVertex* b0 = b2.ElementAt(i - 1);
            CtvVertex* b1 = b2.ElementAt(i % n);
            makeFace({EdgeBetween(m, a0, a1), EdgeBetween(m, a1, b1), EdgeBetween(m, b1, b0), EdgeBetween(m, b0, a0)});
        }
        return kDone;
    }

    const bool aShorter = n < b2.GetCount();
    // The longer loop ends up in its own order and the shorter one reversed, whichever argument
    // was longer.
    CtvCollection<CtvVertex*> L = aShorter ? ReadBackwardsFrom(b2, 0) : a;
    CtvCollection<CtvVertex*> S = aShorter ? ReadBackwardsFrom(a, 0) : b2;
    const CtvVect3<double> cL = LoopCentre(L);
    const CtvVect3<double> cS = LoopCentre(S);

    // Every vertex of the shorter loop is tied to the nearest untied one of the longer loop, all
    // settled before anything changes.
    const int clear = mesh->currentMark;
    const int marked = clear + 1;
    ClearVertexMarks(L);
    ClearVertexMarks(S);
    // The first vertices are already paired, so the matching below starts at 1.
    L.ElementAt(0)->mark = marked;
    for (int j = 1; j < S.GetCount(); ++j) {
        const int nearest = FindNearestVertex(L, cL + (S.ElementAt(j)->position - cS), marked);
        if (nearest < 0) {
            ClearVertexMarks(L);
            return kInvalidArguments;
        }
        L.ElementAt(nearest)->mark = marked;
    }
    // Detaching waits until the matching can no longer fail.
    if (fa)
        mesh->DetachFace(fa);
    if (fb)
        mesh->DetachFace(fb);

    CtvTopoMesh& m = *mesh;
    CtvVertex* h = L.ElementAt(0);
    CtvVertex* K = S.ElementAt(0);
    int j = 1;
    // h and K are the pair reached so far. A tied vertex takes the next unused vertex of S, not
    // necessarily the one it was matched with, so S is used in order.
    for (int i = 1; i < L.GetCount(); ++i) {
        CtvVertex* f = L.ElementAt(i);
        CtvVertex* M = K;
        if (f->mark == marked) {
            f->mark = clear;
            if (j < S.GetCount())
                M = S.ElementAt(j++);
            if (K != M)
                makeFace({EdgeBetween(m, h, K), EdgeBetween(m, f, h), EdgeBetween(m, M, f), EdgeBetween(m, K, M)});
            else
                makeFace({EdgeBetween(m, h, K), EdgeBetween(m, f, h), EdgeBetween(m, M, f)});
        } else {
            const CtvVect3<double> t = f->position - cL + cS;
            // The comparison is strict, so at equal distances K stays and a triangle results.
            if (j < S.GetCount() && Length(S.ElementAt(j)->position - t) < Length(K->position - t))
                M = S.ElementAt(j++);
            if (K == M)
                makeFace({EdgeBetween(m, h, f), EdgeBetween(m, f, M), EdgeBetween(m, h, M)});
            else
                makeFace({EdgeBetween(m, h, f), EdgeBetween(m, f, M), EdgeBetween(m, K, M), EdgeBetween(m, h, K)});
        }
        h = f;
        K = M;
    }
    CtvVertex* l0 = L.ElementAt(0);
    CtvVertex* s0 = S.ElementAt(0);
    // K is still s0 only when S has a single vertex: four vertices in L then give three triangles
    // in the walk and the fourth here.
    if (K != s0)
        makeFace({EdgeBetween(m, h, K), EdgeBetween(m, l0, h), EdgeBetween(m, s0, l0), EdgeBetween(m, K, s0)});
    else
        makeFace({EdgeBetween(m, h, K), EdgeBetween(m, l0, h), EdgeBetween(m, s0, l0)});
    // The walk starts at 1, so the first vertex of L still carries its mark.
    ClearVertexMarks(L);
    ClearVertexMarks(S);
    return kDone;
}
