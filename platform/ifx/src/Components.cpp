// Making components, reference counts, the test hooks and the scene's objects.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <optional>

#include "ifx/IFXComponents.h"

namespace {

// Builds components by class id, counts their references and implements the scene objects a caller
// fills in before a file is written. Work starts with CIFXCoreServices::Initialize, which makes
// the scene graph, its palettes and the world node. Objects are then attached to that graph, given
// their values and stored in palettes, where they refer to one another by index. Prepare checks
// the parents of the nodes, and CIFXWriteManager::Write refuses a graph that has not passed it.
// The live count, failure switches and JPEG compressor in the unnamed namespace are shared by the
// whole process.
int liveComponents = 0;
// This switch and the two below work once: the call that meets one clears it. An id set here stays
// armed until that class is asked for, another id replaces it or IFXClearTestFailures runs.
std::optional<IFXCID> failingCreation;
bool failNextOpen = false;
bool failNextWrite = false;
IFXJPEGCompressor installedCompressor = nullptr;

template <class T>
IFXRESULT Make(const IFXIID& iid, void** object)
{
    IFXUnknown* made = new (std::nothrow) T;
    if (!made)
        return IFX_E_OUT_OF_MEMORY;
    // QueryInterface adds the caller's reference and the Release below drops the one the object
    // was born with. On success the caller holds the only reference; for an interface the class
    // does not offer, the count reaches zero and the object is deleted here.
    const IFXRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
}

}  // namespace

// The matching decrement is in Release, not in a destructor, so the count only comes back down for
// objects let go through their references.
IFXUnknown::IFXUnknown() { ++liveComponents; }

uint32_t IFXUnknown::AddRef() { return ++m_references; }

uint32_t IFXUnknown::Release()
{
    // The count is copied to a local because the object may be gone by the time it is returned;
    // reading m_references after the delete would touch freed memory.
    const uint32_t left = --m_references;
    if (left == 0) {
        --liveComponents;
        delete this;
    }
    return left;
}

IFXRESULT IFXUnknown::QueryInterface(const IFXIID& iid, void** object)
{
    if (!object)
        return IFX_E_INVALID_POINTER;
    *object = nullptr;
    // The caller's pointer is already null at this point, so a refused interface leaves neither a
    // stale pointer nor an extra reference behind.
    if (!Offers(iid))
        return IFX_E_UNSUPPORTED;
    AddRef();
    *object = this;
    return IFX_OK;
}

bool IFXUnknown::Offers(const IFXIID& iid) const { return iid == kIid; }

IFXRESULT IFXCreateComponent(const IFXCID& cid, const IFXIID& iid, void** object)
{
    if (!object)
        return IFX_E_INVALID_POINTER;
    *object = nullptr;
    // Tested before the list of classes, so an armed failure is reported without making anything.
    // A request for another class passes by and leaves the switch armed.
    if (failingCreation && *failingCreation == cid) {
        failingCreation.reset();
        return IFX_E_OUT_OF_MEMORY;
    }
    if (cid == CIFXCoreServices::kCid)
        return Make<CIFXCoreServices>(iid, object);
    if (cid == CIFXMaterialResource::kCid)
        return Make<CIFXMaterialResource>(iid, object);
    if (cid == CIFXTextureManager::kCid)
        return Make<CIFXTextureManager>(iid, object);
    if (cid == CIFXShaderLitTexture::kCid)
        return Make<CIFXShaderLitTexture>(iid, object);
    if (cid == CIFXAuthorMeshGroup::kCid)
        return Make<CIFXAuthorMeshGroup>(iid, object);
    if (cid == CIFXAuthorMesh::kCid)
        return Make<CIFXAuthorMesh>(iid, object);
    if (cid == CIFXAuthorGeomCompiler::kCid)
        return Make<CIFXAuthorGeomCompiler>(iid, object);
    if (cid == CIFXModel::kCid)
        return Make<CIFXModel>(iid, object);
    if (cid == CIFXStyle::kCid)
        return Make<CIFXStyle>(iid, object);
    if (cid == CIFXLightResource::kCid)
        return Make<CIFXLightResource>(iid, object);
    if (cid == CIFXLight::kCid)
        return Make<CIFXLight>(iid, object);
    if (cid == CIFXWriteManager::kCid)
        return Make<CIFXWriteManager>(iid, object);
    if (cid == CIFXStdioWriteBuffer::kCid)
        return Make<CIFXStdioWriteBuffer>(iid, object);
    // Texture objects and model resources are not in the list above: the first come from
    // CIFXTextureManager::CreateTextureObject, the second from CIFXAuthorGeomCompiler::Compile.
    return IFX_E_UNSUPPORTED;
}

