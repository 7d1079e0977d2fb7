/*
 * Builds a scene of a textured cube seen from inside, one picture per face, and writes it to a
 * file through the IFX kit. The calls must come in order: Begin sets up the scene graph and its
 * palettes, one AddImage call per face adds a material, a texture and a shader, and Finish adds
 * light, mesh and model and writes the file. What links the stages is the array of shader indices,
 * filled face by face and read when the model's style is made. The kit objects held in members
 * live until Release, which Finish and the destructor both call.
 */
#include "CmosShockwaveSaver.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "image/CtvColor.h"
#include "image/CtvImageT.h"
#include "image/CtvQTJPEGCompressor.h"
#include "ifx/IFXComponents.h"
#include "win/WinPath.h"

namespace {

// Results handed to the caller. kOutOfMemory also answers a picture with no pixels or one whose
// size cannot be represented, and kWriteFailure covers every failure inside WriteFile, including
// those of the kit.
constexpr int kOk = 0;
constexpr int kKitFailure = 1;
constexpr int kWriteFailure = 3;
constexpr int kOutOfMemory = 4;
constexpr int kNoMoreFaces = 5;

constexpr uint32_t kLightResourcePalette = 0;
constexpr uint32_t kMaterialPalette = 1;
constexpr uint32_t kModelResourcePalette = 2;
constexpr uint32_t kShaderPalette = 3;
constexpr uint32_t kTexturePalette = 4;
constexpr uint32_t kNodePalette = 6;
constexpr uint32_t kTextureImageType = 3;  // 24-bit blue-green-red
constexpr uint32_t kWriteEverything = 0x0FFFFFFF;

// The order is that of the AddImage calls and must match kFaces, since one index selects the name,
// the shader slot and the geometry.
constexpr const char* kFaceNames[6] = {"Front", "Right", "Back", "Left", "Top", "Bottom"};

// The cube of half-size 100 seen from inside: per face its four corners and its inward normal.
struct FaceGeometry {
    // The corners run so that (corner 1 - corner 0) x (corner 2 - corner 0) points along the
    // normal. For the first face that is (200,0,0) x (200,200,0), which points to +z, into the
    // cube. A reordered corner would turn the face or twist its picture.
    IFXVector3 corners[4];
    IFXVector3 normal;
};
constexpr FaceGeometry kFaces[6] = {
    {{{-100, -100, -100}, {100, -100, -100}, {100, 100, -100}, {-100, 100, -100}}, {0, 0, 1}},
    {{{100, -100, -100}, {100, -100, 100}, {100, 100, 100}, {100, 100, -100}}, {-1, 0, 0}},
    {{{100, -100, 100}, {-100, -100, 100}, {-100, 100, 100}, {100, 100, 100}}, {0, 0, -1}},
    {{{-100, -100, 100}, {-100, -100, -100}, {-100, 100, -100}, {-100, 100, 100}}, {1, 0, 0}},
    {{{-100, 100, -100}, {100, 100, -100}, {100, 100, 100}, {-100, 100, 100}}, {0, -1, 0}},
    {{{-100, -100, 100}, {100, -100, 100}, {100, -100, -100}, {-100, -100, -100}}, {0, 1, 0}},
};
// One pair per corner, in the order of FaceGeometry::corners. On the four side faces the second
// coordinate is 0 at y = -100 and 1 at y = 100.
constexpr IFXVector2 kTexCoords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// The two triangles share the diagonal from corner 0 to corner 2 and keep the direction in which
// the corners run.
constexpr IFXAuthorFace kTriangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};

// The kit hands blue-green-red rows; the image library's encoder takes them as such.
int32_t CompressTexture(const IFXJPEGSource& source, int quality, uint8_t* out, int32_t capacity)
{
    const QTJPEGSource rows{source.firstRow, source.rowBytes, source.width, source.height, QTPixelLayout::kBGR};
    // Begin lets a quality of 0 through, so it is raised to 1 here, the lowest value the encoder
    // is given.
    return CtvQTJPEGCompress(rows, std::max(quality, 1), false, out, capacity);
}

// The caller owns the reference it receives and has to release it.
template <class T>
IFXRESULT Create(T** object)
{
    return IFXCreateComponent(T::kCid, T::kIid, reinterpret_cast<void**>(object));
}

