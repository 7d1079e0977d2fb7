// The kit's block file: writing a prepared scene and reading a file back.
#include <cstring>

#include "ifx/IFXContainer.h"

namespace ifx_container {

namespace {

// Turns a prepared scene graph into the bytes of a block file and parses such bytes back into a
// Scene. For writing, BlockWriter gathers one payload in memory, so that its length is known when
// FileWriter puts the block's head in front; Serialize drives both, and CIFXWriteManager::Write
// passes the result on to the write buffer. For reading, Read cuts the bytes into blocks and
// ReadBlock decodes each payload through a Reader of its own. Both sides rely on the same field
// order, so a change to a block has to be made in Serialize and ReadBlock together.
class BlockWriter {
public:
    void U32(uint32_t v)
    {
        // Shifting makes the byte order independent of the machine: 0x01020304 becomes 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v)
    {
        // Low half first, which keeps all eight bytes in little-endian order.
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void F32(float f)
    {
        uint32_t v = 0;
        // Copies the bit pattern, not the numeric value: 1.0 is stored as 0x3F800000, where a
        // conversion to an integer would give 1 and lose fractions.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Text(const std::string& text)
    {
        // The length counts bytes and no terminator follows, so "ab" takes 6 bytes and an empty
        // text 4.
        U32(static_cast<uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    void Bytes(const std::vector<uint8_t>& bytes)
    {
        // Same layout as Text, which is why Reader::Bytes can read it through Reader::Text.
        U32(static_cast<uint32_t>(bytes.size()));
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    void Colour(const IFXVector4& c)
    {
        F32(c.r);
        F32(c.g);
        F32(c.b);
        F32(c.a);
    }
    std::vector<uint8_t>& Data() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class FileWriter {
public:
    FileWriter() { m_bytes.insert(m_bytes.end(), std::begin(kSignature), std::end(kSignature)); }
    void Block(BlockType type, BlockWriter& block)
    {
        BlockWriter head;
        head.U32(type);
        // The length covers the payload only, not the 8 bytes of the head. A shader block has five
        // 32-bit fields, so its length says 20 and it takes 28 bytes in the file.
        head.U32(static_cast<uint32_t>(block.Data().size()));
        m_bytes.insert(m_bytes.end(), head.Data().begin(), head.Data().end());
        m_bytes.insert(m_bytes.end(), block.Data().begin(), block.Data().end());
    }
    // Moves the bytes out without copying them, so this is the last call on a writer.
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

uint32_t NodeIndex(const CIFXPalette& nodes, const CIFXNode* node)
{
    if (!node)
        return kNoParent;
    // Compares addresses, so the parent must be the very object stored in the node palette; a
    // child of the world gets 0. After CIFXSceneGraph::Prepare the parents are known to be there,
    // provided the nodes have not changed since.
    for (uint32_t i = 0; i < nodes.GetCount(); ++i)
        if (nodes.Peek(i) == node)
            return i;
    return kNoParent;
}

void WriteMesh(BlockWriter& out, const IFXMeshData& mesh)
{
    // All four counts come first, so the reader knows the size of each list before its data
    // starts.
    out.U32(static_cast<uint32_t>(mesh.positionFaces.size()));
    out.U32(static_cast<uint32_t>(mesh.positions.size()));
    out.U32(static_cast<uint32_t>(mesh.normals.size()));
    out.U32(static_cast<uint32_t>(mesh.texCoords.size()));
    for (const IFXVector3& v : mesh.positions) {
        out.F32(v.x);
        out.F32(v.y);
        out.F32(v.z);
    }
    for (const IFXVector3& v : mesh.normals) {
        out.F32(v.x);
        out.F32(v.y);
        out.F32(v.z);
    }
    for (const IFXVector2& v : mesh.texCoords) {
        out.F32(v.u);
        out.F32(v.v);
    }
    // The number of position faces drives the loop and indexes the other three lists, so all four
    // must be equally long, as CIFXAuthorMesh::Allocate makes them.
    for (size_t f = 0; f < mesh.positionFaces.size(); ++f) {
        // The lists are interleaved by face: three position corners, three normal corners, three
        // texture corners, then the material, 40 bytes in all.
        for (const auto* faces : {&mesh.positionFaces, &mesh.normalFaces, &mesh.texFaces})
            for (uint32_t corner : (*faces)[f].corner)
                out.U32(corner);
        out.U32(mesh.materials[f]);
    }
}

// Reads little-endian values, refusing to read past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = 0;
        // The cast to an unsigned byte comes first because char may be signed: a byte of 0x80
        // would otherwise widen to 0xFFFFFF80 and set the bits of its neighbours.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(m_bytes[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool U64(uint64_t& v)
    {
        uint32_t low = 0, high = 0;
        // If only the low half is there, it has already been consumed when this fails, so a reader
        // is not to be used further after a false.
        if (!U32(low) || !U32(high))
            return false;
        v = low | (static_cast<uint64_t>(high) << 32);
        return true;
    }
    bool F32(float& f)
    {
        uint32_t v = 0;
        if (!U32(v))
            return false;
        std::memcpy(&f, &v, 4);
        return true;
    }
    bool Text(std::string& text)
    {
        uint32_t length = 0;
        // The length is compared with what is left before any text is copied: a length of 10 with
        // 4 bytes remaining is refused.
        if (!U32(length) || length > Left())
            return false;
        text.assign(m_bytes.substr(m_at, length));
        m_at += length;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& bytes)
    {
        std::string text;
        if (!Text(text))
            return false;
        bytes.assign(text.begin(), text.end());
        return true;
    }
    // The && operators run from left to right, which gives the order r, g, b, a and stops at the
    // first value that is missing.
    bool Colour(IFXVector4& c) { return F32(c.r) && F32(c.g) && F32(c.b) && F32(c.a); }
    // Whether `count` items of at least `size` bytes each can still be in the data.
    bool Fits(uint32_t count, size_t size) const { return count <= Left() / size; }
    // The position moves only after a check against this value, so it never passes the end and the
    // subtraction cannot wrap.
    size_t Left() const { return m_bytes.size() - m_at; }
    bool Take(size_t count, std::string_view& part)
    {
        if (count > Left())
            return false;
        // The part is a view into the same bytes, not a copy, so the data given to the reader must
        // outlive it.
        part = m_bytes.substr(m_at, count);
        m_at += count;
        return true;
    }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
};

bool ReadFaces(Reader& in, IFXMeshData& mesh, uint32_t faces)
{
    // A face takes 40 bytes: nine corners and a material id of 4 bytes each. Checking before the
    // resizes keeps a false count from claiming memory: with 80 bytes left, 2 faces pass and 3 are
    // refused.
    if (!in.Fits(faces, 40))
        return false;
    mesh.positionFaces.resize(faces);
    mesh.normalFaces.resize(faces);
    mesh.texFaces.resize(faces);
    mesh.materials.resize(faces);
    for (uint32_t f = 0; f < faces; ++f) {
        for (auto* list : {&mesh.positionFaces, &mesh.normalFaces, &mesh.texFaces})
            for (uint32_t& corner : (*list)[f].corner)
                if (!in.U32(corner))
                    return false;
        if (!in.U32(mesh.materials[f]))
            return false;
    }
    return true;
}

bool ReadMesh(Reader& in, IFXMeshData& mesh)
{
    uint32_t faces = 0, positions = 0, normals = 0, coordinates = 0;
    if (!in.U32(faces) || !in.U32(positions) || !in.U32(normals) || !in.U32(coordinates))
        return false;
    // Three floats make 12 bytes. Each list is checked just before it is sized, against what the
    // lists before it have left over.
    if (!in.Fits(positions, 12))
        return false;
    mesh.positions.resize(positions);
    for (IFXVector3& v : mesh.positions)
        if (!in.F32(v.x) || !in.F32(v.y) || !in.F32(v.z))
            return false;
    if (!in.Fits(normals, 12))
        return false;
    mesh.normals.resize(normals);
    for (IFXVector3& v : mesh.normals)
        if (!in.F32(v.x) || !in.F32(v.y) || !in.F32(v.z))
            return false;
    // A texture coordinate is two floats, hence 8 bytes.
    if (!in.Fits(coordinates, 8))
        return false;
    mesh.texCoords.resize(coordinates);
    for (IFXVector2& v : mesh.texCoords)
        if (!in.F32(v.u) || !in.F32(v.v))
            return false;
    // The faces come last in the mesh, so their count, read first, can only be checked once the
    // vertex lists are consumed.
    return ReadFaces(in, mesh, faces);
}

bool ReadTransform(Reader& in, float transform[16])
{
    for (int i = 0; i < 16; ++i)
        if (!in.F32(transform[i]))
            return false;
    return true;
}

bool ReadBlock(uint32_t type, Reader& in, Scene& scene)
{
    // Each case fills a local object and adds it to the scene only when all its fields were read.
    // A false stands for a short payload as well as an unknown type; surplus bytes are left for
    // Read to notice.
    switch (type) {
    case kPaletteBlock: {
        Palette palette;
        uint32_t count = 0;
        // A name takes at least the 4 bytes of its length, so this is the least that count names
        // can occupy.
        if (!in.U32(palette.id) || !in.U32(count) || !in.Fits(count, 4))
            return false;
        palette.names.resize(count);
        for (std::string& name : palette.names)
            if (!in.Text(name))
                return false;
        scene.palettes.push_back(std::move(palette));
        return true;
    }
    case kMaterialBlock: {
        Material material;
        uint32_t count = 0;
        // A colour is four floats, 16 bytes.
        if (!in.U32(material.index) || !in.U32(count) || !in.Fits(count, 16))
            return false;
        material.colours.resize(count);
        for (IFXVector4& c : material.colours)
            if (!in.Colour(c))
                return false;
        scene.materials.push_back(std::move(material));
        return true;
    }
    case kShaderBlock: {
        Shader s;
        if (!in.U32(s.index) || !in.U32(s.material) || !in.U32(s.texture) || !in.U32(s.layerSetting) || !in.U32(s.flags))
            return false;
        scene.shaders.push_back(s);
        return true;
    }
    case kTextureBlock: {
        Texture t;
        if (!in.U32(t.index) || !in.U32(t.width) || !in.U32(t.height) || !in.U64(t.byteSize) || !in.U32(t.imageType) ||
            !in.U32(t.quality) || !in.Bytes(t.jpeg))
            return false;
        scene.textures.push_back(std::move(t));
        return true;
    }
    case kModelResourceBlock: {
        ModelResource resource;
        uint32_t count = 0;
        // Even a mesh without vertices or faces has its four counts, so 16 bytes is the least one
        // can take.
        if (!in.U32(resource.index) || !in.U32(count) || !in.Fits(count, 16))
            return false;
        resource.meshes.resize(count);
        for (IFXMeshData& mesh : resource.meshes)
            if (!ReadMesh(in, mesh))
                return false;
        scene.resources.push_back(std::move(resource));
        return true;
    }
    case kModelBlock: {
        Model m;
        uint32_t count = 0;
        if (!in.U32(m.index) || !in.U32(m.resource) || !in.U32(m.parent) || !ReadTransform(in, m.transform) ||
            !in.U32(count) || !in.Fits(count, 4))
            return false;
        m.style.resize(count);
        for (uint32_t& entry : m.style)
            if (!in.U32(entry))
                return false;
        scene.models.push_back(std::move(m));
        return true;
    }
    case kLightResourceBlock: {
        LightResource r;
        if (!in.U32(r.index) || !in.U32(r.type) || !in.Colour(r.colour) || !in.F32(r.intensity))
            return false;
        scene.lightResources.push_back(r);
        return true;
    }
    case kLightBlock: {
        Light l;
        if (!in.U32(l.index) || !in.U32(l.resource) || !in.U32(l.parent) || !ReadTransform(in, l.transform))
            return false;
        scene.lights.push_back(l);
        return true;
    }
    case kWriteOptionsBlock:
        // Set before the values are read, which does no harm: if one is missing, Read drops the
        // whole scene. A further options block would overwrite the values of the first.
        scene.hasOptions = true;
        return in.U32(scene.options[0]) && in.U32(scene.options[1]) && in.U32(scene.mask);
    default:
        return false;
    }
}

}  // namespace

std::string Scene::Name(uint32_t palette, uint32_t index) const
{
    for (const Palette& p : palettes)
        if (p.id == palette && index < p.names.size())
            return p.names[index];
    return std::string();
}

std::vector<uint8_t> Serialize(const CIFXSceneGraph& sceneGraph, const uint32_t options[2], uint32_t mask)
{
    FileWriter file;
    // All the palettes go out before any object, with the names of entries that hold no object
    // included, so that positions in the list equal the indexes used by the other blocks.
    for (uint32_t id = 0; id < CIFXSceneGraph::kPaletteCount; ++id) {
        const CIFXPalette* palette = sceneGraph.Peek(id);
        if (!palette || palette->GetCount() == 0)
            continue;
        BlockWriter block;
        block.U32(id);
        block.U32(palette->GetCount());
        for (uint32_t i = 0; i < palette->GetCount(); ++i)
            block.Text(palette->GetName(i));
        file.Block(kPaletteBlock, block);
    }
    // Parents are looked up in the node palette, whichever palette the child is found in.
    const CIFXPalette& nodes = *sceneGraph.Peek(6);
    for (uint32_t id = 0; id < CIFXSceneGraph::kPaletteCount; ++id) {
        const CIFXPalette& palette = *sceneGraph.Peek(id);
        for (uint32_t i = 0; i < palette.GetCount(); ++i) {
            // An entry without an object fails every cast below and gets no block, only its name
            // in the palette. The same goes for the world, a plain node that is neither model nor
            // light.
            IFXUnknown* object = palette.Peek(i);
            BlockWriter block;
            // Every object block starts with its palette index, so it is written before the kind
            // is known; if no branch matches, the block is simply dropped.
            block.U32(i);
            if (const auto* material = dynamic_cast<const CIFXMaterialResource*>(object)) {
                block.U32(static_cast<uint32_t>(material->GetColours().size()));
                for (const IFXVector4& c : material->GetColours())
                    block.Colour(c);
                file.Block(kMaterialBlock, block);
            } else if (const auto* shader = dynamic_cast<const CIFXShaderLitTexture*>(object)) {
                block.U32(shader->GetMaterialID());
                block.U32(shader->GetTextureID());
                block.U32(shader->GetLayerSetting());
                block.U32(shader->GetFlags());
                file.Block(kShaderBlock, block);
            } else if (const auto* texture = dynamic_cast<const CIFXTextureObject*>(object)) {
                const IFXTextureSource& source = texture->GetSource();
                block.U32(source.width);
                block.U32(source.height);
                block.U64(source.byteSize);
                block.U32(source.imageType);
                block.U32(source.quality);
                // Empty when ForceCompress has not succeeded since the last SetRawImage; the block
                // then ends with a length of 0.
                block.Bytes(texture->GetCompressed());
                file.Block(kTextureBlock, block);
            } else if (const auto* resource = dynamic_cast<const CIFXModelResource*>(object)) {
                block.U32(static_cast<uint32_t>(resource->GetMeshes().size()));
                for (const IFXMeshData& mesh : resource->GetMeshes())
                    WriteMesh(block, mesh);
                file.Block(kModelResourceBlock, block);
            } else if (const auto* model = dynamic_cast<const CIFXModel*>(object)) {
                block.U32(model->GetResourceIndex());
                block.U32(NodeIndex(nodes, model->GetParent()));
                for (int k = 0; k < 16; ++k)
                    block.F32(model->GetTransform()[k]);
                const std::vector<uint32_t> none;
                // A model without a style is written with a count of 0, the same as one whose
                // style has no entries.
                const std::vector<uint32_t>& style = model->GetStyle() ? model->GetStyle()->GetEntries() : none;
                block.U32(static_cast<uint32_t>(style.size()));
                for (uint32_t entry : style)
                    block.U32(entry);
                file.Block(kModelBlock, block);
            } else if (const auto* lightResource = dynamic_cast<const CIFXLightResource*>(object)) {
                block.U32(lightResource->GetType());
                block.Colour(lightResource->GetColor());
                block.F32(lightResource->GetIntensity());
                file.Block(kLightResourceBlock, block);
            } else if (const auto* light = dynamic_cast<const CIFXLight*>(object)) {
                block.U32(light->GetResourceIndex());
                block.U32(NodeIndex(nodes, light->GetParent()));
                for (int k = 0; k < 16; ++k)
                    block.F32(light->GetTransform()[k]);
                file.Block(kLightBlock, block);
            }
        }
    }
    BlockWriter optionsBlock;
    optionsBlock.U32(options[0]);
    optionsBlock.U32(options[1]);
    optionsBlock.U32(mask);
    // Written even when the options are all zero, so Scene::hasOptions is true for any file made
    // here.
    file.Block(kWriteOptionsBlock, optionsBlock);
    BlockWriter end;
    // The end block is a bare head of 8 bytes and has to come last, as Read refuses anything after
    // it.
    file.Block(kEndBlock, end);
    return file.Take();
}

std::optional<Scene> Read(std::string_view bytes, std::string* error)
{
    auto fail = [error](const char* why) -> std::optional<Scene> {
        // The reason is optional: a caller that passes no string still gets the empty result.
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The version digits are part of the signature, so a file of another version is refused here
    // too. The length is given explicitly because kSignature has no terminating zero.
    if (bytes.size() < sizeof kSignature || bytes.substr(0, sizeof kSignature) != std::string_view(kSignature, sizeof kSignature))
        return fail("not a scene file of this kit");
    Reader in(bytes.substr(sizeof kSignature));
    Scene scene;
    while (in.Left() > 0) {
        uint32_t type = 0, length = 0;
        std::string_view payload;
        // Fails for a head of fewer than 8 bytes as well as for a length beyond the end of the
        // file.
        if (!in.U32(type) || !in.U32(length) || !in.Take(length, payload))
            return fail("a block runs past the end of the file");
        // Handled before ReadBlock, which does not know this type. This is the only way to a
        // successful return.
        if (type == kEndBlock) {
            if (length != 0)
                return fail("the end block holds data");
            if (in.Left() != 0)
                return fail("bytes follow the end block");
            return scene;
        }
        // A reader limited to the payload keeps a wrong count or text length from running on into
        // the next block.
        Reader block(payload);
        if (!ReadBlock(type, block, scene))
            return fail("a block is of an unknown type or runs past its own length");
        // Catches a payload longer than its fields, which would otherwise go unnoticed because the
        // next block starts by the stated length.
        if (block.Left() != 0)
            return fail("a block holds more than its fields");
    }
    // Reached when the data runs out exactly between two blocks, or right after the signature.
    return fail("the file is cut short: it has no end block");
}

}  // namespace ifx_container

IFXRESULT CIFXWriteManager::Write(CIFXStdioWriteBuffer* buffer, uint32_t mask)
{
    if (!buffer)
        return IFX_E_INVALID_POINTER;
    if (!m_services)
        return IFX_E_NOT_INITIALIZED;
    CIFXSceneGraph* sceneGraph = nullptr;
    // Hands out a reference, so every path below has to release the graph once.
    IFXRESULT result = m_services->GetSceneGraph(&sceneGraph);
    if (IFXFAILURE(result))
        return result;
    // The caller must have run Prepare successfully, since that is what establishes that each
    // parent can be found by index.
    if (!sceneGraph->IsPrepared()) {
        sceneGraph->Release();
        return IFX_E_NOT_INITIALIZED;
    }
    std::vector<uint8_t> bytes;
    try {
        // The whole file is built in memory first, so running out of memory here leaves the buffer
        // without a single byte of it.
        bytes = ifx_container::Serialize(*sceneGraph, m_options, mask);
    } catch (const std::bad_alloc&) {
        sceneGraph->Release();
        return IFX_E_OUT_OF_MEMORY;
    }
    // The bytes are complete and independent of the graph, so it can be released before they are
    // written.
    sceneGraph->Release();
    // Success means the bytes were accepted; the buffer stays open, and its Close tells whether
    // they were flushed.
    return buffer->Write(bytes.data(), bytes.size());
}
