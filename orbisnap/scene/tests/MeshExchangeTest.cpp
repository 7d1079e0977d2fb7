// The mesh node and the project file's MESH element: round trips with texture coordinates, sharp
// edges and material groups, and what the reader does with numbers that point nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlNormal.h"
#include "project/CtvmlParser.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlSceneObject.h"
#include "project/CtvmlSharpEdge.h"
#include "project/CtvmlTextureCoordinate.h"
#include "project/CtvmlVertex.h"
#include "project/CxmlFormatter.h"
#include "scene/CsgMesh.h"
#include "win/TemporaryFolder.h"

namespace {

using Vect = CtvVect3<double>;

// Mesh nodes are written into MESH elements and read back, and the tests compare both ends. Round
// trips turn each node into text with Describe and compare the texts, so the order in which
// vertices and edges are stored may differ. Other tests fill an element by hand, bad numbers
// included, and look at the faces, material groups, creases and load message that ReadFromElement
// makes of it. Numbers inside an element start at 1, while ElementAt and GetFace on a node start
// at 0. Marks on vertices and UVs must be zero again after either direction.
std::string PointText(const Vect& p)
{
    std::ostringstream text;
    text << '(' << p.x << ' ' << p.y << ' ' << p.z << ')';
    return text.str();
}

// The mesh as the file can keep it, independent of list order of vertices and of where a ring
// starts: counts, every face (corners from the smallest position, with their u and v, then its
// material ids) in face order, and the sharp edges by their end positions, sorted.
std::string Describe(CsgMesh& node)
{
    CtvTopoMesh& mesh = node.GetTopoMesh();
    std::ostringstream text;
    text << mesh.GetVertexCount() << " vertices, " << mesh.GetEdgeCount() << " edges, " << mesh.GetFaceCount()
         << " faces\n";
    // Faces are left unsorted: material groups name faces by number, so their order is part of
    // what must survive.
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvCollection<CtvHalfEdge*> ring;
        mesh.faces.ElementAt(i)->GetHalfEdges(ring);
        std::vector<std::string> corners;
        for (int k = 0; k < ring.GetCount(); ++k) {
            const CtvHalfEdge* h = ring.ElementAt(k);
            std::string corner = PointText(h->vertex->position);
            if (const CtvUV* uv = h->GetUV())
                corner += " uv " + std::to_string(uv->coords.x) + "," + std::to_string(uv->coords.y);
            corners.push_back(corner);
        }
        // Turning the ring keeps its direction, which sorting the corners would lose, so a flipped
        // face is still seen as different. The smallest is found by comparing text, not numbers:
        // (1 0 0) (1 1 0) (0 0 0) becomes (0 0 0) (1 0 0) (1 1 0).
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        text << "face";
        for (const std::string& corner : corners)
            text << ' ' << corner;
        text << " ids";
        const CtvFace* face = mesh.faces.ElementAt(i);
        for (int k = 0; k < face->materialIds.GetCount(); ++k)
            text << ' ' << face->materialIds.ElementAt(k);
        text << '\n';
    }
    std::vector<std::string> sharp;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i) {
        CtvEdge* e = mesh.edges.ElementAt(i);
        if (!e->sharp)
            continue;
        CtvVertex *a = nullptr, *b = nullptr;
        e->GetVertices(a, b);
        std::string ends[2] = {PointText(a->position), PointText(b->position)};
        std::sort(ends, ends + 2);
        sharp.push_back(ends[0] + "-" + ends[1]);
    }
    std::sort(sharp.begin(), sharp.end());
    for (const std::string& s : sharp)
        text << "sharp " << s << '\n';
    return text.str();
}

// Used after a write and after a read, also one that skipped faces: neither may leave numbers in
// the marks for a later pass to find.
bool AllMarksZero(CsgMesh& node)
{
    CtvTopoMesh& mesh = node.GetTopoMesh();
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
        if (mesh.vertices.ElementAt(i)->mark != 0)
            return false;
    for (int i = 0; i < mesh.uvs.GetCount(); ++i)
        if (mesh.uvs.ElementAt(i)->mark != 0)
            return false;
    return true;
}

// A MESH written by hand: vertex positions, then faces given as "v" lists (1-based) with optional
// "t" and "n" lists.
struct FaceNumbers {
    std::vector<int> v = {}, t = {}, n = {};
};

