// The kit's components: core services and scene graph with its palettes, nodes, resources,
// shaders, textures, author meshes and their compiler, and the writer of the scene file. Each is
// made by IFXCreateComponent with its kCid and reached through its kIid (or IFXUnknown's).
//
// Objects that belong to a scene are attached to its scene graph first (SetSceneGraph); every
// other call of an unattached object answers IFX_E_NOT_INITIALIZED. Objects stored in a palette
// are held by it; the caller releases its own references.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ifx/IFXBase.h"

struct IFXVector2 {
    float u = 0, v = 0;
};
struct IFXVector3 {
    float x = 0, y = 0, z = 0;
};
struct IFXVector4 {
    float r = 0, g = 0, b = 0, a = 0;
};

class CIFXSceneGraph;
class CIFXCoreServices;

#define IFX_COMPONENT(number)                                                                           \
    static constexpr IFXCID kCid{0x7e6c1000 + (number), 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 1}}; \
    static constexpr IFXIID kIid{0x7e6c2000 + (number), 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 2}}; \
    bool Offers(const IFXIID& iid) const override { return iid == kIid || Base::Offers(iid); }

// What every object of a scene has: the scene graph it belongs to.
class CIFXMarker : public IFXUnknown {
public:
    IFXRESULT SetSceneGraph(CIFXSceneGraph* sceneGraph);
    CIFXSceneGraph* GetSceneGraph() const { return m_sceneGraph; }

protected:
    bool IsAttached() const { return m_sceneGraph != nullptr; }

private:
    CIFXSceneGraph* m_sceneGraph = nullptr;  // not held: the scene graph outlives its objects' use
};

// Named entries, each holding one object. Ids: 0 light resources, 1 materials, 2 model resources,
// 3 shaders, 4 textures, 5 motions (unused here), 6 nodes. Entry 0 of each is its default, unnamed;
// that of the nodes holds the world.
class CIFXPalette : public IFXUnknown {
    using Base = IFXUnknown;

public:
    static constexpr IFXIID kIid{0x7e6c2100, 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 2}};
    ~CIFXPalette() override;
    // A new entry of the name (or the entry that has it) at *index.
    IFXRESULT Add(const char* name, uint32_t* index);
    IFXRESULT SetResourcePtr(uint32_t index, IFXUnknown* object);
    // The object (with a reference) or IFX_E_CANNOT_FIND for an empty or missing entry.
    IFXRESULT GetResourcePtr(uint32_t index, IFXUnknown** object) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    const std::string& GetName(uint32_t index) const { return m_entries.at(index).name; }
    IFXUnknown* Peek(uint32_t index) const { return index < m_entries.size() ? m_entries[index].object : nullptr; }

protected:
    bool Offers(const IFXIID& iid) const override { return iid == kIid || Base::Offers(iid); }

private:
    struct Entry {
        std::string name;
        IFXUnknown* object = nullptr;  // held
    };
    std::vector<Entry> m_entries;
};

class CIFXSceneGraph : public IFXUnknown {
    using Base = IFXUnknown;

public:
    static constexpr IFXIID kIid{0x7e6c2101, 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 2}};
    static constexpr uint32_t kPaletteCount = 7;
    explicit CIFXSceneGraph(CIFXCoreServices* services);
    ~CIFXSceneGraph() override;
    IFXRESULT GetPalette(uint32_t id, CIFXPalette** palette);  // with a reference
    CIFXPalette* Peek(uint32_t id) const { return id < kPaletteCount ? m_palettes[id] : nullptr; }
    // Readies the scene for writing: every node's parent must be in the node palette.
    IFXRESULT Prepare();
    bool IsPrepared() const { return m_prepared; }
    CIFXCoreServices* GetCoreServices() const { return m_services; }

protected:
    bool Offers(const IFXIID& iid) const override { return iid == kIid || Base::Offers(iid); }

private:
    CIFXCoreServices* m_services;  // not held: it holds this
    CIFXPalette* m_palettes[kPaletteCount] = {};
    bool m_prepared = false;
};

class CIFXCoreServices : public IFXUnknown {
    using Base = IFXUnknown;

public:
    IFX_COMPONENT(1)
    ~CIFXCoreServices() override;
    IFXRESULT Initialize();  // makes the scene graph with its palettes and world node
    IFXRESULT GetSceneGraph(CIFXSceneGraph** sceneGraph);  // with a reference

private:
    CIFXSceneGraph* m_sceneGraph = nullptr;
};

class CIFXNode : public CIFXMarker {
    using Base = CIFXMarker;

public:
    static constexpr IFXIID kIid{0x7e6c2102, 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 2}};
    IFXRESULT SetParent(CIFXNode* parent);
    CIFXNode* GetParent() const { return m_parent; }
    // Column-major 4 x 4.
    IFXRESULT SetTransform(const float matrix[16]);
    const float* GetTransform() const { return m_transform; }

protected:
    bool Offers(const IFXIID& iid) const override { return iid == kIid || Base::Offers(iid); }