void IFXFailNextCreation(const IFXCID& cid) { failingCreation = cid; }
void IFXFailNextOpen() { failNextOpen = true; }
void IFXFailNextWrite() { failNextWrite = true; }
void IFXClearTestFailures()
{
    // Only the failure switches are reset; the live count and the installed compressor stay as
    // they are.
    failingCreation.reset();
    failNextOpen = false;
    failNextWrite = false;
}
int IFXLiveComponentCount() { return liveComponents; }
void IFXSetJPEGCompressor(IFXJPEGCompressor compressor) { installedCompressor = compressor; }
IFXJPEGCompressor IFXGetJPEGCompressor() { return installedCompressor; }

// --- Scene ---

IFXRESULT CIFXMarker::SetSceneGraph(CIFXSceneGraph* sceneGraph)
{
    // An object is attached once and stays with that graph. No reference is taken here, so the
    // graph has to be kept alive by its other holders.
    if (!sceneGraph)
        return IFX_E_INVALID_POINTER;
    if (m_sceneGraph)
        return IFX_E_ALREADY_INITIALIZED;
    m_sceneGraph = sceneGraph;
    return IFX_OK;
}

CIFXPalette::~CIFXPalette()
{
    for (Entry& entry : m_entries)
        if (entry.object)
            entry.object->Release();
}

IFXRESULT CIFXPalette::Add(const char* name, uint32_t* index)
{
    if (!name || !index)
        return IFX_E_INVALID_POINTER;
    // Names are unique within a palette: adding a known one returns its existing index and keeps
    // its object. In a scene graph's palette, where entry 0 has the empty name, adding "a", "b"
    // and "a" again gives 1, 2 and 1.
    for (uint32_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name) {
            *index = i;
            return IFX_OK;
        }
    m_entries.push_back(Entry{name, nullptr});
    *index = static_cast<uint32_t>(m_entries.size() - 1);
    return IFX_OK;
}

IFXRESULT CIFXPalette::SetResourcePtr(uint32_t index, IFXUnknown* object)
{
    if (index >= m_entries.size())
        return IFX_E_INVALID_RANGE;
    // The new object is referenced before the old one is released; with the same object in both
    // places, the other order could delete it in between. A null object empties the entry but
    // keeps its name and index.
    if (object)
        object->AddRef();
    if (m_entries[index].object)
        m_entries[index].object->Release();
    m_entries[index].object = object;
    return IFX_OK;
}

IFXRESULT CIFXPalette::GetResourcePtr(uint32_t index, IFXUnknown** object) const
{
    if (!object)
        return IFX_E_INVALID_POINTER;
    *object = nullptr;
    // An index out of range and an entry that has a name but no object get the same answer.
    if (index >= m_entries.size() || !m_entries[index].object)
        return IFX_E_CANNOT_FIND;
    // The caller receives a reference of its own and must release it, unlike with Peek, whose
    // callers here use the pointer without releasing it.
    m_entries[index].object->AddRef();
    *object = m_entries[index].object;
    return IFX_OK;
}