void AddVertices(CtvmlMesh& element, const std::vector<Vect>& points)
{
    for (const Vect& p : points) {
        CtvmlVertex* v = element.AddVertex();
        v->SetX(p.x);
        v->SetY(p.y);
        v->SetZ(p.z);
    }
}

// Numbers go in as given, out of range or not, and a face without any still adds its element and
// so keeps its place in the count.
void AddFaces(CtvmlMesh& element, const std::vector<FaceNumbers>& faces)
{
    for (const FaceNumbers& numbers : faces) {
        CtvmlFace* f = element.AddFace();
        for (int i : numbers.v)
            f->AddVertexIndex(i);
        for (int i : numbers.t)
            f->AddTexCoordIndex(i);
        for (int i : numbers.n)
            f->AddNormalIndex(i);
    }
}

void AddTexCoords(CtvmlMesh& element, int count)
{
    for (int i = 0; i < count; ++i) {
        CtvmlTextureCoordinate* tc = element.AddTextureCoordinate();
        tc->SetU(0.25 * i);
        tc->SetV(1 - 0.25 * i);
    }
}

// All normals get the same Z and nothing else, so a crease that a test finds between normals 1 and
// 2 comes from their numbers and not their directions.
void AddNormals(CtvmlMesh& element, int count)
{
    for (int i = 0; i < count; ++i)
        element.AddNormal()->SetZ(1);
}

// Two triangles on the unit square sharing the diagonal 1-3.
const std::vector<Vect> kSquare = {Vect(0, 0, 0), Vect(1, 0, 0), Vect(1, 1, 0), Vect(0, 1, 0)};

std::vector<std::pair<int, std::vector<int>>> GroupsOf(const CtvmlMesh& element)
{
    std::vector<std::pair<int, std::vector<int>>> groups;
    for (int i = 0; i < element.GetMaterialGroupCount(); ++i) {
        const CtvmlMaterialGroup* g = element.GetMaterialGroup(i);
        std::vector<int> faces;
        for (int k = 0; k < g->GetFaceCount(); ++k)
            faces.push_back(g->GetFace(k));
        groups.emplace_back(g->GetMaterial(), faces);
    }
    return groups;
}

TEST(MeshExchange, TexturedCubeWithSharpEdgesAndGroupsComesBackEqual)
{
    CsgMesh original;
    CtvTopoMesh& cube = original.GetTopoMesh();
    BuildUnitCube(cube);
    TextureByPosition(cube);
    // The back is creased all round; the other faces are smooth among themselves.
    for (auto [a, b] : {std::pair{2, 3}, {3, 7}, {7, 6}, {6, 2}})
        EdgeOf(cube, a, b)->sharp = true;
    // The second face gets two materials and so must appear in both groups: 3 holds faces 1 and 2,
    // 4 holds faces 2 and 3. The last three have none and, with default material 0, join no group.
    cube.faces.ElementAt(0)->AddMaterialId(3);
    cube.faces.ElementAt(1)->AddMaterialId(3);
    cube.faces.ElementAt(1)->AddMaterialId(4);
    cube.faces.ElementAt(2)->AddMaterialId(4);

    CtvmlMesh first;
    // The third argument asks for normals and the fourth for material groups, as the tests further
    // down show by turning each off.
    ASSERT_TRUE(original.WriteToElement(&first, 0, true, true));
    EXPECT_TRUE(AllMarksZero(original));
    EXPECT_EQ(first.GetVertexCount(), 8);
    EXPECT_EQ(first.GetTextureCoordinateCount(), 24);
    EXPECT_EQ(first.GetFaceCount(), 6);
    // One up for the top's corners, one per top vertex shared by the two sides there, and one per
    // bottom vertex shared by its three faces: corner normals equal after rounding share one N.
    EXPECT_EQ(first.GetNormalCount(), 9);
    // No sharp edge is written as such. The creases travel in the normals: faces on either side of
    // one name different normals, and the reader makes the edge sharp again, which the comparison
    // of Describe texts confirms.
    EXPECT_EQ(first.GetSharpEdgeCount(), 0);
    using Groups = std::vector<std::pair<int, std::vector<int>>>;
    EXPECT_EQ(GroupsOf(first), (Groups{{3, {1, 2}}, {4, {2, 3}}}));
    for (int i = 0; i < first.GetNormalCount(); ++i) {
        const CtvmlNormal* n = first.GetNormal(i);
        // Each part is rounded to three decimals, so it is off by at most 0.0005 and the length by
        // at most about 0.0009, inside the 0.002 allowed.
        EXPECT_NEAR(std::sqrt(n->GetX() * n->GetX() + n->GetY() * n->GetY() + n->GetZ() * n->GetZ()), 1, 2e-3);
    }

    CsgMesh read;
    ASSERT_TRUE(read.ReadFromElement(&first, 0));
    EXPECT_EQ(read.GetLoadMessage(), "");
    EXPECT_TRUE(AllMarksZero(read));
    EXPECT_EQ(CheckMeshInvariants(read.GetTopoMesh()), "");
    EXPECT_TRUE(read.IsGeometryChanged());
    EXPECT_EQ(Describe(read), Describe(original));

    CtvmlMesh second;
    ASSERT_TRUE(read.WriteToElement(&second, 0, true, true));
    CsgMesh again;
    ASSERT_TRUE(again.ReadFromElement(&second, 0));
    EXPECT_EQ(Describe(again), Describe(original));
    EXPECT_EQ(again.GetTopoMesh().uvs.GetCount(), 24);
    EXPECT_EQ(second.GetNormalCount(), 9);
}

