// The services the scene graph installs in new project databases.
#include <gtest/gtest.h>

#include <memory>

#include "core/CtvDatabase.h"
#include "mesh/CtvFace.h"
#include "project/CtvmlFace.h"
#include "project/CtvmlMaterialGroup.h"
#include "project/CtvmlMesh.h"
#include "project/CtvmlVertex.h"
#include "scene/CsgMesh.h"
#include "scene/CsgSceneServices.h"

namespace {

// Checks that the services registered by CsgRegisterSceneServices reach databases constructed
// afterwards but not earlier ones, and that the installed callback turns a mesh element into a
// CsgMesh node.
TEST(SceneServices, NewDatabasesBuildMeshNodesFromMeshElements)
{
    CtvDatabase before(true);
    CsgRegisterSceneServices();
    CtvDatabase database(true);
    // The defaults are static, so they are cleared to keep them out of databases made by later
    // tests. The database above has already taken its own, as the checks below show.
    CtvDatabase::DefaultMeshCallback() = nullptr;
    CtvDatabase::DefaultSceneExchange() = nullptr;
    EXPECT_FALSE(before.HasCallback());  // made before the services were installed
    EXPECT_EQ(before.GetSceneExchange(), nullptr);
    ASSERT_TRUE(database.HasCallback());
    EXPECT_NE(database.GetSceneExchange(), nullptr);

    CtvmlMesh element;
    for (int i = 0; i < 3; ++i) {
        CtvmlVertex* v = element.AddVertex();
        v->SetX(i == 1 ? 1 : 0);
        v->SetY(i == 2 ? 1 : 0);
    }
    CtvmlFace* face = element.AddFace();
    // Vertex and face numbers in the element start at 1, while the node's GetFace starts at 0.
    for (int i = 1; i <= 3; ++i)
        face->AddVertexIndex(i);
    CtvmlMaterialGroup* group = element.AddMaterialGroup();
    group->SetMaterial(4);
    group->AddFace(1);

    std::unique_ptr<CsgGroup> built(database.CallCallback(&element, 0x1000));
    auto* node = dynamic_cast<CsgMesh*>(built.get());
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetFaceCount(), 1);
    EXPECT_EQ(node->GetVertexCount(), 3);
    // The second argument of CallCallback is added to the group's material: 0x1000 + 4 = 0x1004.
    EXPECT_TRUE(node->GetFace(0)->HasMaterialId(0x1004));

    // An element that cannot be read gives no node.
    EXPECT_EQ(database.CallCallback(nullptr, 0), nullptr);
    EXPECT_EQ(CsgReadMeshNode(nullptr, 0), nullptr);
}

}  // namespace