// The services pointer is stored without a reference. The services hold a reference to the graph,
// so counting in both directions would keep the two alive for ever.
CIFXSceneGraph::CIFXSceneGraph(CIFXCoreServices* services) : m_services(services)
{
    // Entry 0 of every palette is the default one (of the nodes, the world), so that index 0
    // means "the default" wherever an object names another by its index.
    for (CIFXPalette*& palette : m_palettes) {
        palette = new CIFXPalette;
        uint32_t index = 0;
        palette->Add("", &index);
    }
}

CIFXSceneGraph::~CIFXSceneGraph()
{
    for (CIFXPalette* palette : m_palettes)
        palette->Release();
}

IFXRESULT CIFXSceneGraph::GetPalette(uint32_t id, CIFXPalette** palette)
{
    if (!palette)
        return IFX_E_INVALID_POINTER;
    *palette = nullptr;
    if (id >= kPaletteCount)
        return IFX_E_INVALID_RANGE;
    // The palette is handed out with an added reference, so it outlives the graph if the caller
    // still holds it.
    m_palettes[id]->AddRef();
    *palette = m_palettes[id];
    return IFX_OK;
}

IFXRESULT CIFXSceneGraph::Prepare()
{
    // Palette 6 holds the nodes. The check starts at entry 1 because entry 0 is the world.
    const CIFXPalette& nodes = *m_palettes[6];
    for (uint32_t i = 1; i < nodes.GetCount(); ++i) {
        auto* node = dynamic_cast<CIFXNode*>(nodes.Peek(i));
        // An entry with no object, or with an object that is not a node, is passed over and does
        // not fail the check.
        if (!node)
            continue;
        bool found = node->GetParent() == nullptr;
        // The search for the parent includes entry 0, so hanging from the world counts. A node
        // without a parent passes at once; one whose parent was never stored in the palette stops
        // the whole check, because the file names parents by their index there.
        for (uint32_t j = 0; j < nodes.GetCount() && !found; ++j)
            found = nodes.Peek(j) == node->GetParent();
        if (!found)
            return IFX_E_CANNOT_FIND;
    }
    m_prepared = true;
    return IFX_OK;
}

CIFXCoreServices::~CIFXCoreServices()
{
    if (m_sceneGraph)
        m_sceneGraph->Release();
}

IFXRESULT CIFXCoreServices::Initialize()
{
    // A second call is refused, which keeps the graph and everything already stored in it.
    if (m_sceneGraph)
        return IFX_E_ALREADY_INITIALIZED;
    m_sceneGraph = new (std::nothrow) CIFXSceneGraph(this);
    if (!m_sceneGraph)
        return IFX_E_OUT_OF_MEMORY;
    // The world: entry 0 of the nodes, the root every node hangs from.
    auto* world = new CIFXNode;
    world->SetSceneGraph(m_sceneGraph);
    // Entry 0 already exists, made by the scene graph's constructor, so the index is in range. The
    // palette takes its own reference and the Release below gives up the local one, leaving the
    // palette as owner.
    m_sceneGraph->Peek(6)->SetResourcePtr(0, world);
    world->Release();
    return IFX_OK;
}

IFXRESULT CIFXCoreServices::GetSceneGraph(CIFXSceneGraph** sceneGraph)
{
    if (!sceneGraph)
        return IFX_E_INVALID_POINTER;
    *sceneGraph = nullptr;
    // Until Initialize has succeeded there is no graph to hand out, and the caller's pointer stays
    // null.
    if (!m_sceneGraph)
        return IFX_E_NOT_INITIALIZED;
    m_sceneGraph->AddRef();
    *sceneGraph = m_sceneGraph;
    return IFX_OK;
}

IFXRESULT CIFXNode::SetParent(CIFXNode* parent)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    // Only the node itself is refused as its parent here; whether the parent is in the node
    // palette is left to CIFXSceneGraph::Prepare, so parents and children can be stored in either
    // order.
    if (parent == this)
        return IFX_E_INVALID_RANGE;
    m_parent = parent;
    return IFX_OK;
}