TEST(MeshExchange, MeshSurvivesTheProjectFileText)
{
    CsgMesh original;
    CtvTopoMesh& cube = original.GetTopoMesh();
    BuildUnitCube(cube);
    TextureByPosition(cube);
    for (auto [a, b] : {std::pair{0, 1}, {1, 5}, {5, 4}, {4, 0}})
        EdgeOf(cube, a, b)->sharp = true;
    cube.faces.ElementAt(4)->AddMaterialId(2);

    CtvmlDocument written;
    CtvmlMesh* element = written.CreateProject()->AddSceneObject()->AddMesh();
    ASSERT_TRUE(original.WriteToElement(element, 1, true, true));
    std::ostringstream text;
    CxmlFormatter(text, true).WriteDocument(written);
    const win::TemporaryFolder folder;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // xmllint and the parser open it.
    std::ofstream(folder.Posix("mesh.tvs")) << text.str();
    // An outside XML reader checks that the text is well formed, so an error shared by formatter
    // and parser cannot hide. The test needs xmllint on the path.
    const std::string lint = "xmllint --noout --nonet '" + folder.Posix("mesh.tvs") + "' 2>/dev/null";
    EXPECT_EQ(std::system(lint.c_str()), 0) << text.str();

    CtvmlDocument read;
    CtvmlParser parser;
    ASSERT_TRUE(parser.ParseFile(folder.Windows("mesh.tvs"), read));
    ASSERT_NE(read.GetProject(), nullptr);
    ASSERT_EQ(read.GetProject()->GetSceneObjectCount(), 1);
    CtvmlMesh* parsed = read.GetProject()->GetSceneObject(0)->GetMesh();
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->GetNormalCount(), element->GetNormalCount());
    CsgMesh node;
    ASSERT_TRUE(node.ReadFromElement(parsed, 0));
    EXPECT_EQ(node.GetLoadMessage(), "");
    // Faces without material came back in the default material's group.
    for (int i = 0; i < cube.GetFaceCount(); ++i)
        if (i != 4)
            cube.faces.ElementAt(i)->AddMaterialId(1);
    EXPECT_EQ(Describe(node), Describe(original));
}

TEST(MeshExchange, MaterialBaseRaisesTheGroupNumbers)
{
    CtvmlMesh element;
    AddVertices(element, kSquare);
    AddFaces(element, {{{1, 2, 3}}, {{1, 3, 4}}});
    CtvmlMaterialGroup* group = element.AddMaterialGroup();
    group->SetMaterial(2);
    group->AddFace(2);
    CsgMesh node;
    // The base is added to group numbers only: 100 + 2 gives 102, while the face in no group stays
    // without material instead of getting 100.
    ASSERT_TRUE(node.ReadFromElement(&element, 100));
    EXPECT_TRUE(node.GetFace(0)->HasNoMaterial());
    EXPECT_TRUE(node.GetFace(1)->HasMaterialId(102));
}

