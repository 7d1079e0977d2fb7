// The chamfers, path extrusion, outlines and cuts on small random inputs drawn from a grid and a
// cube: whatever they answer, the mesh stays consistent and finite, a refusal leaves it exactly as
// it was, and the next delete works.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EditorChecks.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshSnapshot.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvVertex.h"

namespace {

using Vec = CtvVect3<double>;
using Editor = CtvTopoMeshEditor;
using RandomEdits = PoolCheckedTest;

// All random choices come from one generator, so each draw depends on those before it. Adding or
// removing a draw anywhere changes the inputs of the rounds that follow.
class Draw {
public:
    explicit Draw(unsigned seed) : m_random(seed) {}
    // Gives 0 to n - 1. For n of zero or less it answers 0 without using up a number, so callers
    // that index a list with it need a list that is not empty.
    int Below(int n) { return n > 0 ? static_cast<int>(m_random() % static_cast<unsigned>(n)) : 0; }
    // Mostly inside (0, 1), sometimes its ends or beyond.
    double Fraction()
    {
        const double picks[] = {0.0, 1.0, -0.5, 0.5, 1.5};
        // One draw in five takes a value from the table; the others give 0.01 to 0.98, which never
        // touches the ends.
        return Below(5) == 0 ? picks[Below(5)] : (1 + Below(98)) / 100.0;
    }
    template <class T>
    CtvCollection<T*> Some(const CtvCollection<T*>& from, int most)
    {
        // May come out empty or hold the same element twice, so the operations also meet repeated
        // and missing input.
        CtvCollection<T*> out;
        for (int n = Below(most + 1); n > 0; --n)
            out.Append(from.ElementAt(Below(from.GetCount())));
        return out;
    }
    // A walk along edges from a random vertex, each step to a random neighbour.
    CtvCollection<CtvEdge*> Chain(CtvTopoMesh& mesh, int most)
    {
        CtvCollection<CtvEdge*> chain;
        CtvVertex* v = mesh.vertices.ElementAt(Below(mesh.GetVertexCount()));
        for (int n = 1 + Below(most); n > 0 && v->halfEdges.GetCount() > 0; --n) {
            CtvEdge* e = v->halfEdges.ElementAt(Below(v->halfEdges.GetCount()))->edge;
            // A walk can double back over an edge. The repeat is left out but the vertex still
            // moves on, so the chain may be shorter than the number of steps.
            if (chain.Find(e) < 0)
                chain.Append(e);
            v = e->GetOtherVertex(v);
        }
        return chain;
    }
    // Points around a random face's centre, inside or a little outside it.
    CtvCollection<Vec> Outline(const CtvFace* f, int most)
    {
        CtvCollection<Vec> points;
        CtvCollection<CtvVertex*> ring;
        f->GetVertices(ring);
        const Vec centre = f->GetCenter();
        for (int n = Below(most + 1); n > 0; --n) {
            const Vec corner = ring.ElementAt(Below(ring.GetCount()))->position;
            // The factor runs from 0.0 to 1.1 in tenths: 0 is the centre itself, 1.0 falls on the
            // corner and 1.1 lies just outside the face. Points can coincide and the outline can
            // cross itself.
            points.Append(centre + (corner - centre) * (Below(12) / 10.0));
        }
        return points;
    }

private:
    std::mt19937 m_random;
};

}  // namespace