// Accepts null and leaves null behind, so cleanup code can run at any stage and more than once.
template <class T>
void ReleaseAndClear(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// Adds a named entry to the palette and stores the object in it.
IFXRESULT Store(CIFXPalette* palette, const char* name, IFXUnknown* object, uint32_t& index)
{
    // Callers release their own reference after this, so the object lives on through the one the
    // palette holds.
    IFXRESULT result = palette->Add(name, &index);
    if (IFXSUCCESS(result))
        result = palette->SetResourcePtr(index, object);
    return result;
}

}  // namespace

CmosShockwaveSaver::CmosShockwaveSaver() = default;

CmosShockwaveSaver::~CmosShockwaveSaver() { Release(); }

// A failure can leave part of the members set. Nothing is undone here; Finish or the destructor
// releases them.
int CmosShockwaveSaver::MakeCubicPanoramaBegin(const CtvString& path, int quality)
{
    m_path = path;
    // Faces are counted from 2 to 7, so the index into the face tables is the step minus 2.
    m_step = 2;
    m_quality = std::clamp(quality, 0, 100);
    // Has to be set before the first face is added, because AddTexture makes the kit compress each
    // texture.
    IFXSetJPEGCompressor(CompressTexture);
    if (IFXFAILURE(Create(&m_coreServices)) || IFXFAILURE(m_coreServices->Initialize()) ||
        IFXFAILURE(m_coreServices->GetSceneGraph(&m_sceneGraph)))
        return kKitFailure;
    const struct {
        uint32_t id;
        CIFXPalette** palette;
    } palettes[] = {{kNodePalette, &m_nodes}, {kModelResourcePalette, &m_modelResources},
        {kMaterialPalette, &m_materials}, {kShaderPalette, &m_shaderPalette}, {kTexturePalette, &m_textures},
        {kLightResourcePalette, &m_lightResources}};
    for (const auto& entry : palettes)
        if (IFXFAILURE(m_sceneGraph->GetPalette(entry.id, entry.palette)))
            return kKitFailure;
    IFXUnknown* world = nullptr;
    // Entry 0 of the node palette serves as the root, to which the model and the light are later
    // attached.
    if (IFXFAILURE(m_nodes->GetResourcePtr(0, &world)))
        return kKitFailure;
    void* node = nullptr;
    // The query yields a reference of its own, so the first one is given back before the result is
    // looked at, on success and failure alike.
    const IFXRESULT result = world->QueryInterface(CIFXNode::kIid, &node);
    world->Release();
    if (IFXFAILURE(result))
        return kKitFailure;
    m_world = static_cast<CIFXNode*>(node);
    return kOk;
}

// The third call sees step 4 and fills slot 2, "Back"; a seventh sees step 8 and is refused.
int CmosShockwaveSaver::MakeCubicPanoramaAddImage(const CtvImage* image)
{
    const int step = m_step;
    if (step < 2 || step > 7)
        return kNoMoreFaces;
    // The step advances before the image is checked, so a null or failing image still uses up its
    // face and the next call goes on with the next one.
    ++m_step;
    if (!image || !m_sceneGraph)
        return kKitFailure;
    return AddFace(*image, kFaceNames[step - 2], m_shaders[step - 2]);
}

// Material and texture come first because the shader refers to them by palette index. The shader's
// own index goes to shaderIndex, a slot of m_shaders that MakeShaderList reads later.
int CmosShockwaveSaver::AddFace(const CtvImage& image, const char* faceName, uint32_t& shaderIndex)
{
    uint32_t material = 0;
    int result = AddMaterial(faceName, material);
    if (result != kOk)
        return result;
    uint32_t texture = 0;
    result = AddTexture(image, CtvString("Texture ") + CtvString(faceName), m_quality, texture);
    if (result != kOk)
        return result;
    CIFXShaderLitTexture* shader = nullptr;
    if (IFXFAILURE(Create(&shader)))
        return kKitFailure;
    bool ok = IFXSUCCESS(shader->SetSceneGraph(m_sceneGraph)) && IFXSUCCESS(shader->SetMaterialID(material));
    // Index 0 counts as no texture, and the layer is then left unset.
    if (ok && texture != 0)
        ok = IFXSUCCESS(shader->SetTextureID(CIFXShaderLitTexture::kLayerValue, texture)) &&
            IFXSUCCESS(shader->SetLayerSetting(CIFXShaderLitTexture::kLayerValue, 0));
    // The flags switch on only what was really attached: 1 for the material, the layer's value for
    // the texture.
    const uint32_t flags = (material != 0 ? 1u : 0u) + (texture != 0 ? CIFXShaderLitTexture::kLayerValue : 0u);
    ok = ok && IFXSUCCESS(shader->SetFlags(flags)) && IFXSUCCESS(Store(m_shaderPalette, faceName, shader, shaderIndex));
    shader->Release();
    return ok ? kOk : kKitFailure;
}

