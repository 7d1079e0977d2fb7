// Drawers: what each keeps in its interleaved arrays for a mesh, how the filters choose faces, the
// growth of the arrays, drawing them, and the selection drawer's names under GL_SELECT.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "scene/CglFaceDrawer.h"
#include "scene/CglFlatDrawer.h"
#include "scene/CglLineDrawer.h"
#include "scene/CglMaterialSubDrawer.h"
#include "scene/CglSelectBuffer.h"
#include "scene/CglSmoothDrawer.h"
#include "scene/CsgMaterial.h"
#include "scene/tests/support/GlTestSupport.h"

namespace {

// A pentagon (convex) and a dart (a quad with one reflex corner), side by side in z = 0.
void BuildPentagonAndDart(CtvTopoMesh& mesh)
{
    // The order of the points matters, because the faces name them by index: 0 to 4 for the
    // pentagon, 5 to 8 for the dart. Both run counter-clockwise. The dart can only be cut from (7,
    // 1) to (7, 3), as its other diagonal lies outside it.
    for (const auto& p : std::vector<std::vector<double>>{
             {0, 0}, {2, 0}, {3, 1.5}, {1, 3}, {-1, 1.5},  // pentagon
             {5, 0}, {7, 1}, {9, 0}, {7, 3}})  // dart, reflex at (7, 1)
        AddVertexAt(mesh, p[0], p[1], 0);
    AddFaceOn(mesh, {0, 1, 2, 3, 4});
    AddFaceOn(mesh, {5, 6, 7, 8});
}

TEST(Drawers, EachFaceGoesToTheArrayOfItsShape)
{
    CtvTopoMesh quad;
    BuildQuadStrip(quad, 1);
    CglFaceDrawer drawer;
    EXPECT_FALSE(drawer.IsValid());
    EXPECT_TRUE(drawer.Build(&quad, nullptr));
    EXPECT_TRUE(drawer.IsValid());
    // This drawer keeps positions only: 4 corners of 3 floats make 12.
    EXPECT_EQ(drawer.GetQuadFloatCount(), 12);
    EXPECT_EQ(drawer.GetTriangleFloatCount(), 0);
    EXPECT_EQ(drawer.GetPolygonFloatCount(), 0);
    // The ring's corners in ring order, whatever corner it starts at: every corner of the square.
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < 4; ++i) {
        corners.emplace_back(drawer.GetQuadArray()[3 * i], drawer.GetQuadArray()[3 * i + 1]);
        EXPECT_EQ(drawer.GetQuadArray()[3 * i + 2], 0.0f);
    }
    for (const auto& c : {std::make_pair(0.f, 0.f), std::make_pair(1.f, 0.f), std::make_pair(1.f, 1.f),
             std::make_pair(0.f, 1.f)})
        EXPECT_NE(std::find(corners.begin(), corners.end(), c), corners.end()) << c.first << ", " << c.second;

    CtvTopoMesh shapes;
    BuildPentagonAndDart(shapes);
    // Invalidating empties the counts, so those checked after the next build belong to the second
    // mesh alone.
    drawer.Invalidate();
    EXPECT_FALSE(drawer.IsValid());
    EXPECT_EQ(drawer.GetQuadFloatCount(), 0);
    EXPECT_TRUE(drawer.Build(&shapes, nullptr));
    ASSERT_EQ(drawer.GetPolygonCount(), 1);
    // The lengths array holds the corner count of each polygon, which tells where one ends in the
    // shared float array: 5 corners, 15 floats. The dart's two triangles take 2 * 3 * 3 = 18
    // floats in the triangle array.
    EXPECT_EQ(drawer.GetPolygonLengths()[0], 5);
    EXPECT_EQ(drawer.GetPolygonFloatCount(), 15);
    EXPECT_EQ(drawer.GetTriangleFloatCount(), 18) << "the dart is cut into two triangles";
    EXPECT_EQ(drawer.GetQuadFloatCount(), 0);

    // A mesh without faces builds (true) but leaves nothing to draw.
    CtvTopoMesh empty;
    drawer.Invalidate();
    // Success from Build does not promise anything to draw; Draw gives its own answer.
    EXPECT_TRUE(drawer.Build(&empty, nullptr));
    EXPECT_FALSE(drawer.Draw());
}