IFXRESULT CIFXNode::SetTransform(const float matrix[16])
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    if (!matrix)
        return IFX_E_INVALID_POINTER;
    // Copies all 16 floats in the caller's order, the order in which the file later holds them.
    // The parameter is a plain pointer, so the caller must supply the full 16.
    std::memcpy(m_transform, matrix, sizeof m_transform);
    return IFX_OK;
}

IFXRESULT CIFXStyle::Allocate(uint32_t count)
{
    // Every entry starts at 0, the default shader, so an entry that is never set still names
    // something. Calling this again discards the earlier entries.
    m_entries.assign(count, 0);
    return IFX_OK;
}

IFXRESULT CIFXStyle::SetEntry(uint32_t k, uint32_t shaderIndex)
{
    if (k >= m_entries.size())
        return IFX_E_INVALID_RANGE;
    m_entries[k] = shaderIndex;
    return IFX_OK;
}

CIFXModel::~CIFXModel()
{
    if (m_style)
        m_style->Release();
}

IFXRESULT CIFXModel::SetResourceIndex(uint32_t index)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    m_resource = index;
    return IFX_OK;
}

IFXRESULT CIFXModel::SetStyle(CIFXStyle* style)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    if (!style)
        return IFX_E_INVALID_POINTER;
    // Referenced before the old style is released, so setting the same style twice cannot delete
    // it. The style is shared, not copied: entries changed later still reach the file.
    style->AddRef();
    if (m_style)
        m_style->Release();
    m_style = style;
    return IFX_OK;
}

IFXRESULT CIFXLightResource::SetType(uint32_t type)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    m_type = type;
    return IFX_OK;
}

IFXRESULT CIFXLightResource::SetColor(const IFXVector4& color)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    m_color = color;
    return IFX_OK;
}

IFXRESULT CIFXLightResource::SetIntensity(float intensity)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    m_intensity = intensity;
    return IFX_OK;
}

IFXRESULT CIFXLight::SetResourceIndex(uint32_t index)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    m_resource = index;
    return IFX_OK;
}

// --- Resources ---

IFXRESULT CIFXMaterialResource::Add(const IFXVector4& colour)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    // The three setters below append to one list, so the colours stand in the order of the calls.
    // The material block stores the list as it is, with no mark of which setter a colour came
    // from.
    m_colours.push_back(colour);
    return IFX_OK;
}

IFXRESULT CIFXMaterialResource::SetAmbient(const IFXVector4& colour) { return Add(colour); }
IFXRESULT CIFXMaterialResource::SetDiffuse(const IFXVector4& colour) { return Add(colour); }
IFXRESULT CIFXMaterialResource::SetSpecular(const IFXVector4& colour) { return Add(colour); }

IFXRESULT CIFXTextureManager::CreateTextureObject(CIFXTextureObject** texture)
{
    if (!texture)
        return IFX_E_INVALID_POINTER;
    *texture = nullptr;
    // Texture objects are not made by IFXCreateComponent, so the creation switch has to be tested
    // here as well.
    if (failingCreation && *failingCreation == CIFXTextureObject::kCid) {
        failingCreation.reset();
        return IFX_E_OUT_OF_MEMORY;
    }
    *texture = new (std::nothrow) CIFXTextureObject;
    return *texture ? IFX_OK : IFX_E_OUT_OF_MEMORY;
}

IFXRESULT CIFXTextureObject::SetCoreServices(CIFXCoreServices* services)
{
    if (!services)
        return IFX_E_INVALID_POINTER;
    m_services = services;
    return IFX_OK;
}

