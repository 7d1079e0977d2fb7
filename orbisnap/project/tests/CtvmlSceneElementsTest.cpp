/*
 * Checks the scene side of TVML: scene objects, materials with their fill, and meshes with
 * vertices, faces, normals, sharp edges and material groups. Round-trip tables fix the written
 * form of each element, with a null second text for input that comes back unchanged. The other
 * tests read a document and compare typed getters with the position of the elements in the tree,
 * or build a mesh through Add calls and compare its written text. Typed subscripts start at 0 and
 * count within one kind, while GetChild and GetChildCount cover the children of a parent whatever
 * their kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/CtvmlColor.h"
#include "project/CtvmlDocument.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlMaterial.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlNormal.h"
#include "project/CtvmlProject.h"
#include "project/CtvmlSceneObject.h"
#include "project/CtvmlSharpEdge.h"
#include "project/CtvmlTextureCoordinate.h"
#include "project/CtvmlTextureMap.h"
#include "project/CtvmlTransform.h"
#include "project/CtvmlTranslation.h"
#include "project/CtvmlVertex.h"
#include "TvmlTestDocuments.h"

namespace {

TEST(CtvmlSceneObject, ReadsAndWritesBackItsNameAndChildren)
{
    // A second transform is not merged or dropped on writing, even though the getter checked below
    // shows just the first.
    const RoundTripCase cases[] = {
        {"<SOBJ n=\"\"/>", "<SOBJ/>"},
        {"<SOBJ q=\"1\" n=\"Cube\"/>", "<SOBJ n=\"Cube\" q=\"1\"/>"},
        {"<SOBJ><XF><T x=\"1\"/></XF><XF><T y=\"2\"/></XF></SOBJ>",
         "<SOBJ>\n<XF>\n<T x=\"1\"/>\n</XF>\n<XF>\n<T y=\"2\"/>\n</XF>\n</SOBJ>"},
        // Under a shot a scene object is a plain child, written back in place.
        {"<SHOT><SOBJ n=\"a\"/></SHOT>", "<SHOT w=\"0\" h=\"0\">\n<SOBJ n=\"a\"/>\n</SHOT>"},
    };
    ExpectRoundTrips(cases);

    // Transform and mesh are each given twice with different values, so the getters reveal which
    // one they pick: x = 1 and m = 0 belong to the first of each.
    auto document = ReadTvml(
        "<TVML><SOBJ n=\"root\"><XF><T x=\"1\"/></XF><XF><T x=\"2\"/></XF><MESH/><MESH m=\"2\"/>"
        "<SOBJ n=\"first\"/><SOBJ n=\"second\"><SOBJ n=\"inner\"/></SOBJ></SOBJ><SOBJ n=\"other\"/></TVML>");
    const CtvmlProject* project = document->GetProject();
    ASSERT_EQ(project->GetSceneObjectCount(), 2);
    EXPECT_EQ(project->GetSceneObject(1)->GetName(), "other");
    const CtvmlSceneObject* root = project->GetSceneObject(0);
    ASSERT_NE(root->GetTransform(), nullptr);
    EXPECT_EQ(root->GetTransform()->GetTranslation()->GetX(), 1);
    ASSERT_NE(root->GetMesh(), nullptr);
    EXPECT_EQ(root->GetMesh()->GetM(), 0);
    // Only direct children count, so "inner" is reached through "second" and does not raise this
    // to 3.
    ASSERT_EQ(root->GetSceneObjectCount(), 2);
    EXPECT_EQ(root->GetSceneObject(0)->GetName(), "first");
    EXPECT_EQ(root->GetSceneObject(1)->GetSceneObject(0)->GetName(), "inner");
    ExpectInvalidSubscript([&] { root->GetSceneObject(2); });

    auto shot = ReadTvml("<TVML><SHOT><SOBJ/></SHOT></TVML>");
    // The project does not look inside a shot for scene objects.
    EXPECT_EQ(shot->GetProject()->GetSceneObjectCount(), 0);
}

TEST(CtvmlMaterial, ReadsAndWritesBackItsAttributesAndFill)
{
    // Alpha defaults to 1 and is left out then, but "opaque" is no number and reads as 0, which
    // must be written. A texture map always writes img, even when empty, and writes sl only when
    // the list has entries, joining runs of three or more: 3, 4, 5, 9 becomes "3-5 9".
    const RoundTripCase cases[] = {
        {"<MTL/>", nullptr},
        {"<MTL i=\"0\" n=\"\" a=\"1\"/>", "<MTL/>"},
        {"<MTL a=\"0.5\" n=\"Glass\" i=\"7\" x=\"y\"/>", "<MTL i=\"7\" n=\"Glass\" a=\"0.5\" x=\"y\"/>"},
        {"<MTL i=\"-1\" a=\"opaque\"/>", "<MTL i=\"4294967295\" a=\"0\"/>"},
        {"<MTL><C r=\"1\"/><MAP img=\"a.png\"/></MTL>",
         "<MTL>\n<C r=\"1\" g=\"0\" b=\"0\"/>\n<MAP img=\"a.png\"/>\n</MTL>"},
        {"<MAP/>", "<MAP img=\"\"/>"},
        {"<MAP sl=\"3 4 5 9\" img=\"t\\w.png\"/>", "<MAP img=\"t\\w.png\" sl=\"3-5 9\"/>"},
        {"<MAP sl=\"\" k=\"1\"/>", "<MAP img=\"\" k=\"1\"/>"},
    };
    ExpectRoundTrips(cases);

    // The first two materials hold the same kinds of fill in opposite order. Whichever comes first
    // decides the fill type, and the getter of the other kind returns null although that child was
    // read as well.
    auto document = ReadTvml(
        "<TVML><MTL i=\"3\"><C r=\"9\"/><MAP/></MTL><MTL i=\"3\" a=\"0.25\"><MAP sl=\"1-3\"/><C/></MTL><MTL/>"
        "<SHOT><MTL i=\"5\"/></SHOT></TVML>");
    const CtvmlProject* project = document->GetProject();
    // The material under the shot is not part of this count, but the lookup of number 5 at the end
    // still finds it.
    ASSERT_EQ(project->GetMaterialCount(), 3);
    const CtvmlMaterial* colored = project->GetMaterial(0);
    EXPECT_EQ(colored->GetFillType(), CtvmlMaterial::kFillColor);
    EXPECT_EQ(colored->GetColor()->GetRed(), 9);
    EXPECT_EQ(colored->GetTextureMap(), nullptr);
    const CtvmlMaterial* textured = project->GetMaterial(1);
    EXPECT_EQ(textured->GetFillType(), CtvmlMaterial::kFillTextureMap);
    EXPECT_EQ(textured->GetColor(), nullptr);
    EXPECT_EQ(textured->GetAlpha(), 0.25);
    const CtvmlTextureMap* map = textured->GetTextureMap();
    ASSERT_EQ(map->GetShotIndexCount(), 3);
    EXPECT_EQ(map->GetShotIndex(2), 3);
    ExpectInvalidSubscript([&] { map->GetShotIndex(3); });
    EXPECT_EQ(project->GetMaterial(2)->GetFillType(), CtvmlMaterial::kNoFill);
    EXPECT_EQ(project->GetMaterial(2)->GetAlpha(), 1.0);
    // The later material of one number replaces the earlier in the registry; both stay in the
    // project. A material registers wherever it stands.
    EXPECT_EQ(document->FindMaterial(3), textured);
    EXPECT_NE(document->FindMaterial(5), nullptr);
}

TEST(CtvmlMesh, ReadsAndWritesBackItsChildren)
{
    // Faces always write v and n, and t only when it has entries. Faces and sharp edges list each
    // number singly, so "1-4 2" is written as "1 2 3 4 2", while material groups join runs. A 0
    // stays out of a run: 0, 1, 2, 3 gives "0 1-3". Normals are written with at most three
    // decimals and texture coordinates with four, so 0.12345 becomes 0.123 and 0.99996 becomes 1.
    const RoundTripCase cases[] = {
        {"<MESH/>", nullptr},
        {"<MESH m=\"0\"/>", "<MESH/>"},
        {"<MESH m=\"x\"/>", "<MESH/>"},
        {"<MESH q=\"2\" m=\"-1\"/>", "<MESH m=\"4294967295\" q=\"2\"/>"},
        {"<F/>", "<F v=\"\" n=\"\"/>"},
        {"<F v=\"1 2 3\"/>", "<F v=\"1 2 3\" n=\"\"/>"},
        {"<F t=\"9 8 7\" k=\"1\" v=\"3,4;5\" n=\"1 1 1\"/>", "<F v=\"3 4 5\" n=\"1 1 1\" t=\"9 8 7\" k=\"1\"/>"},
        // Numbers are kept as read, also those no list holds.
        {"<F v=\"0 99 4294967295\" n=\"7\"/>", nullptr},
        {"<MG/>", "<MG m=\"0\" f=\"\"/>"},
        {"<MG f=\"1 2 3 5 6 9\" m=\"2\"/>", "<MG m=\"2\" f=\"1-3 5 6 9\"/>"},
        {"<MG m=\"1\" f=\"0 1 2 3\"/>", "<MG m=\"1\" f=\"0 1-3\"/>"},
        {"<SE/>", ""},
        {"<SE v=\"\" q=\"1\"/>", ""},
        {"<SE v=\"4\"/>", nullptr},
        {"<SE v=\"1-4 2\"/>", "<SE v=\"1 2 3 4 2\"/>"},
        {"<N x=\"0.12345\" y=\"0\" z=\"-1\"/>", "<N x=\"0.123\" y=\"0\" z=\"-1\"/>"},
        {"<N/>", "<N x=\"0\" y=\"0\" z=\"0\"/>"},
        {"<TC u=\"0.123456\" v=\"0.99996\" w=\"1\"/>", "<TC u=\"0.1235\" v=\"1\" w=\"1\"/>"},
        {"<TC/>", "<TC u=\"0\" v=\"0\"/>"},
        // Unknown children stay where they were; an empty sharp edge is left out.
        {"<MESH><V/><Q a=\"1\"/><SE/><N/></MESH>",
         "<MESH>\n<V x=\"0\" y=\"0\" z=\"0\"/>\n<Q a=\"1\"/>\n<N x=\"0\" y=\"0\" z=\"0\"/>\n</MESH>"},
    };
    ExpectRoundTrips(cases);
}

TEST(CtvmlMesh, KindsMayInterleaveAndStillFormTheirLists)
{
    // Both texts hold the same nine children in different order, and the loop expects identical
    // lists from them. The order within a kind is the same in both, since that order sets the
    // subscripts.
    const std::string ordered =
        "<SOBJ><MESH><V x=\"1\"/><V x=\"2\"/><TC u=\"0.5\"/><F v=\"1 2\" n=\"1 1\" t=\"1 1\"/><F v=\"2 1\"/>"
        "<N z=\"1\"/><SE v=\"1 2\"/><MG m=\"4\" f=\"1 2\"/><X/></MESH></SOBJ>";
    const std::string mixed =
        "<SOBJ><MESH><N z=\"1\"/><F v=\"1 2\" n=\"1 1\" t=\"1 1\"/><V x=\"1\"/><MG m=\"4\" f=\"1 2\"/><X/>"
        "<F v=\"2 1\"/><SE v=\"1 2\"/><V x=\"2\"/><TC u=\"0.5\"/></MESH></SOBJ>";
    for (const std::string& text : {ordered, mixed}) {
        auto document = ReadTvml(text);
        // The root here is the scene object itself, not a TVML project, so it is reached through
        // GetRoot. The cast to a reference throws if the root has another class.
        const CtvmlMesh* mesh = dynamic_cast<const CtvmlSceneObject&>(*document->GetRoot()).GetMesh();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetChildCount(), 9) << text;
        ASSERT_EQ(mesh->GetVertexCount(), 2) << text;
        // The subscript ignores other kinds: this vertex is child 1 in the ordered text and child
        // 7 in the mixed one.
        EXPECT_EQ(mesh->GetVertex(1)->GetX(), 2);
        ASSERT_EQ(mesh->GetTextureCoordinateCount(), 1);
        EXPECT_EQ(mesh->GetTextureCoordinate(0)->GetU(), 0.5);
        ASSERT_EQ(mesh->GetFaceCount(), 2);
        const CtvmlFace* face = mesh->GetFace(0);
        ASSERT_EQ(face->GetVertexIndexCount(), 2);
        EXPECT_EQ(face->GetVertexIndex(1), 2);
        ASSERT_EQ(face->GetNormalIndexCount(), 2);
        ASSERT_EQ(face->GetTexCoordIndexCount(), 2);
        // The second face gives only v, and its missing normals read as an empty list, not as
        // copies of the vertex numbers.
        EXPECT_EQ(mesh->GetFace(1)->GetNormalIndexCount(), 0);
        ExpectInvalidSubscript([&] { face->GetTexCoordIndex(2); });
        ASSERT_EQ(mesh->GetNormalCount(), 1);
        EXPECT_EQ(mesh->GetNormal(0)->GetZ(), 1);
        ASSERT_EQ(mesh->GetSharpEdgeCount(), 1);
        EXPECT_EQ(mesh->GetSharpEdge(0)->GetVertexIndex(1), 2);
        ASSERT_EQ(mesh->GetMaterialGroupCount(), 1);
        const CtvmlMaterialGroup* group = mesh->GetMaterialGroup(0);
        EXPECT_EQ(group->GetMaterial(), 4);
        ASSERT_EQ(group->GetFaceCount(), 2);
        // The subscript counts from 0, but the value is the number as it stands in the file, so
        // entry 1 of "1 2" is 2.
        EXPECT_EQ(group->GetFace(1), 2);
        ExpectInvalidSubscript([&] { group->GetFace(2); });
        ExpectInvalidSubscript([&] { mesh->GetFace(mesh->GetFaceCount()); });
        ExpectInvalidSubscript([&] { mesh->GetVertex(-1); });
    }

    // Outside a mesh the children are plain children of their own class.
    auto loose = ReadTvml("<MESH><SHOT><F v=\"1\"/><V/></SHOT></MESH>");
    const auto* mesh = dynamic_cast<const CtvmlMesh*>(loose->GetRoot());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetFaceCount(), 0);
    EXPECT_EQ(mesh->GetVertexCount(), 0);
    // The face is a grandchild of the mesh, below the shot, so the mesh lists stay empty while the
    // element keeps its class.
    EXPECT_NE(dynamic_cast<const CtvmlFace*>(mesh->GetChild(0)->GetChild(0)), nullptr);
}

TEST(CtvmlMesh, WrittenInTheOrderItsChildrenWereAdded)
{
    CtvmlDocument document;
    auto* mesh = new CtvmlMesh;
    // The mesh is filled after it was handed over, through the same pointer, and the additions
    // show up in the written document. The document therefore holds this very object and not a
    // copy, and the test does not delete it.
    ASSERT_TRUE(document.SetRoot(mesh));
    mesh->AddVertex()->SetZ(-2);
    mesh->AddTextureCoordinate()->SetV(0.25);
    CtvmlFace* face = mesh->AddFace();
    face->AddVertexIndex(1);
    face->AddNormalIndex(1);
    mesh->AddNormal()->SetY(0.70710678);
    // A sharp edge without vertex numbers is left out of the written text, yet the mesh still
    // counts it, as the last check shows. Counts in memory and in the written text can therefore
    // differ.
    mesh->AddSharpEdge();
    CtvmlMaterialGroup* group = mesh->AddMaterialGroup();
    group->SetMaterial(3);
    group->AddFace(1);
    EXPECT_EQ(WriteBody(document),
              "<MESH>\n<V x=\"0\" y=\"0\" z=\"-2\"/>\n<TC u=\"0\" v=\"0.25\"/>\n<F v=\"1\" n=\"1\"/>\n"
              "<N x=\"0\" y=\"0.707\" z=\"0\"/>\n<MG m=\"3\" f=\"1\"/>\n</MESH>");
    EXPECT_EQ(mesh->GetSharpEdgeCount(), 1);
}

}  // namespace