TEST_F(RandomEdits, StayConsistentAndRefuseUnchanged)
{
    // The fixed seed makes a failing round come back on the next run of the same build.
    Draw draw(20261212);
    constexpr int kOperations = 12;
    // Gives 96 rounds, 8 for each operation, taken in turn: round 25 is operation 1 for the third
    // time.
    for (int round = 0; round < 8 * kOperations; ++round) {
        const int operation = round % kOperations;
        const std::string what = "round " + std::to_string(round);
        CtvTopoMesh mesh;
        if (draw.Below(2) == 0)
            BuildGrid(mesh, 3, 3);
        else
            ASSERT_TRUE(CtvTopoMeshCreator(&mesh).MakeSubdividedBox(2, 2, 2, 2));
        Editor editor(&mesh);
        // Taken before the operation runs, as the only record of what a refusal has to leave in
        // place.
        const std::string before = MeshSnapshot(mesh);
        CtvFace* face = mesh.faces.ElementAt(draw.Below(mesh.GetFaceCount()));
        // The walk across faces may stop part way with what it cut kept.
        bool mayChangeOnRefusal = false;
        int code = Editor::kDone;
        switch (operation) {
        case 0:
            code = editor.ChamferEdges(draw.Some(mesh.edges, 4), draw.Fraction(), draw.Below(3));
            break;
        case 1:
            code = editor.ChamferFaceEdges(draw.Some(mesh.faces, 2), draw.Fraction());
            break;
        case 2:
            code = editor.ChamferVertices(draw.Some(mesh.vertices, 3), draw.Fraction());
            break;
        case 3: {
            CtvCollection<Vec> path;
            Vec at;
            for (int n = draw.Below(5); n > 0; --n) {
                // One time in four the point is not moved, and a move can itself be zero, so the
                // path gets repeated points as well as steps back over itself.
                if (draw.Below(4) > 0)
                    at = at + Vec(draw.Below(3) - 1, draw.Below(3) - 1, draw.Below(3) - 1);
                path.Append(at);
            }
            code = editor.ExtrudeFacesAlongPath(draw.Some(mesh.faces, 3), path);
            break;
        }
        case 4: {
            CtvCollection<Vec> outline = draw.Outline(face, 5);
            code = editor.ImprintOutlineInFace(outline, face);
            break;
        }
        case 5: {
            CtvCollection<Vec> outline = draw.Outline(face, 5);
            // The distance is -1, 0 or 1, which covers pushing in, not moving and pulling out.
            code = editor.ExtrudeOutlineInFace(outline, face, draw.Below(3) - 1.0);
            break;
        }
        case 6:
        case 7: {
            // An outline over a face and its neighbours, drawn around their shared corner region.
            CtvCollection<Vec> outline;
            CtvCollection<Vec> a = draw.Outline(face, 3);
            CtvCollection<CtvFace*> candidates;
            candidates.Append(face);
            face->GetAdjacentFaces(candidates);
            CtvCollection<Vec> b = draw.Outline(candidates.ElementAt(draw.Below(candidates.GetCount())), 3);
            // The two sets of points are joined as drawn, up to six in all, so the outline may be
            // empty, too short or tangled.
            for (int i = 0; i < a.GetCount(); ++i)
                outline.Append(a.ElementAt(i));
            for (int i = 0; i < b.GetCount(); ++i)
                outline.Append(b.ElementAt(i));
            mayChangeOnRefusal = true;
            code = operation == 6 ? editor.ImprintOutline(outline, candidates)
                                  : editor.ExtrudeOutline(outline, candidates, draw.Below(3) - 1.0);
            break;
        }
        case 8:
            code = editor.CutOutEdge(mesh.edges.ElementAt(draw.Below(mesh.GetEdgeCount())));
            break;
        case 9:
            // One time in four the value is 2.5, well beyond what the fraction draws give.
            code = editor.CutAlongEdges(draw.Chain(mesh, 5), draw.Below(4) == 0 ? 2.5 : draw.Fraction());
            break;
        case 10:
            code = editor.CutOutFaces(draw.Some(mesh.faces, 4));
            break;
        case 11:
            // The same call as operation 0, but on edges that hang together in a walk instead of
            // scattered ones, and with 1 or 2 as the last argument, never 0.
            code = editor.ChamferEdges(draw.Chain(mesh, 4), draw.Fraction(), 1 + draw.Below(2));
            break;
        }
        // Checked whatever the answer was, so even a walk that stopped part way must leave a
        // consistent mesh.
        EXPECT_EQ(CheckMeshInvariants(mesh), "") << what << " operation " << operation;
        if (code != Editor::kDone && !mayChangeOnRefusal)
            EXPECT_EQ(MeshSnapshot(mesh), before) << what << " operation " << operation << " code " << code;
        ExpectUsableAfter(mesh, what);
    }
}