IFXRESULT CIFXTextureObject::SetRawImage(const IFXTextureSource& source, const uint8_t* pixels)
{
    // A new texture object needs both SetSceneGraph and SetCoreServices before it accepts an
    // image.
    if (!IsAttached() || !m_services)
        return IFX_E_NOT_INITIALIZED;
    if (!pixels)
        return IFX_E_INVALID_POINTER;
    // Only image type 3 is taken, at three bytes a pixel without row padding: 4 by 2 pixels must
    // come with exactly 24 bytes. The product is made in 64 bits because 40000 by 40000 pixels
    // need 4,800,000,000 bytes, more than 32 bits can hold.
    if (source.imageType != 3 || source.width == 0 || source.height == 0 ||
        source.byteSize != static_cast<uint64_t>(source.width) * source.height * 3 || source.quality > 100)
        return IFX_E_INVALID_RANGE;
    try {
        // The pixels are copied, so the caller may free its buffer as soon as this returns.
        m_pixels.assign(pixels, pixels + source.byteSize);
    } catch (const std::bad_alloc&) {
        return IFX_E_OUT_OF_MEMORY;
    }
    m_source = source;
    // A JPEG made from an earlier image no longer matches the pixels. Until ForceCompress runs
    // again, the texture is written with a JPEG length of 0.
    m_compressed.clear();
    return IFX_OK;
}

IFXRESULT CIFXTextureObject::ForceCompress(uint32_t mode)
{
    if (!IsAttached() || m_pixels.empty())
        return IFX_E_NOT_INITIALIZED;
    const IFXJPEGCompressor compress = installedCompressor;
    if (mode != 1 || !compress)
        return IFX_E_UNSUPPORTED;
    // The second value is the length of a row in bytes: 12 for an image 4 pixels wide.
    const IFXJPEGSource source{m_pixels.data(), static_cast<int32_t>(m_source.width * 3),
        static_cast<int32_t>(m_source.width), static_cast<int32_t>(m_source.height)};
    // A JPEG stream is smaller than its raw pixels plus a few kilobytes of headers, but a tiny
    // image may not be, so the room starts from a floor.
    int32_t capacity = static_cast<int32_t>(std::min<uint64_t>(m_pixels.size() + 65536, INT32_MAX));
    std::vector<uint8_t> out;
    try {
        out.resize(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        return IFX_E_OUT_OF_MEMORY;
    }
    // The compressor returns the number of bytes it wrote, or a negative number on failure. The
    // old JPEG is replaced only after success, so a failed call leaves it in place.
    const int32_t written = compress(source, static_cast<int>(m_source.quality), out.data(), capacity);
    if (written < 0)
        return IFX_E_UNDEFINED;
    out.resize(static_cast<size_t>(written));
    m_compressed = std::move(out);
    return IFX_OK;
}

IFXRESULT CIFXShaderLitTexture::SetMaterialID(uint32_t material)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    m_material = material;
    return IFX_OK;
}

IFXRESULT CIFXShaderLitTexture::SetTextureID(uint32_t layer, uint32_t texture)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    // One layer is supported, and any other number is refused before anything is stored.
    if (layer != kLayerValue)
        return IFX_E_INVALID_RANGE;
    m_texture = texture;
    return IFX_OK;
}

IFXRESULT CIFXShaderLitTexture::SetLayerSetting(uint32_t layer, uint32_t value)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    if (layer != kLayerValue)
        return IFX_E_INVALID_RANGE;
    m_layerSetting = value;
    return IFX_OK;
}

IFXRESULT CIFXShaderLitTexture::SetFlags(uint32_t flags)
{
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    m_flags = flags;
    return IFX_OK;
}

IFXRESULT CIFXAuthorMesh::Allocate(const IFXAuthorMeshDesc& desc)
{
    try {
        // The four lists made from desc.faces always have the same length, which lets the writer
        // walk them with one face number. Two triangles forming a square might ask for 4
        // positions, 1 normal, 4 coordinates and 2 faces. Calling this again wipes all values.
        m_data.positions.assign(desc.positions, {});
        m_data.normals.assign(desc.normals, {});
        m_data.texCoords.assign(desc.texCoords, {});
        m_data.positionFaces.assign(desc.faces, {});
        m_data.normalFaces.assign(desc.faces, {});
        m_data.texFaces.assign(desc.faces, {});
        m_data.materials.assign(desc.faces, 0);
    } catch (const std::bad_alloc&) {
        // Some lists may already have their new size when memory runs out; clearing them all keeps
        // the lengths consistent.
        m_data = {};
        return IFX_E_OUT_OF_MEMORY;
    }
    m_allocated = true;
    return IFX_OK;
}