int CmosShockwaveSaver::AddMaterial(const char* name, uint32_t& materialIndex)
{
    CIFXMaterialResource* material = nullptr;
    if (IFXFAILURE(Create(&material)))
        return kKitFailure;
    // The chain stops at the first failure, so the material enters the palette only when fully set
    // up.
    const bool ok = IFXSUCCESS(material->SetSceneGraph(m_sceneGraph)) &&
        IFXSUCCESS(material->SetAmbient({0, 0, 0, 1})) && IFXSUCCESS(material->SetDiffuse({0, 0, 0, 1})) &&
        IFXSUCCESS(material->SetSpecular({1, 1, 1, 1})) && IFXSUCCESS(Store(m_materials, name, material, materialIndex));
    material->Release();
    return ok ? kOk : kKitFailure;
}

// The picture as blue-green-red bytes with the rows of the image's row table in reverse order;
// the byte count is computed in size_t, so a wide face cannot wrap it.
int CmosShockwaveSaver::AddTexture(const CtvImage& image, const CtvString& name, int quality, uint32_t& textureIndex)
{
    std::unique_ptr<CtvImageT<CtvColor>> rgb;
    std::vector<uint8_t> pixels;
    const size_t width = static_cast<size_t>(image.GetWidth());
    const size_t height = static_cast<size_t>(image.GetHeight());
    const size_t rowBytes = width * 3;
    // Dividing back by 3 shows whether the row size wrapped. The height is tested by division
    // because the product itself could overflow, and the zero tests come first so that the divisor
    // is never 0. A 1000 by 1000 picture has rows of 3000 bytes and 3,000,000 bytes in all.
    if (width == 0 || height == 0 || rowBytes / 3 != width || height > std::numeric_limits<size_t>::max() / rowBytes ||
        width > std::numeric_limits<uint32_t>::max() || height > std::numeric_limits<uint32_t>::max())
        return kOutOfMemory;
    try {
        // Converts the picture to CtvColor pixels whatever its own format, so that the rows below
        // have one known layout.
        rgb = std::make_unique<CtvImageT<CtvColor>>(image);
        pixels.resize(rowBytes * height);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    auto** rows = static_cast<CtvColor**>(rgb->GetRows());
    // With a height of 4, output row 0 comes from table row 3 and output row 3 from table row 0.
    // Copying whole rows relies on CtvColor being three packed bytes.
    for (size_t y = 0; y < height; ++y)
        std::memcpy(pixels.data() + y * rowBytes, rows[height - 1 - y], rowBytes);

    CIFXTextureManager* manager = nullptr;
    if (IFXFAILURE(Create(&manager)))
        return kKitFailure;
    CIFXTextureObject* texture = nullptr;
    IFXRESULT result = manager->CreateTextureObject(&texture);
    // The manager is needed only to create the texture object, so it goes before the result is
    // checked.
    manager->Release();
    if (IFXFAILURE(result))
        return result == IFX_E_OUT_OF_MEMORY ? kOutOfMemory : kKitFailure;
    IFXTextureSource source;
    source.name = name.ToStdString();
    source.width = static_cast<uint32_t>(width);
    source.height = static_cast<uint32_t>(height);
    source.byteSize = pixels.size();
    source.imageType = kTextureImageType;
    source.quality = static_cast<uint32_t>(quality);
    // Each step runs only if the one before succeeded, and the first failing result is kept so
    // that lack of memory can be told from other kit failures at the end. The raw image has to be
    // set before it can be compressed.
    result = texture->SetSceneGraph(m_sceneGraph);
    if (IFXSUCCESS(result))
        result = texture->SetCoreServices(m_coreServices);
    if (IFXSUCCESS(result))
        result = texture->SetRawImage(source, pixels.data());
    if (IFXSUCCESS(result))
        result = texture->ForceCompress(1);
    if (IFXSUCCESS(result))
        result = Store(m_textures, source.name.c_str(), texture, textureIndex);
    texture->Release();
    if (result == IFX_E_OUT_OF_MEMORY)
        return kOutOfMemory;
    return IFXSUCCESS(result) ? kOk : kKitFailure;
}

// Everything is released on every path, so a new panorama has to start with Begin again. Aborting
// counts as success and writes nothing; finishing without a scene graph is a kit failure.
int CmosShockwaveSaver::MakeCubicPanoramaFinish(bool abort)
{
    if (abort || !m_sceneGraph) {
        Release();
        return abort ? kOk : kKitFailure;
    }
    AddAmbientLight();  // a panorama is written even without its light
    CIFXAuthorMeshGroup* group = nullptr;
    CIFXAuthorGeomCompiler* compiler = nullptr;
    CIFXModelResource* resource = nullptr;
    CIFXModel* model = nullptr;
    CIFXStyle* style = nullptr;
    // Usable at any point below, since the local pointers start as null and are captured by
    // reference. The local objects go before the scene graph and core services held in members.
    auto fail = [&](int code) {
        ReleaseAndClear(style);
        ReleaseAndClear(model);
        ReleaseAndClear(resource);
        ReleaseAndClear(compiler);
        ReleaseAndClear(group);
        Release();
        return code;
    };
    // The group may exist even when this fails, which is why it is passed by reference and
    // released by fail.
    if (BuildCubeMesh(group) != kOk)
        return fail(kKitFailure);
    if (IFXFAILURE(Create(&compiler)) || IFXFAILURE(compiler->SetSceneGraph(m_sceneGraph)) ||
        IFXFAILURE(compiler->Compile(group, IFXCompileParams{}, &resource)))
        return fail(kKitFailure);
    uint32_t resourceIndex = 0;
    uint32_t modelIndex = 0;
    // The order matters: the resource must be in its palette before the model can take its index,
    // and the style must be filled before the model receives it.
    if (IFXFAILURE(Store(m_modelResources, "Panorama Cube Resource", resource, resourceIndex)) ||
        IFXFAILURE(Create(&model)) || IFXFAILURE(model->SetSceneGraph(m_sceneGraph)) ||
        IFXFAILURE(Store(m_nodes, "Panorama Cube", model, modelIndex)) ||
        IFXFAILURE(model->SetResourceIndex(resourceIndex)) || MakeShaderList(style) != kOk ||
        IFXFAILURE(model->SetStyle(style)) || IFXFAILURE(model->SetParent(m_world)))
        return fail(kKitFailure);
    ReleaseAndClear(style);
    ReleaseAndClear(model);
    ReleaseAndClear(resource);
    ReleaseAndClear(compiler);
    ReleaseAndClear(group);
    // The writer still needs the scene graph and the core services, so Release has to wait until
    // the file is done.
    const int written = WriteFile();
    Release();
    return written;
}

int CmosShockwaveSaver::AddAmbientLight()
{
    CIFXLightResource* resource = nullptr;
    CIFXLight* light = nullptr;
    // The results are not looked at; the pointers tested below show whether both objects exist.
    Create(&resource);
    Create(&light);
    if (!resource || !light) {
        ReleaseAndClear(resource);
        ReleaseAndClear(light);
        return kKitFailure;
    }
    uint32_t resourceIndex = 0;
    uint32_t lightIndex = 0;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The resource is stored first because the light refers to it by index. The identity matrix
    // leaves the light untransformed under the world node.
    const bool ok = IFXSUCCESS(resource->SetSceneGraph(m_sceneGraph)) && IFXSUCCESS(resource->SetType(0)) &&
        IFXSUCCESS(Store(m_lightResources, "AmbientLightResource", resource, resourceIndex)) &&
        IFXSUCCESS(resource->SetColor({1, 1, 1, 1})) && IFXSUCCESS(resource->SetIntensity(1)) &&
        IFXSUCCESS(light->SetSceneGraph(m_sceneGraph)) && IFXSUCCESS(Store(m_nodes, "TVAmbientLight", light, lightIndex)) &&
        IFXSUCCESS(light->SetResourceIndex(resourceIndex)) && IFXSUCCESS(light->SetParent(m_world)) &&
        IFXSUCCESS(light->SetTransform(identity));
    resource->Release();
    light->Release();
    return ok ? kOk : kKitFailure;
}

// Mesh number, face material and style entry are all the same face index, and that is how each
// side gets its own picture. On failure the partly filled group stays with the caller.
int CmosShockwaveSaver::BuildCubeMesh(CIFXAuthorMeshGroup*& group)
{
    if (IFXFAILURE(Create(&group)) || IFXFAILURE(group->Allocate(6)))
        return kKitFailure;
    for (int face = 0; face < 6; ++face) {
        CIFXAuthorMesh* mesh = nullptr;
        if (BuildFaceMesh(face, mesh) != kOk)
            return kKitFailure;
        const IFXRESULT result = group->SetMesh(static_cast<uint32_t>(face), mesh);
        // The local reference is dropped whether or not the group accepted the mesh.
        mesh->Release();
        if (IFXFAILURE(result))
            return kKitFailure;
    }
    return kOk;
}

int CmosShockwaveSaver::BuildFaceMesh(int face, CIFXAuthorMesh*& mesh)
{
    if (IFXFAILURE(Create(&mesh)))
        return kKitFailure;
    // Room for two triangles and for four positions, four normals and four texture coordinates.
    bool ok = IFXSUCCESS(mesh->Allocate(IFXAuthorMeshDesc{2, 4, 4, 4}));
    const FaceGeometry& geometry = kFaces[face];
    for (uint32_t i = 0; i < 4 && ok; ++i)
        ok = IFXSUCCESS(mesh->SetPosition(i, geometry.corners[i])) && IFXSUCCESS(mesh->SetNormal(i, geometry.normal)) &&
            IFXSUCCESS(mesh->SetTexCoord(i, kTexCoords[i]));
    // One index triple serves positions, normals and texture coordinates, because all three were
    // stored in corner order above.
    for (uint32_t t = 0; t < 2 && ok; ++t)
        ok = IFXSUCCESS(mesh->SetPositionFace(t, kTriangles[t])) && IFXSUCCESS(mesh->SetNormalFace(t, kTriangles[t])) &&
            IFXSUCCESS(mesh->SetTexFace(t, kTriangles[t])) &&
            IFXSUCCESS(mesh->SetFaceMaterial(t, static_cast<uint32_t>(face)));
    if (!ok) {
        // Here the failing method cleans up itself, so BuildCubeMesh can return without releasing
        // the mesh.
        ReleaseAndClear(mesh);
        return kKitFailure;
    }
    return kOk;
}

// Entry k receives the shader of face k, matching the material number BuildFaceMesh gave that
// face's triangles. The caller releases the style, also after a failure.
int CmosShockwaveSaver::MakeShaderList(CIFXStyle*& style)
{
    if (IFXFAILURE(Create(&style)) || IFXFAILURE(style->Allocate(6)))
        return kKitFailure;
    for (uint32_t k = 0; k < 6; ++k)
        if (IFXFAILURE(style->SetEntry(k, m_shaders[k])))
            return kKitFailure;
    return kOk;
}

// A failed write leaves no file behind.
int CmosShockwaveSaver::WriteFile()
{
    std::string posixPath;
    // The path given to Begin is first converted here, so an unusable one is reported only when
    // the panorama is finished.
    if (!win::ToPosixPath(m_path.ToStdString(), posixPath))
        return kWriteFailure;
    CIFXWriteManager* writer = nullptr;
    CIFXStdioWriteBuffer* buffer = nullptr;
    int result = kOk;
    // Opening the file comes last, so a failure in the earlier steps never touches the disk.
    if (IFXFAILURE(Create(&writer)) || IFXFAILURE(Create(&buffer)) ||
        IFXFAILURE(writer->Initialize(m_coreServices)) || IFXFAILURE(writer->SetOptions(1000, 2)) ||
        IFXFAILURE(buffer->Open(posixPath.c_str()))) {
        result = kWriteFailure;
    } else {
        const bool prepared = IFXSUCCESS(m_sceneGraph->Prepare());
        const bool written = prepared && IFXSUCCESS(writer->Write(buffer, kWriteEverything));
        // The buffer is closed even after a failed write, so that the file can be removed. A
        // failed close counts as a failed write, since buffered bytes may reach the disk only
        // then.
        const bool closed = IFXSUCCESS(buffer->Close());
        if (!written || !closed) {
            std::remove(posixPath.c_str());
            result = kWriteFailure;
        }
    }
    ReleaseAndClear(buffer);
    ReleaseAndClear(writer);
    return result;
}

// Goes from the dependent objects back to their source: nodes and palettes, then the scene graph,
// then the core services it came from. The cleared pointers make a second call harmless, as when
// the destructor runs after Finish.
void CmosShockwaveSaver::Release()
{
    ReleaseAndClear(m_world);
    ReleaseAndClear(m_lightResources);
    ReleaseAndClear(m_textures);
    ReleaseAndClear(m_shaderPalette);
    ReleaseAndClear(m_materials);
    ReleaseAndClear(m_modelResources);
    ReleaseAndClear(m_nodes);
    ReleaseAndClear(m_sceneGraph);
    ReleaseAndClear(m_coreServices);
}