TEST(MeshExchange, FacesWithoutMaterialJoinThePositiveDefaultOnly)
{
    struct Case {
        int defaultMaterial;
        std::vector<std::pair<int, std::vector<int>>> groups;
    };
    const Case cases[] = {
        {5, {{7, {1}}, {5, {2, 3}}}},
        {0, {{7, {1}}}},
        {-2, {{7, {1}}}},
    };
    for (const Case& c : cases) {
        CsgMesh node;
        // Three faces, the first in material 7. With default 5 the other two form a group of their
        // own behind it; 0 and -2 leave them out of every group.
        BuildQuadStrip(node.GetTopoMesh(), 3);
        node.GetFace(0)->AddMaterialId(7);
        CtvmlMesh element;
        ASSERT_TRUE(node.WriteToElement(&element, c.defaultMaterial, false, true));
        EXPECT_EQ(GroupsOf(element), c.groups) << "default " << c.defaultMaterial;
        EXPECT_EQ(element.GetNormalCount(), 0);
        EXPECT_EQ(element.GetFace(0)->GetNormalIndexCount(), 0);
        EXPECT_EQ(element.GetFace(0)->GetTexCoordIndexCount(), 0);  // no corner has a UV
    }
    CsgMesh node;
    BuildQuadStrip(node.GetTopoMesh(), 1);
    CtvmlMesh element;
    ASSERT_TRUE(node.WriteToElement(&element, 5, true, false));
    EXPECT_EQ(element.GetMaterialGroupCount(), 0);
}

TEST(MeshExchange, ThirdFaceOnAnEdgeStandsOnItsOwnCorners)
{
    CtvmlMesh element;
    AddVertices(element, {Vect(0, 0, 0), Vect(1, 0, 0), Vect(0, 1, 0), Vect(0, -1, 0), Vect(0, 0, 1)});
    // The third runs 1 -> 2 as the first does; it starts at 5 so that the edge 5-1 would be made
    // before the taken side is met.
    AddFaces(element, {{{1, 2, 3}}, {{2, 1, 4}}, {{5, 1, 2}}});
    CtvmlMaterialGroup* group = element.AddMaterialGroup();
    group->SetMaterial(6);
    group->AddFace(3);

    CsgMesh node;
    // An edge has room for one face on each side. The first face takes 1 -> 2 and the second 2 ->
    // 1, so the third finds its side taken and is built on copies of its corners. Its three edges
    // are then its own too, which makes 5 + 3 = 8.
    ASSERT_TRUE(node.ReadFromElement(&element, 0));
    EXPECT_EQ(node.GetLoadMessage(), "");
    CtvTopoMesh& mesh = node.GetTopoMesh();
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    ASSERT_EQ(mesh.GetFaceCount(), 3);
    // Four vertices shared by the first two faces, three copies for the third: nothing stray.
    EXPECT_EQ(mesh.GetVertexCount(), 7);
    EXPECT_EQ(mesh.GetEdgeCount(), 8);
    CtvCollection<CtvVertex*> third, firstTwo;
    mesh.faces.ElementAt(2)->GetVertices(third);
    mesh.faces.ElementAt(0)->GetVertices(firstTwo);
    mesh.faces.ElementAt(1)->GetVertices(firstTwo);
    for (int k = 0; k < third.GetCount(); ++k)
        EXPECT_EQ(firstTwo.Find(third.ElementAt(k)), -1);
    EXPECT_TRUE(mesh.faces.ElementAt(2)->HasMaterialId(6));
    // Ring 5, 1, 2 turned to its smallest corner reads 1, 2, 5.
    EXPECT_NE(Describe(node).find("face (0 0 0) (1 0 0) (0 0 1) ids 6\n"), std::string::npos) << Describe(node);
}

TEST(MeshExchange, ShortListsGiveUntexturedFacesAndNoCreases)
{
    struct Case {
        const char* what;
        std::vector<int> tOfSecond, nOfSecond;
        bool textured, sharp;
    };
    // The first face always has texture coordinates and normals 1, 1, 1; the shared diagonal
    // ends at vertices 1 and 3.
    const Case cases[] = {
        {"full lists, other normals at the diagonal", {1, 2, 3}, {2, 2, 2}, true, true},
        {"full lists, same normals", {1, 2, 3}, {1, 1, 1}, true, false},
        {"one texture coordinate short", {1, 2}, {2, 2, 2}, false, true},
        {"one normal short", {1, 2, 3}, {2, 2}, true, false},
        {"one normal too many", {1, 2, 3}, {2, 2, 2, 2}, true, false},
    };
    // Texture coordinates and normals are judged apart. A list with too few numbers is dropped
    // whole, as is a normal list with too many, but the face stays. The shared edge becomes sharp
    // when its two faces name different normals at its ends, which needs a full list on both.
    for (const Case& c : cases) {
        CtvmlMesh element;
        AddVertices(element, kSquare);
        AddTexCoords(element, 3);
        AddNormals(element, 2);
        AddFaces(element, {{{1, 2, 3}, {1, 2, 3}, {1, 1, 1}}, {{1, 3, 4}, c.tOfSecond, c.nOfSecond}});
        CsgMesh node;
        ASSERT_TRUE(node.ReadFromElement(&element, 0)) << c.what;
        ASSERT_EQ(node.GetFaceCount(), 2) << c.what;
        CtvCollection<CtvHalfEdge*> ring;
        node.GetFace(1)->GetHalfEdges(ring);
        for (int k = 0; k < ring.GetCount(); ++k)
            EXPECT_EQ(ring.ElementAt(k)->GetUV() != nullptr, c.textured) << c.what;
        int sharpEdges = 0;
        for (int i = 0; i < node.GetEdgeCount(); ++i)
            sharpEdges += node.GetEdge(i)->sharp ? 1 : 0;
        EXPECT_EQ(sharpEdges, c.sharp ? 1 : 0) << c.what;
        // When both faces name coordinates 1 to 3, their six corners share three UVs; when the
        // second's are dropped, the first face alone still needs three.
        EXPECT_EQ(node.GetTopoMesh().uvs.GetCount(), 3) << c.what;
    }
}

