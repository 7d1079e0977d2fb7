/*
 * Checks the primitives of CtvTopoMeshCreator by their element counts, facing, enclosed volume,
 * exact positions and refusals. Most tests run a table of cases, each holding a callable that gets
 * a creator already bound to a mesh and returns whether it built. Cases that succeed get a fresh
 * mesh each, so counts and indices start at zero, while the refusal cases share one mesh that must
 * come through untouched. Several expectations hang on the order in which vertices, edges and
 * faces are created, so changing that order breaks tests even if the shape stays the same.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/MeshMeasures.h"
#include "mesh/tests/support/MeshSnapshot.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/tests/support/PoolUsage.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvVertex.h"

namespace {

using Vec = CtvVect3<double>;
using MeshPrimitives = PoolCheckedTest;
using Build = std::function<bool(CtvTopoMeshCreator&)>;

const float kTwoPi = static_cast<float>(2 * M_PI);  // 6.2831855, the closed sweep
// Rounds to slightly more than π (3.14159274 against 3.14159265), which is what puts the sphere's
// equator below zero in the position test.
const float kPi = static_cast<float>(M_PI);

// Which way every face must face: along an axis, or away from the origin (seen from each face's
// centre), or away from the y axis.
enum class Facing { kPlusX, kPlusY, kPlusZ, kOutward, kAwayFromYAxis };

// The axis cases compare with exactly 1, so they demand a unit normal without the least tilt. The
// other two only need the normal to lean the right way, which suits shapes built around the
// origin. For the box of 2, 4 and 6, the face at z = -2 has normal (0, 0, -1) and centre (0, 0,
// -2), and the dot product is 2.
bool Faces(const CtvFace* f, Facing facing)
{
    const Vec n = f->ComputeNormal();
    const Vec c = f->GetCenter();
    switch (facing) {
    case Facing::kPlusX:
        return n.x == 1;
    case Facing::kPlusY:
        return n.y == 1;
    case Facing::kPlusZ:
        return n.z == 1;
    case Facing::kOutward:
        return n.Dot(c) > 0;
    case Facing::kAwayFromYAxis:
        // Dropping the centre's height leaves only its direction from the axis, so a face high
        // above the origin is not judged by how far up it lies.
        return n.Dot(Vec(c.x, 0, c.z)) > 0;
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return false;
}

// Adds the flag itself, so a sharp edge counts as 1 and a smooth one as 0.
int PrimitivesCountSharp(const CtvTopoMesh& mesh)
{
    int sharp = 0;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        sharp += mesh.edges.ElementAt(i)->sharp;
    return sharp;
}

// A square tube open at both ends: two profile points in four steps give 8 vertices and 4 quads,
// with 4 edges on each rim and 4 along the sides, 12 in all.
bool RevolveTube(CtvTopoMeshCreator& c)
{
    CtvCollection<Vec> profile;
    profile.Append(Vec(1, 0, 0));
    profile.Append(Vec(1, 1, 0));
    return c.MakeRevolution(profile, Vec(0, 1, 0), Vec(0, 0, 0), 4, 0);
}

// A bulging profile of three points about an axis through (0, 0, 2), in three steps: each band
// is one polygon of six corners cut in two quads.
bool RevolveBulge(CtvTopoMeshCreator& c)
{
    // Three points in three steps give 9 vertices. The 15 edges are 6 on the two rims, 6 along the
    // three copies of the profile and 3 where the polygons are cut at the bulge.
    CtvCollection<Vec> profile;
    profile.Append(Vec(1, 0, 2));
    profile.Append(Vec(1.5, 0.5, 2));
    profile.Append(Vec(1, 1, 2));
    if (!c.MakeRevolution(profile, Vec(0, 2, 0), Vec(0, 0, 2), 3, 0))
        return false;
    // Move it onto the y axis, where the facing is checked.
    for (int i = 0; i < c.mesh->GetVertexCount(); ++i)
        c.mesh->GetVertex(i)->position.z -= 2;
    return true;
}

// Scans one block of consecutive vertices, which lets a part of a mesh be measured by its creation
// order. It starts from the first vertex, so the block must hold at least one and lie inside the
// list.
double MinY(const CtvTopoMesh& mesh, int first, int count)
{
    double y = mesh.vertices.ElementAt(first)->position.y;
    for (int i = first; i < first + count; ++i)
        y = std::min(y, mesh.vertices.ElementAt(i)->position.y);
    return y;
}

}  // namespace

// Closed and open sweeps are set side by side: an open one needs one more column of vertices than
// it has segments, because its last column does not meet the first.
TEST_F(MeshPrimitives, CountsAndFacing)
{
    struct Case {
        const char* name;
        Build build;
        int vertices, edges, faces, sharp;
        Facing facing;
    };
    // The counts follow from segments and rings. The disc of 8 segments and 2 rings has 1 + 2 × 8
    // = 17 vertices, 16 ring edges plus 16 spokes, and 16 faces. The half disc of 4 segments has 5
    // rim points and a centre, with 4 rim edges and 5 spokes. The sphere of 4 rings has 3 circles
    // of 8 and two poles, 26 vertices. On a cylinder only the two rims are sharp, 2 × 8 = 16, and
    // on the cone only the base rim.
    const Case cases[] = {
        {"grid in XY", [](auto& c) { return c.MakeGrid(1, 2, 2); }, 9, 12, 4, 0, Facing::kPlusZ},
        {"grid in XZ, count negative", [](auto& c) { return c.MakeGrid(1, -2, 1); }, 9, 12, 4, 0, Facing::kPlusY},
        {"grid in YZ", [](auto& c) { return c.MakeGrid(0.5f, 3, 0); }, 16, 24, 9, 0, Facing::kPlusX},
        {"rectangular grid", [](auto& c) { return c.MakeRectGrid(2, 2, 1); }, 6, 7, 2, 0, Facing::kPlusZ},
        {"disc", [](auto& c) { return c.MakeDisc(1, kTwoPi, 8, 2); }, 17, 32, 16, 0, Facing::kPlusZ},
        {"half disc", [](auto& c) { return c.MakeDisc(1, kPi, 4, 1); }, 6, 9, 4, 0, Facing::kPlusZ},
        {"disc a float short of a turn is open",
            [](auto& c) { return c.MakeDisc(1, std::nextafter(kTwoPi, 0.0f), 8, 1); }, 10, 17, 8, 0, Facing::kPlusZ},
        {"sphere", [](auto& c) { return c.MakeSphere(1, kTwoPi, 8, 4); }, 26, 56, 32, 0, Facing::kOutward},
        {"half sphere sector", [](auto& c) { return c.MakeSphere(1, kPi, 4, 3); }, 12, 23, 12, 0, Facing::kOutward},
        {"revolved tube", RevolveTube, 8, 12, 4, 0, Facing::kAwayFromYAxis},
        {"revolved bulge", RevolveBulge, 9, 6 + 6 + 3, 6, 0, Facing::kAwayFromYAxis},
        {"box", [](auto& c) { return c.MakeBox(2, 4, 6); }, 8, 12, 6, 12, Facing::kOutward},
        {"subdivided box of one cell", [](auto& c) { return c.MakeSubdividedBox(2, 1, 1, 1); }, 8, 12, 6, 0,
            Facing::kOutward},
        {"subdivided box", [](auto& c) { return c.MakeSubdividedBox(2, 2, 2, 2); }, 26, 48, 24, 0, Facing::kOutward},
        {"cylinder", [](auto& c) { return c.MakeCylinder(1, 2, kTwoPi, 8, 1, 1); }, 18, 40, 24, 16, Facing::kOutward},
        {"cylinder with rings on its side and caps",
            [](auto& c) { return c.MakeCylinder(1, 2, kTwoPi, 6, 2, 3); }, 3 * 6 + 2 * (1 + 2 * 6), 18 + 12 + 2 * 30,
            12 + 2 * (12 + 6), 12, Facing::kOutward},
        {"half cylinder", [](auto& c) { return c.MakeCylinder(1, 2, kPi, 4, 1, 1); }, 12, 23, 12, 8, Facing::kOutward},
        {"half cylinder with cap rings", [](auto& c) { return c.MakeCylinder(1, 2, kPi, 4, 1, 2); }, 22, 41, 20, 8,
            Facing::kOutward},
        {"cone", [](auto& c) { return c.MakeCone(1, 2, 6, 2, 2); }, 20, 42, 24, 6, Facing::kOutward},
    };
    for (const Case& c : cases) {
        // The cases share the same assertion lines, so this name is what tells them apart in a
        // failure message.
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        CtvTopoMeshCreator creator(&mesh);
        // A failed build ends the whole test here, as the counts below would say nothing about a
        // mesh that was not built.
        ASSERT_TRUE(c.build(creator));
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh.GetEdgeCount(), c.edges);
        EXPECT_EQ(mesh.GetFaceCount(), c.faces);
        EXPECT_EQ(PrimitivesCountSharp(mesh), c.sharp);
        for (int i = 0; i < mesh.GetFaceCount(); ++i)
            EXPECT_TRUE(Faces(mesh.GetFace(i), c.facing)) << "face " << i;
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
}

// Volume catches what the counts cannot: a solid with its faces turned inwards has the right
// counts but a negative volume.
TEST_F(MeshPrimitives, ClosedSolidsEncloseTheirVolume)
{
    struct Case {
        const char* name;
        Build build;
        double volume;  // 0: only positive
    };
    // The expected values are those of the faceted solids, not the round ones. An octagon of
    // radius 1 has area 8 × ½ × sin 45° = 2√2, so at height 2 the prism holds 4√2. The hexagon has
    // area 3√3/2, and a third of that times height 2 is √3.
    const Case cases[] = {
        {"box", [](auto& c) { return c.MakeBox(2, 4, 6); }, 48},
        {"subdivided box", [](auto& c) { return c.MakeSubdividedBox(2, 1, 1, 1); }, 8},
        {"subdivided box of uneven divisions", [](auto& c) { return c.MakeSubdividedBox(2, 3, 1, 2); }, 8},
        {"cylinder: an octagonal prism", [](auto& c) { return c.MakeCylinder(1, 2, kTwoPi, 8, 1, 1); }, 4 * std::sqrt(2.0)},
        {"cylinder with rings", [](auto& c) { return c.MakeCylinder(1, 2, kTwoPi, 8, 3, 2); }, 4 * std::sqrt(2.0)},
        {"cone: a hexagonal pyramid", [](auto& c) { return c.MakeCone(1, 2, 6, 2, 2); }, std::sqrt(3.0)},
        {"sphere", [](auto& c) { return c.MakeSphere(1, kTwoPi, 8, 4); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        CtvTopoMeshCreator creator(&mesh);
        ASSERT_TRUE(c.build(creator));
        // Vertices minus edges plus faces is 2 for one closed surface without holes; the box gives
        // 8 - 12 + 6.
        EXPECT_EQ(EulerCharacteristic(mesh), 2);
        const double volume = SignedVolume(mesh);
        // The tolerance grows with the volume, since positions rounded to single precision miss
        // the ideal value by a relative error.
        if (c.volume > 0)
            EXPECT_NEAR(volume, c.volume, 1e-6 * c.volume);
        else
            EXPECT_GT(volume, 0);
        for (int i = 0; i < mesh.GetEdgeCount(); ++i)  // closed: every edge has both sides
            EXPECT_FALSE(mesh.GetEdge(i)->IsBorder()) << "edge " << i;
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
}

// Compares for exact equality on purpose: computing these positions wholly in double precision
// would shift them by about 1e-8, which a tolerance would hide.
TEST_F(MeshPrimitives, SinglePrecisionDecidesPositions)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);

    // Disc rings at radii rounded to single precision; vertex 0 is the centre, then ring 1.
    ASSERT_TRUE(creator.MakeDisc(1, kTwoPi, 8, 3));
    // The division is done in double and only its result rounded. With 8 vertices to a ring, the
    // rings begin at vertices 1, 9 and 17.
    EXPECT_EQ(mesh.GetVertex(1)->position.x, static_cast<double>(static_cast<float>(1.0 / 3)));
    EXPECT_EQ(mesh.GetVertex(9)->position.x, static_cast<double>(static_cast<float>(2.0 / 3)));
    EXPECT_EQ(mesh.GetVertex(17)->position.x, 1.0);

    // Sphere rings at polar angles of single-precision π, radius and height rounded: the equator
    // of four rings lies just below z = 0.
    CtvTopoMesh sphere;
    ASSERT_TRUE(CtvTopoMeshCreator(&sphere).MakeSphere(1, kTwoPi, 8, 4));
    const double quarter = static_cast<double>(kPi) / 4;
    EXPECT_EQ(sphere.GetVertex(1)->position.x, static_cast<double>(static_cast<float>(std::sin(quarter))));
    EXPECT_EQ(sphere.GetVertex(1)->position.z, static_cast<double>(static_cast<float>(std::cos(quarter))));
    // Vertex 0 is a pole and the circles of 8 follow, so vertex 9 starts the second, the equator.
    // Twice the rounded quarter lies just past π/2, and its cosine is about -4.4e-8.
    const double equator = sphere.GetVertex(9)->position.z;
    EXPECT_EQ(equator, static_cast<double>(static_cast<float>(std::cos(2 * quarter))));
    EXPECT_LT(equator, 0);

    // The subdivided box steps x by the single-precision third of its side.
    CtvTopoMesh box;
    ASSERT_TRUE(CtvTopoMeshCreator(&box).MakeSubdividedBox(1, 3, 1, 1));
    // The box is centred, so the first step from -0.5 by 0.33333334 lands near -0.16666666.
    EXPECT_EQ(box.GetVertex(1)->position.x, static_cast<double>(1.0f / 3) - 0.5);

    // Cylinder ring heights rounded to single precision.
    CtvTopoMesh cylinder;
    ASSERT_TRUE(CtvTopoMeshCreator(&cylinder).MakeCylinder(1, 1, kTwoPi, 8, 3, 1));
    // Vertex 8 starts the second ring, a third of the height below the top at 0.5.
    EXPECT_EQ(cylinder.GetVertex(8)->position.y, static_cast<double>(static_cast<float>(0.5 - 1.0 / 3)));

    // The box from its sizes along x, z and y; its first face lies at z = -2.
    CtvTopoMesh plain;
    ASSERT_TRUE(CtvTopoMeshCreator(&plain).MakeBox(2, 4, 6));
    // Half of each size in the order x, z, y: 2, 4 and 6 put this corner at x = 1, z = 2 and y =
    // 3.
    EXPECT_TRUE(plain.GetVertex(6)->position.x == 1 && plain.GetVertex(6)->position.y == 3
        && plain.GetVertex(6)->position.z == 2);
    CtvCollection<CtvVertex*> corners;
    plain.GetFace(0)->GetVertices(corners);
    for (int k = 0; k < corners.GetCount(); ++k)
        EXPECT_EQ(corners.ElementAt(k)->position.z, -2);
    EXPECT_EQ(plain.startHalfEdge, plain.GetEdge(0)->halfEdge);
}

// The parts are told apart by vertex index alone: the slab takes 0 to 11, the right leg 12 to 19
// and the other leg 20 to 27.
TEST_F(MeshPrimitives, TableOfASlabAndTwoLegs)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    ASSERT_TRUE(creator.MakeTable(2, 1, 1, 2, 1, 1));
    // Must stop on failure, as the loops below index up to vertex 27.
    ASSERT_EQ(mesh.GetVertexCount(), 12 + 8 + 8);
    EXPECT_EQ(mesh.GetEdgeCount(), 20 + 12 + 12);
    EXPECT_EQ(mesh.GetFaceCount(), 10 + 6 + 6);
    // The slab's counts are those of a box split in two along its length: of its 20 edges, the 4
    // around the split are not sharp, which leaves 16.
    EXPECT_EQ(PrimitivesCountSharp(mesh), 16 + 12 + 12);
    EXPECT_EQ(EulerCharacteristic(mesh), 6);  // three closed boxes

    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(std::fabs(mesh.GetVertex(i)->position.y), 0.05f) << "slab vertex " << i;
    // The legs hang from the slab's underside at -0.05 and are 0.9 long.
    EXPECT_FLOAT_EQ(MinY(mesh, 12, 8), -0.95f);
    EXPECT_FLOAT_EQ(MinY(mesh, 20, 8), -0.95f);
    // Both start values lie outside the table, so the first vertex replaces them.
    double rightLeg[2] = {10, -10};
    for (int i = 12; i < 20; ++i) {
        rightLeg[0] = std::min(rightLeg[0], mesh.GetVertex(i)->position.x);
        rightLeg[1] = std::max(rightLeg[1], mesh.GetVertex(i)->position.x);
    }
    EXPECT_FLOAT_EQ(rightLeg[1] - rightLeg[0], 0.1f);
    EXPECT_EQ(rightLeg[1], 1);
    // Slab volume 2 × 0.1 × 1 and two legs of 0.1 × 0.9 × 1.
    EXPECT_NEAR(SignedVolume(mesh), 0.2 + 2 * 0.09, 1e-6);
    EXPECT_EQ(mesh.startHalfEdge, mesh.GetFace(0)->halfEdge);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

// The mesh already holds a box, so a refusal that cleared it or left something behind would show.
TEST_F(MeshPrimitives, UnusableCountsChangeNothing)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    ASSERT_TRUE(creator.MakeBox(1, 1, 1));
    // The cases below capture these by reference, so they must outlive the table and keep their
    // contents.
    CtvCollection<Vec> onePoint, twoPoints;
    onePoint.Append(Vec(1, 0, 0));
    twoPoints.Append(Vec(1, 0, 0));
    twoPoints.Append(Vec(1, 1, 0));
    struct Case {
        const char* name;
        Build build;
    };
    // The sign matters differently by shape: a square grid takes -2 cells as 2 in the first test,
    // while a rectangular grid refuses -1 rows. A closed turn needs at least three segments, since
    // two would fold onto each other.
    const Case cases[] = {
        {"grid of no cells", [](auto& c) { return c.MakeGrid(1, 0, 2); }},
        {"grid in plane 3", [](auto& c) { return c.MakeGrid(1, 2, 3); }},
        {"grid in plane -1", [](auto& c) { return c.MakeGrid(1, 2, -1); }},
        {"rectangular grid without columns", [](auto& c) { return c.MakeRectGrid(1, 0, 2); }},
        {"rectangular grid without rows", [](auto& c) { return c.MakeRectGrid(1, 2, -1); }},
        {"disc without segments", [](auto& c) { return c.MakeDisc(1, kTwoPi, 0, 1); }},
        {"disc without rings", [](auto& c) { return c.MakeDisc(1, kTwoPi, 8, 0); }},
        {"closed disc of two segments", [](auto& c) { return c.MakeDisc(1, kTwoPi, 2, 1); }},
        {"sphere of one ring", [](auto& c) { return c.MakeSphere(1, kTwoPi, 8, 1); }},
        {"sphere without segments", [](auto& c) { return c.MakeSphere(1, kPi, 0, 3); }},
        {"revolution of one point", [&](auto& c) { return c.MakeRevolution(onePoint, Vec(0, 1, 0), Vec(), 4, 0); }},
        {"revolution of one step", [&](auto& c) { return c.MakeRevolution(twoPoints, Vec(0, 1, 0), Vec(), 1, 0); }},
        {"revolution about no axis", [&](auto& c) { return c.MakeRevolution(twoPoints, Vec(), Vec(), 4, 0); }},
        {"subdivided box without divisions", [](auto& c) { return c.MakeSubdividedBox(1, 1, 0, 1); }},
        {"cylinder without rings", [](auto& c) { return c.MakeCylinder(1, 1, kTwoPi, 8, 0, 1); }},
        {"cylinder without cap rings", [](auto& c) { return c.MakeCylinder(1, 1, kTwoPi, 8, 1, 0); }},
        {"cone of two segments", [](auto& c) { return c.MakeCone(1, 1, 2, 1, 1); }},
        {"table without leg divisions", [](auto& c) { return c.MakeTable(1, 1, 1, 1, 0, 1); }},
    };
    // Both are taken once, before the first case, so anything one refusal leaves behind also fails
    // the cases after it.
    const std::string before = MeshSnapshot(mesh);
    const PoolUsage pools = CurrentPoolUsage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.build(creator));
        EXPECT_EQ(MeshSnapshot(mesh), before);
        EXPECT_EQ(CurrentPoolUsage(), pools);
    }
    // A creator without a mesh can be constructed, but must answer false when asked to build.
    CtvTopoMeshCreator unbound(nullptr);
    EXPECT_FALSE(unbound.MakeBox(1, 1, 1));
    EXPECT_FALSE(unbound.MakeSphere(1, kTwoPi, 8, 4));
}