TEST(Drawers, FiltersChooseTheFacesOfAMaterial)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 3);
    CsgDefaultMaterial material;
    // The faces carry the short id 7 while the material's id has 0x05 in its high byte. The filter
    // must match them all the same.
    material.SetId(0x05000007);
    mesh.GetFace(1)->SetMaterialId(7);
    // Face 0 keeps no material id, so the three quads cover three cases: the wanted material,
    // another one and none.
    mesh.GetFace(2)->SetMaterialId(8);

    CglMaterialSubDrawer ofMaterial;
    ofMaterial.SetMaterial(&material);
    CglFaceDrawer drawer;
    EXPECT_TRUE(drawer.Build(&mesh, &ofMaterial));
    EXPECT_EQ(drawer.GetQuadFloatCount(), 12);
    // Adds the x of the four corners, which works whatever corner the ring starts at: 1 + 2 + 2 +
    // 1 = 6. The neighbouring quads would give 2 and 10.
    EXPECT_EQ(drawer.GetQuadArray()[0] + drawer.GetQuadArray()[3] + drawer.GetQuadArray()[6] +
                  drawer.GetQuadArray()[9],
        6.0f) << "the quad from x = 1 to 2";

    // This filter takes the one face that has no material, hence 12 floats again.
    CglDefaultSubDrawer withoutMaterial;
    drawer.Invalidate();
    EXPECT_TRUE(drawer.Build(&mesh, &withoutMaterial));
    EXPECT_EQ(drawer.GetQuadFloatCount(), 12);

    material.SetId(0x05000009);  // no face carries 9
    drawer.Invalidate();
    // When a filter takes no face, Build returns false, yet the drawer counts as valid: the empty
    // result is a finished build, unlike the state after Invalidate.
    EXPECT_FALSE(drawer.Build(&mesh, &ofMaterial));
    EXPECT_TRUE(drawer.IsValid());
    EXPECT_EQ(drawer.GetQuadFloatCount() + drawer.GetTriangleFloatCount() + drawer.GetPolygonFloatCount(), 0);
    EXPECT_FALSE(drawer.Draw());

    CglMaterialSubDrawer unset;
    drawer.Invalidate();
    EXPECT_FALSE(drawer.Build(&mesh, &unset)) << "a filter without material takes nothing";
}