TEST(MeshExchange, SharpEdgeChainsMarkOnlyEdgesThatExist)
{
    CtvmlMesh element;
    AddVertices(element, kSquare);
    AddFaces(element, {{{1, 2, 3}}, {{1, 3, 4}}});
    const std::vector<std::vector<int>> chains = {
        {1, 2, 4, 1},  // 1-2 and 4-1 are edges, 2-4 is not
        {3},  // one vertex names no edge
        {3, 9, 3, 1},  // 9 is outside: only that pair goes
    };
    for (const std::vector<int>& chain : chains) {
        CtvmlSharpEdge* se = element.AddSharpEdge();
        for (int v : chain)
            se->AddVertexIndex(v);
    }
    CsgMesh node;
    ASSERT_TRUE(node.ReadFromElement(&element, 0));
    // The chains give six pairs of neighbours. 1-2, 4-1 and 3-1 are edges and turn sharp; 2-4 has
    // no edge, and 3-9 and 9-3 name a missing vertex. The chain goes on after a bad pair, or 3-1
    // would be lost.
    EXPECT_EQ(Describe(node),
        "4 vertices, 5 edges, 2 faces\n"
        "face (0 0 0) (1 0 0) (1 1 0) ids\n"
        "face (0 0 0) (1 1 0) (0 1 0) ids\n"
        "sharp (0 0 0)-(0 1 0)\n"
        "sharp (0 0 0)-(1 0 0)\n"
        "sharp (0 0 0)-(1 1 0)\n");
    EXPECT_NE(node.GetLoadMessage().find("sharp edge 3 names vertices 3 and 9 of 4"), std::string::npos)
        << node.GetLoadMessage();
}

TEST(MeshExchange, BadNumbersSkipTheirFaceAndShiftLaterGroupEntries)
{
    CtvmlMesh element;
    AddVertices(element, kSquare);
    AddTexCoords(element, 3);
    AddNormals(element, 1);
    AddFaces(element, {
        {{1, 2, 3}},
        {{}},  // empty
        {{2, 5, 3}},  // vertex 5 of 4
        {{1, 3, 4}, {1, 2, 4}},  // texture coordinate 4 of 3
        {{4, 1, 0}},  // vertex 0
        {{1, 3, 4}, {}, {1, 7, 1}},  // normal 7 of 1: the face stays, its normals go
    });
    CtvmlMaterialGroup* group = element.AddMaterialGroup();
    group->SetMaterial(8);
    // Group entries count the faces that were made, not those in the element: only the first and
    // sixth were, so 2 means the sixth, while 3 and 0 name nothing.
    for (int f : {2, 3, 0})
        group->AddFace(f);

    CsgMesh node;
    ASSERT_TRUE(node.ReadFromElement(&element, 0));
    ASSERT_EQ(node.GetFaceCount(), 2);
    EXPECT_EQ(node.GetVertexCount(), 4);
    EXPECT_TRUE(node.GetFace(0)->HasNoMaterial());
    EXPECT_TRUE(node.GetFace(1)->HasMaterialId(8));  // the second face made is the sixth F
    for (int i = 0; i < node.GetEdgeCount(); ++i)
        EXPECT_FALSE(node.GetEdge(i)->sharp);
    // Problems are gathered while reading goes on, and the read still answers true. Face numbers
    // in the message count the elements, 1 to 6; the group entries are held against the 2 faces
    // made.
    const std::string& message = node.GetLoadMessage();
    for (const char* expected : {"face 2 has no vertices", "face 3 names vertex 5 of 4",
             "face 4 names texture coordinate 4 of 3", "face 5 names vertex 0 of 4", "face 6 names normal 7 of 1",
             "material group 1 names face 3 of 2", "material group 1 names face 0 of 2"})
        EXPECT_NE(message.find(expected), std::string::npos) << expected << " in\n" << message;
    EXPECT_TRUE(AllMarksZero(node));
}