private:
    CIFXNode* m_parent = nullptr;  // not held: both live in the node palette
    float m_transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The shader of each entry k is the shader palette's entry entries[k].
class CIFXStyle : public IFXUnknown {
    using Base = IFXUnknown;

public:
    IFX_COMPONENT(9)
    IFXRESULT Allocate(uint32_t count);
    IFXRESULT SetEntry(uint32_t k, uint32_t shaderIndex);
    const std::vector<uint32_t>& GetEntries() const { return m_entries; }

private:
    std::vector<uint32_t> m_entries;
};

class CIFXModel : public CIFXNode {
    using Base = CIFXNode;

public:
    IFX_COMPONENT(8)
    ~CIFXModel() override;
    IFXRESULT SetResourceIndex(uint32_t index);  // in the model-resource palette
    uint32_t GetResourceIndex() const { return m_resource; }
    IFXRESULT SetStyle(CIFXStyle* style);  // held
    const CIFXStyle* GetStyle() const { return m_style; }

private:
    uint32_t m_resource = 0;
    CIFXStyle* m_style = nullptr;
};

class CIFXLightResource : public CIFXMarker {
    using Base = CIFXMarker;

public:
    IFX_COMPONENT(10)
    IFXRESULT SetType(uint32_t type);  // 0 ambient
    IFXRESULT SetColor(const IFXVector4& color);
    IFXRESULT SetIntensity(float intensity);
    uint32_t GetType() const { return m_type; }
    const IFXVector4& GetColor() const { return m_color; }
    float GetIntensity() const { return m_intensity; }

private:
    uint32_t m_type = 0;
    IFXVector4 m_color;
    float m_intensity = 0;
};

class CIFXLight : public CIFXNode {
    using Base = CIFXNode;

public:
    IFX_COMPONENT(11)
    IFXRESULT SetResourceIndex(uint32_t index);  // in the light-resource palette
    uint32_t GetResourceIndex() const { return m_resource; }

private:
    uint32_t m_resource = 0;
};

// Three colours: ambient, diffuse, specular (red, green, blue, alpha).
class CIFXMaterialResource : public CIFXMarker {
    using Base = CIFXMarker;

public:
    IFX_COMPONENT(2)
    IFXRESULT SetAmbient(const IFXVector4& colour);
    IFXRESULT SetDiffuse(const IFXVector4& colour);
    IFXRESULT SetSpecular(const IFXVector4& colour);
    // In the order set: each setter call appends its colour.
    const std::vector<IFXVector4>& GetColours() const { return m_colours; }

private:
    IFXRESULT Add(const IFXVector4& colour);
    std::vector<IFXVector4> m_colours;
};

// The picture of a texture. Image type 3: 24-bit blue-green-red bytes, rows as given.
struct IFXTextureSource {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t byteSize = 0;
    uint32_t imageType = 0;
    uint32_t quality = 0;  // JPEG quality 0..100
};

class CIFXTextureObject : public CIFXMarker {
    using Base = CIFXMarker;

public:
    static constexpr IFXIID kIid{0x7e6c2103, 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 2}};
    // Made by the texture manager, never by IFXCreateComponent; the id names it to the test hook.
    static constexpr IFXCID kCid{0x7e6c1103, 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 1}};
    IFXRESULT SetCoreServices(CIFXCoreServices* services);
    // Copies the pixels: byteSize bytes of width x height x 3 for image type 3.
    IFXRESULT SetRawImage(const IFXTextureSource& source, const uint8_t* pixels);
    // Mode 1: JPEG through the installed compressor (IFX_E_UNSUPPORTED without one).
    IFXRESULT ForceCompress(uint32_t mode);
    const IFXTextureSource& GetSource() const { return m_source; }
    const std::vector<uint8_t>& GetCompressed() const { return m_compressed; }

protected:
    bool Offers(const IFXIID& iid) const override { return iid == kIid || Base::Offers(iid); }

private:
    CIFXCoreServices* m_services = nullptr;
    IFXTextureSource m_source;
    std::vector<uint8_t> m_pixels;
    std::vector<uint8_t> m_compressed;
};

class CIFXTextureManager : public IFXUnknown {
    using Base = IFXUnknown;

public:
    IFX_COMPONENT(3)
    IFXRESULT CreateTextureObject(CIFXTextureObject** texture);  // a new object, one reference
};

class CIFXShaderLitTexture : public CIFXMarker {
    using Base = CIFXMarker;

public:
    IFX_COMPONENT(4)
    static constexpr uint32_t kLayerValue = 0x10002;
    IFXRESULT SetMaterialID(uint32_t material);
    IFXRESULT SetTextureID(uint32_t layer, uint32_t texture);
    IFXRESULT SetLayerSetting(uint32_t layer, uint32_t value);
    IFXRESULT SetFlags(uint32_t flags);
    uint32_t GetMaterialID() const { return m_material; }
    uint32_t GetTextureID() const { return m_texture; }
    uint32_t GetLayerSetting() const { return m_layerSetting; }
    uint32_t GetFlags() const { return m_flags; }

private:
    uint32_t m_material = 0;
    uint32_t m_texture = 0;
    uint32_t m_layerSetting = 0;
    uint32_t m_flags = 0;
};

