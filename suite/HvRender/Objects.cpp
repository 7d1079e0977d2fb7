// Objects: read from object files or made from meshes and areas, and the chunk functions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <new>

#include "HvRender/HvRender.h"
#include "HvRender/ObjectFile.h"
#include "MeshObject.h"
#include "win/AtomicFile.h"
#include "win/WinPath.h"

namespace hvrender {

namespace {

// 1 GiB, which also keeps offsets within a file well inside 32 bits.
constexpr std::streamoff kLargestObjectFile = std::streamoff{1} << 30;

// Also hands back the converted path, which LMOWriteChunk needs to write to the same file.
bool ReadFile(const char* path, std::string& posix, std::string& bytes)
{
    if (!path || !*path || !win::ToPosixPath(path, posix))
        return false;
    // Opened at the end so that tellg gives the size; seekg then goes back to the start for the
    // read.
    std::ifstream in(posix, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must not reach the resize.
    if (size < 0 || size > kLargestObjectFile)
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), size));
}

void CopyText(char* out, size_t capacity, const std::string& text)
{
    if (!out || capacity == 0)
        return;
    // One byte is kept for the final zero, so "lamp" with a capacity of 4 becomes "lam".
    const size_t n = std::min(capacity - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

lmmaterialtyp DefaultMaterial()
{
    // Zeroed first, which leaves the flags at 0 and so the material untextured.
    lmmaterialtyp m{};
    for (int i = 0; i < 3; ++i) {
        m.diffuse[i] = 0.8f;
        m.specular[i] = 1.0f;
    }
    m.ambientFactor = 0.4f;
    m.diffuseFactor = 0.6f;
    return m;
}

void ComputeExtent(lmobjtyp& object)
{
    lmobjextenttyp& e = object.extent;
    // Cleared first, so an object without vertices has a box and radius of zero.
    e = lmobjextenttyp{};
    if (object.vertices.empty())
        return;
    for (int k = 0; k < 3; ++k) {
        // The box starts inside out, so the first vertex sets both ends.
        e.minimum[k] = std::numeric_limits<float>::max();
        e.maximum[k] = -std::numeric_limits<float>::max();
    }
    // Takes in all vertices, including those that no triangle uses.
    for (const lmvertextyp& v : object.vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
            e.minimum[k] = std::min(e.minimum[k], p[k]);
            e.maximum[k] = std::max(e.maximum[k], p[k]);
        }
    }
    // The radius is half the box's diagonal, so the sphere around the centre holds the whole box.
    // For a box of 2 by 4 by 4 the halves are 1, 2 and 2, their squares add up to 9, and the
    // radius is 3.
    double r2 = 0;
    for (int k = 0; k < 3; ++k) {
        e.centre[k] = (e.minimum[k] + e.maximum[k]) / 2;
        const double half = (static_cast<double>(e.maximum[k]) - e.minimum[k]) / 2;
        r2 += half * half;
    }
    e.radius = static_cast<float>(std::sqrt(r2));
}

bool FillObject(lmobjtyp& object, const std::vector<lmfacetyp>& faces)
{
    // Has to come before the faces: material 0 stands for the first entry, so there must be one.
    if (object.materials.empty())
        object.materials.push_back(DefaultMaterial());
    const size_t n = object.vertices.size();
    for (const lmfacetyp& face : faces) {
        // Numbers from 1 become indices from 0. Faces with 0 and 1 both use the first material,
        // and 2 uses the second.
        const uint32_t material = face.material == 0 ? 0 : face.material - 1u;
        if (material >= object.materials.size())
            continue;
        const uint32_t* i = face.index;
        if (i[0] >= n || i[1] >= n || i[2] >= n)
            continue;
        object.triangles.push_back(lmtriangle{{i[0], i[1], i[2]}, material});
        // A quad is split along the line from its first to its third corner: 4, 5, 6, 7 gives 4,
        // 5, 6 and 4, 6, 7. A fourth corner equal to the third would give a triangle without area,
        // so it is skipped.
        if (i[3] != kLmNoIndex && i[3] != i[2] && i[3] < n)
            object.triangles.push_back(lmtriangle{{i[0], i[2], i[3]}, material});
    }
    ComputeExtent(object);
    return !object.triangles.empty();
}

}  // namespace hvrender

using namespace hvrender;