TEST(MeshExchange, NullElementIsRefusedBothWays)
{
    CsgMesh node;
    EXPECT_FALSE(node.ReadFromElement(nullptr, 0));
    EXPECT_FALSE(node.WriteToElement(nullptr, 0, true, true));
}

TEST(MeshExchange, NormalsAreKeyedByTheirRoundedUnitValue)
{
    struct Case {
        Vect given;
        Vect stored;
        int index;
        const char* key;
    };
    // The cases share one map and list, so each index depends on the cases before it and their
    // order matters. For example, (1, 1, 0) has length 1.41421, so its first two parts become
    // 0.70711, rounded to 0.707. Vectors without a direction or a finite length share the zero
    // entry.
    const Case cases[] = {
        {Vect(0, 0, 2), Vect(0, 0, 1), 1, "0_0_1"},
        {Vect(1, 1, 0), Vect(0.707, 0.707, 0), 2, "0.707_0.707_0"},
        {Vect(1e-4, -2e-4, 1), Vect(0, 0, 1), 1, "0_0_1"},  // rounds onto the first
        {Vect(0, 0, 0), Vect(0, 0, 0), 3, "0_0_0"},  // no direction: kept as zero, never NaN
        {Vect(-3, 0, 0), Vect(-1, 0, 0), 4, "-1_0_0"},
        {Vect(0, -1e-9, -5), Vect(0, 0, -1), 5, "0_0_-1"},  // no "-0" in the key
        {Vect(INFINITY, 0, 0), Vect(0, 0, 0), 3, "0_0_0"},
        {Vect(NAN, 1, 0), Vect(0, 0, 0), 3, "0_0_0"},
    };
    std::unordered_map<std::string, int> keys;
    CtvCollection<Vect> list;
    for (const Case& c : cases) {
        Vect n = c.given;
        EXPECT_EQ(CsgMesh::AddNormalToList(keys, n, list), c.index) << c.key;
        EXPECT_NEAR(n.x, c.stored.x, 1e-12) << c.key;
        EXPECT_NEAR(n.y, c.stored.y, 1e-12) << c.key;
        EXPECT_NEAR(n.z, c.stored.z, 1e-12) << c.key;
        // Looked up with count first: operator[] would add a missing key and spoil the size check
        // at the end.
        ASSERT_EQ(keys.count(c.key), 1u) << c.key;
        EXPECT_EQ(keys[c.key], c.index);
    }
    // Eight inputs leave five entries: the third repeats the first, and the last two repeat the
    // zero vector.
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(keys.size(), 5u);
}

TEST(MeshExchange, DegenerateCornerWritesAZeroNormal)
{
    CtvmlMesh element;
    // Three points on one line span no area, so the corners have no normal direction. Reading
    // keeps the face all the same.
    AddVertices(element, {Vect(0, 0, 0), Vect(1, 0, 0), Vect(2, 0, 0)});
    AddFaces(element, {{{1, 2, 3}}});
    CsgMesh node;
    ASSERT_TRUE(node.ReadFromElement(&element, 0));
    ASSERT_EQ(node.GetFaceCount(), 1);

    CtvmlMesh written;
    ASSERT_TRUE(node.WriteToElement(&written, 0, true, false));
    ASSERT_EQ(written.GetNormalCount(), 1);
    const CtvmlNormal* n = written.GetNormal(0);
    EXPECT_EQ(n->GetX(), 0.0);
    EXPECT_EQ(n->GetY(), 0.0);
    EXPECT_EQ(n->GetZ(), 0.0);
    // All three corners share the one zero normal, so the index list stays as long as the vertex
    // list and the reader would not drop it for its length.
    const CtvmlFace* f = written.GetFace(0);
    ASSERT_EQ(f->GetNormalIndexCount(), 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(f->GetNormalIndex(j), 1);
}

}  // namespace
