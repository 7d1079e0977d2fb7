/*
 * Builds a small scene through the component interface, serialises it to bytes and reads those
 * bytes back, checking values at each stage. WriteSmallScene supplies the bytes for the read-back
 * test and the prefix test, while the other two tests make the few components they need.
 * Components are reference counted: what Create or a getter hands out is released by the test, and
 * the palettes keep the scene's parts until they are serialised. The JPEG encoder is a setting
 * outside any object, installed at the start of WriteSmallScene and cleared at its end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ifx/IFXComponents.h"
#include "ifx/IFXContainer.h"

namespace {

// The caller owns the returned reference and must Release it. A failed creation only records a
// test failure and the function still returns, so a caller that goes on regardless may dereference
// null.
template <class T>
T* Create()
{
    T* object = nullptr;
    EXPECT_EQ(IFXCreateComponent(T::kCid, T::kIid, reinterpret_cast<void**>(&object)), IFX_OK);
    return object;
}

// A stand-in encoder: the first bytes of the rows, so a test sees what the kit handed over.
int32_t CopyRows(const IFXJPEGSource& source, int quality, uint8_t* out, int32_t capacity)
{
    // Reads the rows as one run from firstRow, so they must lie one after another without a gap.
    // The extra byte holds the quality: one row of 6 bytes at quality 80 gives 7 bytes, 80 and
    // then the pixels.
    const int32_t size = source.rowBytes * source.height;
    if (size + 1 > capacity)
        return -1;
    out[0] = static_cast<uint8_t>(quality);
    for (int32_t i = 0; i < size; ++i)
        out[i + 1] = source.firstRow[i];
    return size + 1;
}

// A small scene: a material, a textured shader, a one-triangle model and a light.
std::vector<uint8_t> WriteSmallScene()
{
    // Must come before ForceCompress, which needs an encoder to produce the bytes that the
    // read-back test compares.
    IFXSetJPEGCompressor(CopyRows);
    auto* services = Create<CIFXCoreServices>();
    EXPECT_EQ(services->Initialize(), IFX_OK);
    CIFXSceneGraph* scene = nullptr;
    EXPECT_EQ(services->GetSceneGraph(&scene), IFX_OK);
    CIFXPalette* materials = nullptr;
    CIFXPalette* textures = nullptr;
    CIFXPalette* nodes = nullptr;
    CIFXPalette* resources = nullptr;
    // The reader's Name() takes the same palette numbers: 1 finds "Red" and 6 finds "Model".
    scene->GetPalette(1, &materials);
    scene->GetPalette(4, &textures);
    scene->GetPalette(6, &nodes);
    scene->GetPalette(2, &resources);

    auto* material = Create<CIFXMaterialResource>();
    EXPECT_EQ(material->SetAmbient({0, 0, 0, 1}), IFX_E_NOT_INITIALIZED);  // not attached yet
    material->SetSceneGraph(scene);
    material->SetAmbient({0.5f, 0, 0, 1});
    uint32_t index = 0;
    materials->Add("Red", &index);
    materials->SetResourcePtr(index, material);
    // Gives up only the test's own reference; the palette's keeps the material alive until the
    // scene is serialised.
    material->Release();

    auto* manager = Create<CIFXTextureManager>();
    CIFXTextureObject* texture = nullptr;
    manager->CreateTextureObject(&texture);
    manager->Release();
    texture->SetSceneGraph(scene);
    texture->SetCoreServices(services);
    const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    IFXTextureSource source{"Tex", 2, 1, 6, 3, 80};
    EXPECT_EQ(texture->SetRawImage(source, pixels), IFX_OK);
    EXPECT_EQ(texture->ForceCompress(1), IFX_OK);
    textures->Add("Tex", &index);
    textures->SetResourcePtr(index, texture);
    texture->Release();

    auto* mesh = Create<CIFXAuthorMesh>();
    mesh->Allocate({1, 3, 1, 1});
    mesh->SetPosition(2, {1, 2, 3});
    mesh->SetPositionFace(0, {{0, 1, 2}});
    // An arbitrary number that the read-back test looks for as materials[0] of the mesh.
    mesh->SetFaceMaterial(0, 7);
    auto* group = Create<CIFXAuthorMeshGroup>();
    group->Allocate(1);
    group->SetMesh(0, mesh);
    mesh->Release();
    auto* compiler = Create<CIFXAuthorGeomCompiler>();
    compiler->SetSceneGraph(scene);
    CIFXModelResource* resource = nullptr;
    EXPECT_EQ(compiler->Compile(group, {}, &resource), IFX_OK);
    resources->Add("Resource", &index);
    resources->SetResourcePtr(index, resource);
    resource->Release();
    compiler->Release();
    group->Release();

    auto* model = Create<CIFXModel>();
    model->SetSceneGraph(scene);
    nodes->Add("Model", &index);
    nodes->SetResourcePtr(index, model);
    model->SetResourceIndex(0);
    IFXUnknown* world = nullptr;
    // Entry 0 exists before the test adds a node, so "Model" lands at 1 and its parent reads back
    // as 0. The casts below are not checked at run time and rely on this entry being a CIFXNode.
    nodes->GetResourcePtr(0, &world);
    model->SetParent(static_cast<CIFXNode*>(static_cast<CIFXMarker*>(world)));
    world->Release();
    model->Release();

    auto* writer = Create<CIFXWriteManager>();
    writer->Initialize(services);
    writer->SetOptions(1000, 2);
    EXPECT_EQ(scene->Prepare(), IFX_OK);
    // The temporary array lives until the end of this full expression, so its pointer is valid for
    // the call but must not be kept after it.
    std::vector<uint8_t> bytes = ifx_container::Serialize(*scene, std::array<uint32_t, 2>{1000, 2}.data(), 0x0FFFFFFF);
    writer->Release();
    for (CIFXPalette* palette : {materials, textures, nodes, resources})
        palette->Release();
    scene->Release();
    services->Release();
    IFXSetJPEGCompressor(nullptr);
    return bytes;
}

TEST(IFXKit, ComponentsAreCountedAndReleased)
{
    // Compared with the count at the start rather than with zero, so components left alive
    // elsewhere don't disturb the result.
    const int before = IFXLiveComponentCount();
    auto* services = Create<CIFXCoreServices>();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->Initialize(), IFX_OK);
    EXPECT_EQ(services->Initialize(), IFX_E_ALREADY_INITIALIZED);
    void* other = nullptr;
    EXPECT_EQ(services->QueryInterface(CIFXModel::kIid, &other), IFX_E_UNSUPPORTED);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(services->QueryInterface(IFXUnknown::kIid, &other), IFX_OK);
    // The successful query added a reference of its own; without this Release the count below
    // would not return to its starting value.
    static_cast<IFXUnknown*>(other)->Release();
    services->Release();
    EXPECT_EQ(IFXLiveComponentCount(), before);

    const IFXCID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(IFXCreateComponent(unknown, IFXUnknown::kIid, &other), IFX_E_UNSUPPORTED);
    IFXFailNextCreation(CIFXModel::kCid);
    EXPECT_EQ(IFXCreateComponent(CIFXModel::kCid, CIFXModel::kIid, &other), IFX_E_OUT_OF_MEMORY);
    EXPECT_EQ(IFXCreateComponent(CIFXModel::kCid, CIFXModel::kIid, &other), IFX_OK);  // only the next
    static_cast<IFXUnknown*>(other)->Release();
}

TEST(IFXKit, TheCompilerRefusesAnIndexOutsideItsList)
{
    auto* services = Create<CIFXCoreServices>();
    services->Initialize();
    CIFXSceneGraph* scene = nullptr;
    services->GetSceneGraph(&scene);
    auto* mesh = Create<CIFXAuthorMesh>();
    mesh->Allocate({1, 3, 0, 0});
    // Three positions give the indices 0 to 2, so 3 is the first one outside.
    EXPECT_EQ(mesh->SetPosition(3, {}), IFX_E_INVALID_RANGE);
    // The result is ignored here on purpose of the test: the bad corner index 3 has to be reported
    // by Compile.
    mesh->SetPositionFace(0, {{0, 1, 3}});
    auto* group = Create<CIFXAuthorMeshGroup>();
    group->Allocate(1);
    group->SetMesh(0, mesh);
    auto* compiler = Create<CIFXAuthorGeomCompiler>();
    compiler->SetSceneGraph(scene);
    CIFXModelResource* resource = nullptr;
    EXPECT_EQ(compiler->Compile(group, {}, &resource), IFX_E_INVALID_RANGE);
    EXPECT_EQ(resource, nullptr);
    // A refused Compile leaves resource null, so only these five references remain to be released.
    for (IFXUnknown* object : std::initializer_list<IFXUnknown*>{compiler, group, mesh, scene, services})
        object->Release();
}

TEST(IFXKit, TheSceneReadsBackAsWritten)
{
    const std::vector<uint8_t> bytes = WriteSmallScene();
    std::string error;
    const auto scene = ifx_container::Read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->Name(1, 0), "");  // the default
    EXPECT_EQ(scene->Name(1, 1), "Red");
    EXPECT_EQ(scene->Name(6, 1), "Model");
    // The default entry at index 0 has a name but no element here, so materials[0] is "Red", whose
    // palette index is 1.
    ASSERT_EQ(scene->materials.size(), 1u);
    EXPECT_FLOAT_EQ(scene->materials[0].colours[0].r, 0.5f);
    ASSERT_EQ(scene->textures.size(), 1u);
    // The encoder's output: quality 80 first, then the six pixel bytes.
    EXPECT_EQ(scene->textures[0].jpeg, (std::vector<uint8_t>{80, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(scene->resources.size(), 1u);
    EXPECT_FLOAT_EQ(scene->resources[0].meshes[0].positions[2].z, 3);
    EXPECT_EQ(scene->resources[0].meshes[0].materials[0], 7u);
    ASSERT_EQ(scene->models.size(), 1u);
    EXPECT_EQ(scene->models[0].parent, 0u);
    EXPECT_TRUE(scene->hasOptions);
    EXPECT_EQ(scene->options[0], 1000u);
    EXPECT_EQ(scene->mask, 0x0FFFFFFFu);
}

TEST(IFXKit, EveryPrefixOfASceneFileIsRefused)
{
    const std::vector<uint8_t> bytes = WriteSmallScene();
    const std::string_view whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Shows that the complete bytes are accepted; otherwise every refusal below would prove
    // nothing.
    ASSERT_TRUE(ifx_container::Read(whole));
    // Also the prefixes that end exactly between two blocks: they lack the end block.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // Made anew for each length, so a message from a shorter prefix can't satisfy the check.
        std::string error;
        EXPECT_FALSE(ifx_container::Read(whole.substr(0, length), &error)) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
    std::string changed(whole);
    changed[12] = '\x7f';  // the first block's length, far too large
    EXPECT_FALSE(ifx_container::Read(changed));
    // Appends a char, which adds one real zero byte; the string literal "\0" would append nothing.
    EXPECT_FALSE(ifx_container::Read(std::string(whole) + '\0'));  // a byte after the end block
}

}  // namespace
