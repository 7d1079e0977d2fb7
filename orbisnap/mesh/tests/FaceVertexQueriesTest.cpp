/*
 * Checks what faces and vertices report about their geometry, their neighbours and their materials
 * and texture coordinates, on small shapes whose answers can be worked out by hand. Tests build a
 * mesh or a bare face, run a query and compare the result, with collections copied to vectors
 * where a whole list matters. Polygons with free corner points come from BuildPolygon; grids,
 * cubes and triangle pairs come from the shared fixtures. Some tests edit the mesh between two
 * queries, so the order of their statements matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Vec = CtvVect3<double>;
using FaceVertexQueries = PoolCheckedTest;

// Copies the elements in order, so that one EXPECT_EQ can compare a whole collection, its order
// and count included.
template <class T>
std::vector<T> ToVector(const CtvCollection<T>& c)
{
    std::vector<T> v;
    for (int i = 0; i < c.GetCount(); ++i)
        v.push_back(c.ElementAt(i));
    return v;
}

void FaceVertexQueriesExpectVector(const Vec& actual, const Vec& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

CtvFace* BuildPolygon(CtvTopoMesh& mesh, const std::vector<Vec>& points)
{
    std::vector<int> ring;
    for (const Vec& p : points) {
        // The count before the vertex is added is the index it will get, so the ring is right even
        // in a mesh that already has vertices: with 3 present, a triangle becomes 3, 4, 5.
        ring.push_back(mesh.GetVertexCount());
        AddVertexAt(mesh, p.x, p.y, p.z);
    }
    return AddFaceOn(mesh, ring);
}

// The edge between mesh vertices a and b.
}  // namespace

TEST_F(FaceVertexQueries, NormalsAndAreasOfSingleFaces)
{
    const double k = 1 / std::sqrt(2.0);
    struct Case {
        const char* name;
        std::vector<Vec> corners;
        Vec normal;
        double area;
    };
    // The tilted rectangle has sides (2, 0, 0) and (0, 1, 1) with the cross product (0, -2, 2):
    // its length 2√2 is the area, and scaled to length 1 it is (0, -k, k). The L covers 4 - 1 = 3
    // and turns inward at (1, 1), where the cross product of that corner alone would point down.
    // Collinear corners must give a zero vector, not a division by zero.
    const Case cases[] = {
        {"unit square, tesselated", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}, 1},
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}, 0.5},
        {"collinear triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0, 0}, 0},
        {"square facing -x", {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {-1, 0, 0}, 1},
        {"L-shaped hexagon", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {0, 0, 1}, 3},
        {"tilted rectangle", {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 1}}, {0, -k, k}, 2 * std::sqrt(2.0)},
        {"quad on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        const CtvFace* f = BuildPolygon(mesh, c.corners);
        FaceVertexQueriesExpectVector(f->ComputeNormal(), c.normal);
        EXPECT_NEAR(f->GetArea(), c.area, 1e-12);
    }

    CtvTopoMesh mesh;
    const CtvFace* square = BuildPolygon(mesh, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    FaceVertexQueriesExpectVector(square->GetCenter(), {1, 1, 0});
    // A face without a ring has no corners to average, so the queries must return zero instead of
    // following a missing ring.
    const CtvFace ringless;
    FaceVertexQueriesExpectVector(ringless.GetCenter(), {0, 0, 0});
    FaceVertexQueriesExpectVector(ringless.ComputeNormal(), {0, 0, 0});
    EXPECT_EQ(ringless.GetArea(), 0);
}

TEST_F(FaceVertexQueries, NeighboursAcrossTheEdgesOfAFace)
{
    CtvTopoMesh lone;
    const CtvFace* triangle = BuildPolygon(lone, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    CtvCollection<CtvFace*> faces;
    triangle->GetAdjacentFaces(faces);
    EXPECT_EQ(faces.GetCount(), 0);

    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    CtvFace* first = mesh.GetFace(0);
    first->GetAdjacentFaces(faces);
    EXPECT_EQ(ToVector(faces), std::vector<CtvFace*>{mesh.GetFace(1)});
    CtvCollection<CtvVertex*> opposite;
    first->GetOppositeVertices(opposite);
    EXPECT_EQ(ToVector(opposite), std::vector<CtvVertex*>{mesh.GetVertex(3)});
    // Vertex 3 is a corner of face 1 alone, so the search in face 0 finds nothing; a null face is
    // accepted and gives null too.
    EXPECT_EQ(FindFaceHalfEdge(first, mesh.GetVertex(3)), nullptr);
    EXPECT_EQ(FindFaceHalfEdge(nullptr, mesh.GetVertex(0)), nullptr);
    EXPECT_EQ(FindFaceHalfEdge(first, mesh.GetVertex(2))->vertex, mesh.GetVertex(2));
}

TEST_F(FaceVertexQueries, FanWalksAroundInnerAndBorderVertices)
{
    CtvTopoMesh mesh;
    BuildGrid(mesh, 2, 2);  // vertex 4 is inner, vertex 1 on the lower border

    CtvVertex* inner = mesh.GetVertex(4);
    CtvCollection<CtvEdge*> edges;
    inner->GetFanEdges(edges);
    const std::vector<CtvEdge*> fan = ToVector(edges);
    ASSERT_EQ(fan.size(), 4u);
    EXPECT_EQ(std::set<CtvEdge*>(fan.begin(), fan.end()).size(), 4u);
    // The index wraps round, so the last edge is also compared with the first, 3 with 0: around an
    // inner vertex the fan is closed.
    for (size_t i = 0; i < fan.size(); ++i)
        EXPECT_TRUE(EdgesShareFace(fan[i], fan[(i + 1) % fan.size()])) << "fan order at " << i;
    CtvCollection<CtvFace*> faces;
    inner->GetFanFaces(faces);
    EXPECT_EQ(faces.GetCount(), 4);
    CtvCollection<CtvHalfEdge*> incoming;
    inner->GetFanHalfEdges(incoming);
    EXPECT_EQ(incoming.GetCount(), 4);

    // The whole open fan, from border edge to border edge, even from a halfEdge in its middle;
    // what the list held stays.
    CtvVertex* border = mesh.GetVertex(1);
    CtvEdge* middle = EdgeOf(mesh, 1, 4);
    for (CtvHalfEdge* start : {middle->GetHalfEdgeTo(border), EdgeOf(mesh, 0, 1)->GetHalfEdgeTo(border),
             EdgeOf(mesh, 1, 2)->GetHalfEdgeTo(border)}) {
        // Replacing the vertex's own halfEdge by hand shows that the result does not depend on
        // where the fan is entered.
        border->halfEdge = start;
        CtvCollection<CtvEdge*> open;
        // The null stands for earlier content. It must stay at index 0, with the three edges from
        // vertex 1 to 0, 4 and 2 behind it, which makes 4 entries.
        open.Append(nullptr);
        border->GetFanEdges(open);
        const std::vector<CtvEdge*> got = ToVector(open);
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0], nullptr);
        EXPECT_EQ(got[2], middle);
        EXPECT_TRUE(got[1]->IsBorder() && got[3]->IsBorder());
        EXPECT_NE(got[1], got[3]);
        CtvCollection<CtvFace*> openFaces;
        border->GetFanFaces(openFaces);
        EXPECT_EQ(openFaces.GetCount(), 2);
    }
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(FaceVertexQueries, CornerNormalsStopAtSharpEdges)
{
    // Around cube corner 0: bottom (face 0) facing -z, front (face 2) -y, left (face 4) -x;
    // the edge 0-1 lies between bottom and front, 0-2 between bottom and left, 0-4 between front
    // and left.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sharpEdges;
        int face;
        Vec expected;
    };
    // The expected vectors are plain sums of unit face normals, not scaled to length 1. The sum
    // spreads from the given face over edges that are not sharp: with 0-1 sharp, the bottom still
    // reaches the left face over 0-2 and from there the front over 0-4. With 0-2 sharp as well,
    // the front reaches only the left face: (0, -1, 0) + (-1, 0, 0) = (-1, -1, 0).
    const Case cases[] = {
        {"all sharp", {{0, 1}, {0, 2}, {0, 4}}, 0, {0, 0, -1}},
        {"none sharp", {}, 0, {-1, -1, -1}},
        {"one sharp edge does not split the fan", {{0, 1}}, 0, {-1, -1, -1}},
        {"bottom cut off, from the bottom", {{0, 1}, {0, 2}}, 0, {0, 0, -1}},
        {"bottom cut off, from the front", {{0, 1}, {0, 2}}, 2, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        BuildUnitCube(mesh);
        for (const auto& [a, b] : c.sharpEdges)
            EdgeOf(mesh, a, b)->sharp = true;
        FaceVertexQueriesExpectVector(mesh.GetVertex(0)->GetCornerNormal(mesh.GetFace(c.face)), c.expected);
        FaceVertexQueriesExpectVector(mesh.GetVertex(7)->GetCornerNormal(mesh.GetFace(0)), Vec());  // no corner there
    }
}

TEST_F(FaceVertexQueries, VertexNormalIsComputedOnceAndKept)
{
    CtvTopoMesh mesh;
    BuildUnitCube(mesh);
    CtvVertex* corner = mesh.GetVertex(0);
    const double k = 1 / std::sqrt(3.0);
    FaceVertexQueriesExpectVector(corner->GetNormal(), {-k, -k, -k});
    corner->position = Vec(0.5, 0, 0);  // tilts the left face
    // A fresh computation moves x away from -k, about -0.577. GetNormal must still return the
    // value from its first call, so ComputeNormal may not overwrite the stored one.
    EXPECT_GT(std::fabs(corner->ComputeNormal().x + k), 0.01);
    FaceVertexQueriesExpectVector(corner->GetNormal(), {-k, -k, -k});

    // Two faces back to back: their normals cancel at every vertex and edge.
    CtvTopoMesh pillow;
    BuildPolygon(pillow, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The same corners in the opposite order: one normal is +z, the other -z, and their sum has no
    // direction that could be scaled to length 1.
    AddFaceOn(pillow, {0, 2, 1});
    ASSERT_EQ(CheckMeshInvariants(pillow), "");
    FaceVertexQueriesExpectVector(pillow.GetVertex(0)->ComputeNormal(), Vec());
    FaceVertexQueriesExpectVector(pillow.GetEdge(0)->GetNormal(), Vec());
    FaceVertexQueriesExpectVector(CtvVertex().ComputeNormal(), Vec());
}

TEST_F(FaceVertexQueries, MaterialIdsAreASetInInsertionOrder)
{
    CtvFace f;
    EXPECT_TRUE(f.HasNoMaterial());
    f.AddMaterialId(3);
    f.AddMaterialId(5);
    // Adding 3 again neither repeats it nor moves it behind 5.
    f.AddMaterialId(3);
    f.AddMaterialId(8);
    EXPECT_EQ(ToVector(f.materialIds), (std::vector<int>{3, 5, 8}));
    EXPECT_FALSE(f.RemoveMaterialId(4));
    EXPECT_TRUE(f.RemoveMaterialId(5));
    EXPECT_EQ(ToVector(f.GetMaterialIds()), (std::vector<int>{3, 8}));
    EXPECT_TRUE(f.HasMaterialId(8));
    f.SetMaterialId(9);
    EXPECT_EQ(ToVector(f.materialIds), std::vector<int>{9});
    CtvCollection<int> ids;
    f.SetMaterialIds(ids);
    EXPECT_TRUE(f.HasNoMaterial());
}

TEST_F(FaceVertexQueries, TextureCoordinatesFollowTheRingAndSkipBareCorners)
{
    CtvTopoMesh mesh;
    CtvFace* f = BuildPolygon(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // A leftover entry: no corner has coordinates yet, so the update must empty the list rather
    // than add to it.
    f->texCoords.Append(Vec(7, 7, 7));
    f->UpdateTexCoords();
    EXPECT_EQ(f->texCoords.GetCount(), 0);

    // The ring runs 1, 2, 0; corners 2 and 0 get coordinates.
    CtvUV* atZero = new CtvUV(Vec(0.1, 0, 0));
    CtvUV* atTwo = new CtvUV(Vec(0.2, 0, 0));
    mesh.AddUV(atZero);
    mesh.AddUV(atTwo);
    FindFaceHalfEdge(f, mesh.GetVertex(0))->SetUV(0, atZero);
    FindFaceHalfEdge(f, mesh.GetVertex(2))->SetUV(0, atTwo);
    f->UpdateTexCoords();
    // Corner 1 is skipped without a placeholder, so an index into texCoords is not a corner index:
    // 0 belongs to vertex 2 and 1 to vertex 0.
    ASSERT_EQ(f->texCoords.GetCount(), 2);
    EXPECT_EQ(f->texCoords.ElementAt(0).x, 0.2);
    EXPECT_EQ(f->texCoords.ElementAt(1).x, 0.1);
}