TEST(Drawers, SmoothCornersCarryUVAndCornerNormalFlatOnesTheFaceColour)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    CtvFace* face = mesh.GetFace(0);
    CtvHalfEdge* first = face->halfEdge;
    auto* uv = new CtvUV(CtvVect3<double>(0.25, 0.75, 0));
    mesh.AddUV(uv);
    // Only this corner of the face gets a UV; the other two must come out with (0, 0).
    first->SetUV(0, uv);

    CglSmoothDrawer smooth;
    EXPECT_TRUE(smooth.Build(&mesh, nullptr));
    // Two triangles of three corners, each with 8 floats: UV at offset 0, normal at 2, position at
    // 5.
    ASSERT_EQ(smooth.GetTriangleFloatCount(), 2 * 3 * 8);
    // Find the corners of the first face among the emitted vertices by position.
    const float* a = smooth.GetTriangleArray();
    int withUV = 0, withoutUV = 0;
    for (int i = 0; i < 3; ++i) {
        const float* v = a + 8 * i;
        const CtvVect3<double>& p = first->vertex->position;
        // The mesh holds doubles and the array floats, so the position is narrowed before the
        // exact comparison.
        if (v[5] == float(p.x) && v[6] == float(p.y) && v[7] == float(p.z)) {
            EXPECT_EQ(v[0], 0.25f);
            EXPECT_EQ(v[1], 0.75f);
            ++withUV;
        } else {
            EXPECT_EQ(v[0], 0.0f);
            EXPECT_EQ(v[1], 0.0f);
            ++withoutUV;
        }
        // Both faces lie in z = 0 facing +z: the corner normal sums the unit normals of the faces
        // around it (two at the diagonal's ends), not normalised.
        const CtvVertex* corner = nullptr;
        // Finds the mesh vertex behind the emitted one. Comparing a double with the stored float
        // is exact only for coordinates that a float can hold, and the assertion after the loop
        // catches a miss.
        for (int k = 0; k < mesh.GetVertexCount(); ++k)
            if (const CtvVect3<double>& q = mesh.vertices.ElementAt(k)->position;
                q.x == v[5] && q.y == v[6] && q.z == v[7])
                corner = mesh.vertices.ElementAt(k);
        ASSERT_NE(corner, nullptr);
        // The normal is asked for per face, since a vertex may have different corner normals in
        // the faces around it.
        const CtvVect3<double> n = corner->GetCornerNormal(face);
        EXPECT_EQ(v[2], float(n.x));
        EXPECT_EQ(v[3], float(n.y));
        EXPECT_EQ(v[4], float(n.z));
        EXPECT_GT(v[4], 0.0f);
    }
    EXPECT_EQ(withUV, 1);
    EXPECT_EQ(withoutUV, 2);

    // Only the second face is given a colour; the first keeps its default, which the flat drawer
    // must emit as white.
    mesh.GetFace(1)->color = 0x80402010;
    CglFlatDrawer flat;
    EXPECT_TRUE(flat.Build(&mesh, nullptr));
    // A flat vertex has 4 floats: the colour's four bytes in the room of the first, then the
    // position.
    ASSERT_EQ(flat.GetTriangleFloatCount(), 2 * 3 * 4);
    const unsigned char white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const uint32_t stored = 0x80402010;
    for (int i = 0; i < 6; ++i) {
        const void* bytes = flat.GetTriangleArray() + 4 * i;
        // Compared as bytes, not floats: four 0xFF bytes read as a float are a NaN, which never
        // equals itself. Vertices 0 to 2 belong to the first face and 3 to 5 to the second.
        EXPECT_EQ(std::memcmp(bytes, i < 3 ? static_cast<const void*>(white) : &stored, 4), 0) << "vertex " << i;
    }
}

TEST(Drawers, ArraysGrowByDoublingAndKeepTheirRoomAcrossInvalidation)
{
    CglFaceDrawer drawer;
    EXPECT_EQ(drawer.GetQuadCapacity(), 16);
    EXPECT_EQ(drawer.GetTriangleCapacity(), 16);
    EXPECT_EQ(drawer.GetPolygonCapacity(), 16);
    EXPECT_EQ(drawer.GetPolygonLengthsCapacity(), 16);

    CtvTopoMesh grid;
    BuildGrid(grid, 10, 10);
    EXPECT_TRUE(drawer.Build(&grid, nullptr));
    EXPECT_EQ(drawer.GetQuadFloatCount(), 100 * 12);
    // 1200 floats and room for one more vertex: 16 doubled up to 2048.
    EXPECT_EQ(drawer.GetQuadCapacity(), 2048);
    // The grid has only quads, so the triangle array never had to grow.
    EXPECT_EQ(drawer.GetTriangleCapacity(), 16);

    drawer.Invalidate();
    EXPECT_EQ(drawer.GetQuadFloatCount(), 0);
    EXPECT_EQ(drawer.GetQuadCapacity(), 2048);

    // Exactly at the limit: five vertices of three floats reach 15 + 3 >= 16.
    CtvTopoMesh pentagon;
    // The step of 1.2566 is about a fifth of a full turn, which gives a regular and so convex
    // pentagon that is kept whole in the polygon array.
    for (int i = 0; i < 5; ++i)
        AddVertexAt(pentagon, std::cos(i * 1.2566), std::sin(i * 1.2566), 0);
    AddFaceOn(pentagon, {0, 1, 2, 3, 4});
    CglFaceDrawer fresh;
    fresh.Build(&pentagon, nullptr);
    EXPECT_EQ(fresh.GetPolygonFloatCount(), 15);
    // The 15 floats would still fit into 16; the array doubles because the check looks one vertex
    // ahead.
    EXPECT_EQ(fresh.GetPolygonCapacity(), 32);

    CglLineDrawer lines;
    EXPECT_EQ(lines.GetCapacity(), 16);
    EXPECT_TRUE(lines.Build(&grid, nullptr));
    // An edge takes two end points of three floats, and each edge is stored once even where two
    // faces share it.
    EXPECT_EQ(lines.GetFloatCount(), grid.GetEdgeCount() * 6);
    // The same look-ahead as for faces, by a whole edge: at least 6 floats stay free.
    EXPECT_GT(lines.GetCapacity(), lines.GetFloatCount() + 5);
    const int capacity = lines.GetCapacity();
    lines.Invalidate();
    EXPECT_EQ(lines.GetFloatCount(), 0);
    EXPECT_EQ(lines.GetCapacity(), capacity);
    EXPECT_FALSE(lines.Draw());
}