namespace {

// Shared by the setters below, which differ only in the list they fill. A mesh that was never
// allocated is told apart from an index past the end of its list.
template <class T>
IFXRESULT SetAt(bool allocated, std::vector<T>& list, uint32_t i, const T& value)
{
    if (!allocated)
        return IFX_E_NOT_INITIALIZED;
    if (i >= list.size())
        return IFX_E_INVALID_RANGE;
    list[i] = value;
    return IFX_OK;
}

}  // namespace

IFXRESULT CIFXAuthorMesh::SetPosition(uint32_t i, const IFXVector3& v) { return SetAt(m_allocated, m_data.positions, i, v); }
IFXRESULT CIFXAuthorMesh::SetNormal(uint32_t i, const IFXVector3& v) { return SetAt(m_allocated, m_data.normals, i, v); }
IFXRESULT CIFXAuthorMesh::SetTexCoord(uint32_t i, const IFXVector2& v) { return SetAt(m_allocated, m_data.texCoords, i, v); }
IFXRESULT CIFXAuthorMesh::SetPositionFace(uint32_t i, const IFXAuthorFace& f) { return SetAt(m_allocated, m_data.positionFaces, i, f); }
IFXRESULT CIFXAuthorMesh::SetNormalFace(uint32_t i, const IFXAuthorFace& f) { return SetAt(m_allocated, m_data.normalFaces, i, f); }
IFXRESULT CIFXAuthorMesh::SetTexFace(uint32_t i, const IFXAuthorFace& f) { return SetAt(m_allocated, m_data.texFaces, i, f); }
IFXRESULT CIFXAuthorMesh::SetFaceMaterial(uint32_t i, uint32_t material) { return SetAt(m_allocated, m_data.materials, i, material); }

CIFXAuthorMeshGroup::~CIFXAuthorMeshGroup()
{
    for (CIFXAuthorMesh* mesh : m_meshes)
        if (mesh)
            mesh->Release();
}

IFXRESULT CIFXAuthorMeshGroup::Allocate(uint32_t count)
{
    // Slots are laid out once, so meshes already set cannot be dropped by a second call. They
    // start null, and Compile refuses a group while one of them still is.
    if (!m_meshes.empty())
        return IFX_E_ALREADY_INITIALIZED;
    m_meshes.assign(count, nullptr);
    return IFX_OK;
}

IFXRESULT CIFXAuthorMeshGroup::SetMesh(uint32_t k, CIFXAuthorMesh* mesh)
{
    if (k >= m_meshes.size())
        return IFX_E_INVALID_RANGE;
    if (!mesh)
        return IFX_E_INVALID_POINTER;
    // The group shares the mesh, so values set on it afterwards still count until Compile copies
    // them.
    mesh->AddRef();
    if (m_meshes[k])
        m_meshes[k]->Release();
    m_meshes[k] = mesh;
    return IFX_OK;
}