// One mesh: faces of three corners, each corner indexing the positions, normals and texture
// coordinates by face lists of their own, and a material id per face.
struct IFXAuthorFace {
    uint32_t corner[3] = {0, 0, 0};
};
struct IFXAuthorMeshDesc {
    uint32_t faces = 0;
    uint32_t positions = 0;
    uint32_t normals = 0;
    uint32_t texCoords = 0;
};
struct IFXMeshData {
    std::vector<IFXVector3> positions;
    std::vector<IFXVector3> normals;
    std::vector<IFXVector2> texCoords;
    std::vector<IFXAuthorFace> positionFaces;
    std::vector<IFXAuthorFace> normalFaces;
    std::vector<IFXAuthorFace> texFaces;
    std::vector<uint32_t> materials;  // per face
};

class CIFXAuthorMesh : public IFXUnknown {
    using Base = IFXUnknown;

public:
    IFX_COMPONENT(6)
    IFXRESULT Allocate(const IFXAuthorMeshDesc& desc);
    IFXRESULT SetPosition(uint32_t i, const IFXVector3& v);
    IFXRESULT SetNormal(uint32_t i, const IFXVector3& v);
    IFXRESULT SetTexCoord(uint32_t i, const IFXVector2& v);
    IFXRESULT SetPositionFace(uint32_t i, const IFXAuthorFace& f);
    IFXRESULT SetNormalFace(uint32_t i, const IFXAuthorFace& f);
    IFXRESULT SetTexFace(uint32_t i, const IFXAuthorFace& f);
    IFXRESULT SetFaceMaterial(uint32_t i, uint32_t material);
    const IFXMeshData& GetData() const { return m_data; }

private:
    bool m_allocated = false;
    IFXMeshData m_data;
};

class CIFXAuthorMeshGroup : public IFXUnknown {
    using Base = IFXUnknown;

public:
    IFX_COMPONENT(5)
    ~CIFXAuthorMeshGroup() override;
    IFXRESULT Allocate(uint32_t count);
    IFXRESULT SetMesh(uint32_t k, CIFXAuthorMesh* mesh);  // held
    uint32_t GetCount() const { return static_cast<uint32_t>(m_meshes.size()); }
    const CIFXAuthorMesh* GetMesh(uint32_t k) const { return k < m_meshes.size() ? m_meshes[k] : nullptr; }

private:
    std::vector<CIFXAuthorMesh*> m_meshes;
};

// The compiled geometry of a model: a copy of the author meshes, each checked.
class CIFXModelResource : public CIFXMarker {
    using Base = CIFXMarker;

public:
    static constexpr IFXIID kIid{0x7e6c2104, 0x1f00, 0x4a01, {0x8b, 0x10, 0, 0, 0, 0, 0, 2}};
    const std::vector<IFXMeshData>& GetMeshes() const { return m_meshes; }
    std::vector<IFXMeshData>& Meshes() { return m_meshes; }

protected:
    bool Offers(const IFXIID& iid) const override { return iid == kIid || Base::Offers(iid); }

private:
    std::vector<IFXMeshData> m_meshes;
};

struct IFXCompileParams {};  // the kit's defaults

class CIFXAuthorGeomCompiler : public CIFXMarker {
    using Base = CIFXMarker;

public:
    IFX_COMPONENT(7)
    // Every mesh of the group, complete and with its indexes inside its lists, into a new model
    // resource (one reference); IFX_E_INVALID_RANGE for an index outside its list.
    IFXRESULT Compile(const CIFXAuthorMeshGroup* group, const IFXCompileParams& params, CIFXModelResource** resource);
};

class CIFXStdioWriteBuffer : public IFXUnknown {
    using Base = IFXUnknown;

public:
    IFX_COMPONENT(13)
    ~CIFXStdioWriteBuffer() override;
    IFXRESULT Open(const char* path);
    IFXRESULT Write(const uint8_t* bytes, size_t count);
    IFXRESULT Close();  // IFX_E_WRITE_FAILED when a write or the close failed

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

class CIFXWriteManager : public IFXUnknown {
    using Base = IFXUnknown;

public:
    IFX_COMPONENT(12)
    ~CIFXWriteManager() override;
    IFXRESULT Initialize(CIFXCoreServices* services);  // held
    IFXRESULT SetOptions(uint32_t first, uint32_t second);
    // The prepared scene of the core services as the kit's block file (ifx/IFXContainer.h).
    IFXRESULT Write(CIFXStdioWriteBuffer* buffer, uint32_t mask);

private:
    CIFXCoreServices* m_services = nullptr;
    uint32_t m_options[2] = {0, 0};
};

#undef IFX_COMPONENT