class DrawersOnScreen : public scenetest::GlFixture {
protected:
    // The square [0, 2] x [0, 1.5] fills the 64 x 48 viewport.
    static void LookAtTheSquare()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Both axes come to 32 pixels a unit (64 / 2 and 48 / 1.5), so the unit quad covers pixels
        // 0 to 31 each way from the bottom left.
        glOrtho(0, 2, 0, 1.5, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(DrawersOnScreen, DrawFillsTheQuadsPixels)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 1);  // x 0..1, y 0..1
    CglFaceDrawer drawer;
    ASSERT_TRUE(drawer.Build(&mesh, nullptr));
    LookAtTheSquare();
    glColor3ub(255, 128, 0);
    EXPECT_TRUE(drawer.Draw());
    // Pixel (16, 16) is the middle of the quad, (48, 16) lies to its right and (16, 40) above it.
    EXPECT_EQ(scenetest::ReadPixel(16, 16), 0xFF8000u);
    EXPECT_EQ(scenetest::ReadPixel(48, 16), 0x000000u);
    EXPECT_EQ(scenetest::ReadPixel(16, 40), 0x000000u);

    // The flat drawer draws each face in its own colour, whatever the current colour.
    mesh.GetFace(0)->color = 0xFF0000FF;  // bytes: red 255, green 0, blue 0, alpha 255
    CglFlatDrawer flat;
    ASSERT_TRUE(flat.Build(&mesh, nullptr));
    // Called again before each drawer because it also clears the picture; pixels of the previous
    // one would otherwise pass for new ones.
    LookAtTheSquare();
    // Green is set on purpose: red on the screen can then only come from the drawer's own colours.
    glColor3ub(0, 255, 0);
    EXPECT_TRUE(flat.Draw());
    EXPECT_EQ(scenetest::ReadPixel(16, 16), 0xFF0000u);

    CglLineDrawer lines;
    ASSERT_TRUE(lines.Build(&mesh, nullptr));
    LookAtTheSquare();
    glColor3ub(255, 255, 255);
    EXPECT_TRUE(lines.Draw());
    EXPECT_EQ(scenetest::ReadPixel(16, 16), 0x000000u) << "lines leave the inside empty";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DrawersOnScreen, TheSelectBufferNamesEachFaceByItsIndex)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 2);  // x 0..1 and 1..2
    CglSelectBuffer select;
    GLuint buffer[64] = {};
    // GL demands the buffer before selection mode is entered; without it the switch to GL_SELECT
    // is an error.
    glSelectBuffer(64, buffer);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Selection reports what touches the view volume, so this window works like a pick at one
    // spot. The first quad ends at x = 1, left of 1.2, and leaves no record.
    glOrtho(1.2, 1.4, 0.4, 0.6, -1, 1);  // a small window inside the second quad only
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRenderMode(GL_SELECT);
    // Must follow the switch of mode, as GL ignores name stack calls outside selection.
    glInitNames();
    // This drawer sends its faces to GL during Build and stores nothing. That is why there is no
    // Draw call, why the result is false and why it is still not valid at the end.
    EXPECT_FALSE(select.Build(&mesh, nullptr));
    // Leaving selection mode returns the number of hit records and completes the buffer.
    const GLint hits = glRenderMode(GL_RENDER);
    ASSERT_EQ(hits, 1);
    EXPECT_EQ(buffer[0], 1u) << "one name on the stack";
    // In a record the name count comes first, then two depths, so the first name is at index 3.
    EXPECT_EQ(buffer[3], 1u) << "the second face";
    EXPECT_FALSE(select.IsValid());
}

}  // namespace