// Writes to the caller's outputs only after the object is complete, so a failed load leaves them
// as they were. The caller frees the object with lmDelObj.
int lmLoadObj(const char* path, char* text, int32_t, lmobjinfotyp* info, lmobjtyp** object, int32_t* textures)
{
    std::string posix, bytes;
    ObjectFileContent content;
    if (!object || !ReadFile(path, posix, bytes) || !ReadObjectContent(bytes, content))
        return 0;
    auto* made = new (std::nothrow) lmobjtyp;
    if (!made)
        return 0;
    made->vertices = content.vertices;
    made->materials = content.materials;
    made->textures = content.textures;
    if (!FillObject(*made, content.faces)) {
        delete made;
        return 0;
    }
    // The caller's text buffer must have room for 512 bytes.
    CopyText(text, 512, content.name);
    if (info) {
        *info = lmobjinfotyp{};
        // The counts are those of the file: surfaces counts faces, not the triangles made from
        // them, and a default material is not included.
        info->points = static_cast<int32_t>(content.vertices.size());
        info->surfaces = static_cast<int32_t>(content.faces.size());
        info->materials = static_cast<int32_t>(content.materials.size());
        info->textures = static_cast<int32_t>(content.textures.size());
        info->lamps = content.lamps;
        info->subObjects = content.subObjects;
        std::copy(std::begin(content.extents), std::end(content.extents), info->extents);
        info->centreHeight = content.centreHeight;
        // Needs both a texture name and a material with the textured flag; either alone does not
        // count.
        const bool textured = !content.textures.empty() &&
                              std::any_of(content.materials.begin(), content.materials.end(),
                                          [](const lmmaterialtyp& m) { return (m.flags & kLmMaterialTextured) != 0; });
        info->flags = textured ? kLmObjTextured : 0;
    }
    if (textures)
        *textures = static_cast<int32_t>(content.textures.size());
    *object = made;
    return 1;
}

int lmGetObjTexNames(const lmobjtyp* object, int32_t* count, char* names)
{
    // The caller's buffer must have this size. Names are packed one after another, each with its
    // final zero.
    constexpr size_t kCapacity = 1024;
    if (!object || !count || !names)
        return 0;
    size_t used = 0;
    int32_t fitted = 0;
    for (const std::string& name : object->textures) {
        // Stops at the first name that does not fit, even if a later one would, so the names given
        // are the object's first ones. The call still succeeds, and count tells how many there
        // are.
        if (used + name.size() + 1 > kCapacity)
            break;
        std::memcpy(names + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
        ++fitted;
    }
    *count = fitted;
    return 1;
}

int LMOGetChunksInfo(const char* path, char* name, void* information, int32_t* count, lmchunkentry** list)
{
    std::string posix, bytes;
    ObjectFileLayout layout;
    if (!count || !list || !ReadFile(path, posix, bytes) || !ReadObjectLayout(bytes, layout))
        return 0;
    // At least one element, so the list is not null even when the file has no chunks. It is an
    // array and must go back through LMOFreeGotChunkList.
    auto* entries = new (std::nothrow) lmchunkentry[layout.chunks.empty() ? 1 : layout.chunks.size()]();
    if (!entries)
        return 0;
    std::copy(layout.chunks.begin(), layout.chunks.end(), entries);
    CopyText(name, 256, layout.name);
    if (information) {
        // The caller's buffer must hold kObjectInfoSize bytes. It receives the header from offset
        // 220 on, not the block that the header points at.
        std::memset(information, 0, kObjectInfoSize);
        std::memcpy(information, layout.header + 220, kObjectHeaderSize - 220);
    }
    *count = static_cast<int32_t>(layout.chunks.size());
    *list = entries;
    return 1;
}

// Clears the caller's pointer, so a second call does nothing.
void LMOFreeGotChunkList(lmchunkentry** list)
{
    if (!list)
        return;
    delete[] *list;
    *list = nullptr;
}

int LMOReadChunk(const char* path, uint32_t id, void* buffer, uint32_t capacity, uint32_t* length)
{
    std::string posix, bytes;
    ObjectFileLayout layout;
    if (!ReadFile(path, posix, bytes) || !ReadObjectLayout(bytes, layout))
        return 0;
    for (const lmchunkentry& entry : layout.chunks) {
        if (entry.id != id)
            continue;
        // Set before the size test, so a caller can pass no buffer, learn the length despite the
        // result 0, and call again. If no chunk has the id, length is not touched.
        if (length)
            *length = entry.length;
        if (!buffer || entry.length > capacity)
            return 0;
        std::memcpy(buffer, bytes.data() + entry.offset, entry.length);
        // Only the first chunk with the id is looked at.
        return 1;
    }
    return 0;
}

int LMOWriteChunk(const char* path, uint32_t id, const void* data, uint32_t length)
{
    std::string posix, bytes;
    ObjectFileLayout layout;
    if ((!data && length) || !ReadFile(path, posix, bytes) || !ReadObjectLayout(bytes, layout))
        return 0;
    // No data with length 0 is allowed and stores an empty chunk; the chunk is not removed.
    const std::string_view chunk(static_cast<const char*>(data), data ? length : 0);
    // The whole file is rebuilt and written again, even for a small chunk.
    return win::WriteFileAtomically(posix, ReplaceObjectChunk(bytes, layout, id, chunk)) ? 1 : 0;
}

void lmDelObj(lmobjtyp** object)
{
    if (!object)
        return;
    delete *object;
    *object = nullptr;
}