IFXRESULT CIFXAuthorGeomCompiler::Compile(const CIFXAuthorMeshGroup* group, const IFXCompileParams&,
    CIFXModelResource** resource)
{
    if (!resource || !group)
        return IFX_E_INVALID_POINTER;
    *resource = nullptr;
    if (!IsAttached())
        return IFX_E_NOT_INITIALIZED;
    // Whether every corner points into its list: with 3 positions, corners 0 to 2 pass and 3
    // fails. With an empty list any corner fails, so a mesh that has faces needs at least one
    // normal and one texture coordinate too.
    auto inside = [](const std::vector<IFXAuthorFace>& faces, size_t count) {
        for (const IFXAuthorFace& face : faces)
            for (uint32_t corner : face.corner)
                if (corner >= count)
                    return false;
        return true;
    };
    std::vector<IFXMeshData> meshes;
    for (uint32_t k = 0; k < group->GetCount(); ++k) {
        const CIFXAuthorMesh* mesh = group->GetMesh(k);
        if (!mesh)
            return IFX_E_NOT_INITIALIZED;
        const IFXMeshData& data = mesh->GetData();
        if (!inside(data.positionFaces, data.positions.size()) || !inside(data.normalFaces, data.normals.size()) ||
            !inside(data.texFaces, data.texCoords.size()))
            return IFX_E_INVALID_RANGE;
        // A copy is taken, so the resource does not change when the author mesh is edited or
        // released later.
        meshes.push_back(data);
    }
    auto* made = new (std::nothrow) CIFXModelResource;
    if (!made)
        return IFX_E_OUT_OF_MEMORY;
    // The resource joins the compiler's own scene graph, and its first reference goes to the
    // caller, who must release it.
    made->SetSceneGraph(GetSceneGraph());
    made->Meshes() = std::move(meshes);
    *resource = made;
    return IFX_OK;
}

// --- Writing ---

CIFXStdioWriteBuffer::~CIFXStdioWriteBuffer()
{
    if (m_file)
        std::fclose(m_file);
}

IFXRESULT CIFXStdioWriteBuffer::Open(const char* path)
{
    if (!path)
        return IFX_E_INVALID_POINTER;
    if (m_file)
        return IFX_E_ALREADY_INITIALIZED;
    // The switch is tested after the argument checks, so a call refused for a null path or an open
    // file does not use it up.
    if (failNextOpen) {
        failNextOpen = false;
        return IFX_E_WRITE_FAILED;
    }
    m_file = std::fopen(path, "wb");
    m_failed = false;
    return m_file ? IFX_OK : IFX_E_WRITE_FAILED;
}

IFXRESULT CIFXStdioWriteBuffer::Write(const uint8_t* bytes, size_t count)
{
    if (!m_file)
        return IFX_E_NOT_INITIALIZED;
    if (failNextWrite) {
        failNextWrite = false;
        // The failure is remembered until the next Open, so Close reports it even when later
        // writes succeed or the caller ignored this result.
        m_failed = true;
        return IFX_E_WRITE_FAILED;
    }
    if (count != 0 && std::fwrite(bytes, 1, count, m_file) != count) {
        m_failed = true;
        return IFX_E_WRITE_FAILED;
    }
    return IFX_OK;
}

IFXRESULT CIFXStdioWriteBuffer::Close()
{
    if (!m_file)
        return IFX_E_NOT_INITIALIZED;
    // Closing flushes what the C library still buffers, so a full disk may only show here. The
    // stream is gone whatever fclose returns, hence the pointer is cleared in both cases and the
    // buffer can be opened again.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed && !m_failed ? IFX_OK : IFX_E_WRITE_FAILED;
}

CIFXWriteManager::~CIFXWriteManager()
{
    if (m_services)
        m_services->Release();
}

IFXRESULT CIFXWriteManager::Initialize(CIFXCoreServices* services)
{
    if (!services)
        return IFX_E_INVALID_POINTER;
    if (m_services)
        return IFX_E_ALREADY_INITIALIZED;
    // This reference keeps the services, and through them the scene graph, alive until the write
    // manager is destroyed.
    services->AddRef();
    m_services = services;
    return IFX_OK;
}

IFXRESULT CIFXWriteManager::SetOptions(uint32_t first, uint32_t second)
{
    if (!m_services)
        return IFX_E_NOT_INITIALIZED;
    m_options[0] = first;
    m_options[1] = second;
    return IFX_OK;
}
