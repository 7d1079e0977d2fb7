// Objects made from meshes and from areas of triangles and quads.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "MeshObject.h"

// An area under construction. The object part collects vertices, materials and textures, while the
// faces wait here; its triangles are made only when lmEndAreaObj passes the faces to FillObject.
struct lmareaobjtyp {
    lmobjtyp object;
    std::vector<lmfacetyp> faces;
    int32_t smoothingAngle = 0;
};

namespace {

// Compares bytes, not values, so 0.0f and -0.0f count as different. That costs a second entry in
// the list and nothing else.
bool SameMaterial(const lmmaterialtyp& a, const lmmaterialtyp& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The material's number (from 1) in the object, added when new; its texture becomes the object's
// texture of that path.
uint16_t MaterialNumber(lmobjtyp& object, const lmmaterialtyp& material, const char* texturePath)
{
    // The index is cleared on a copy before the comparison, so two materials that differ only in
    // the textureIndex the caller left in them share one entry.
    lmmaterialtyp m = material;
    m.textureIndex = 0;
    if ((m.flags & kLmMaterialTextured) && texturePath && *texturePath) {
        size_t t = 0;
        while (t < object.textures.size() && object.textures[t] != texturePath)
            ++t;
        if (t == object.textures.size())
            object.textures.emplace_back(texturePath);
        // Texture numbers start at 1, and 0 means no texture. The first path an object meets gets
        // 1.
        m.textureIndex = static_cast<int32_t>(t + 1);
    }
    for (size_t i = 0; i < object.materials.size(); ++i)
        if (SameMaterial(object.materials[i], m))
            return static_cast<uint16_t>(i + 1);
    object.materials.push_back(m);
    // The size after the push is the new entry's number. The cast loses nothing because AddFace
    // stops at 0xFFFF materials.
    return static_cast<uint16_t>(object.materials.size());
}

// Checks the arguments and the material limit before it changes the area, so a refused face leaves
// no stray vertices behind.
bool AddFace(lmareaobjtyp* area, std::initializer_list<const lmvertextyp*> corners, const lmmaterialtyp* material,
             const char* texturePath)
{
    if (!area || !material)
        return false;
    for (const lmvertextyp* v : corners)
        if (!v)
            return false;
    // Material numbers have 16 bits. With 65534 materials a new one still gets 65535; from then on
    // the area takes no more faces, even with a known material.
    if (area->object.materials.size() >= 0xFFFF)
        return false;
    // A triangle leaves the fourth index at kLmNoIndex, from which FillObject knows there is no
    // second triangle to make.
    lmfacetyp face{{kLmNoIndex, kLmNoIndex, kLmNoIndex, kLmNoIndex}, 0, 0, 0};
    int k = 0;
    for (const lmvertextyp* v : corners) {
        // The index is taken before the push. Corners are not shared between faces: after one
        // triangle, the next one gets 3, 4 and 5.
        face.index[k++] = static_cast<uint32_t>(area->object.vertices.size());
        area->object.vertices.push_back(*v);
    }
    face.material = MaterialNumber(area->object, *material, texturePath);
    area->faces.push_back(face);
    return true;
}

}  // namespace

int lmGenMeshObj(int32_t vertexCount, int32_t faceCount, const lmvertextyp* vertices, const lmfacetyp* faces,
                 int32_t materialCount, const lmmaterialtyp* materials, const char* texturePath, lmobjtyp** object,
                 lmobjextenttyp* extent)
{
    // No materials at all is allowed, since FillObject then supplies the default one.
    if (vertexCount < 3 || faceCount < 1 || !vertices || !faces || materialCount < 0 ||
        (materialCount > 0 && !materials) || materialCount > 0xFFFF || !object)
        return 0;
    auto* made = new (std::nothrow) lmobjtyp;
    if (!made)
        return 0;
    made->vertices.assign(vertices, vertices + vertexCount);
    const bool textured = texturePath && *texturePath;
    if (textured)
        made->textures.emplace_back(texturePath);
    for (int32_t i = 0; i < materialCount; ++i) {
        lmmaterialtyp m = materials[i];
        // The caller's textureIndex is replaced: the object has at most one texture here, so the
        // number is 1 or 0.
        m.textureIndex = textured && (m.flags & kLmMaterialTextured) ? 1 : 0;
        made->materials.push_back(m);
    }
    // Faces with missing vertices or materials are dropped silently. The call fails only when no
    // triangle remains, so success does not mean that all faces were kept.
    if (!hvrender::FillObject(*made, std::vector<lmfacetyp>(faces, faces + faceCount))) {
        delete made;
        return 0;
    }
    *object = made;
    if (extent)
        *extent = made->extent;
    return 1;
}

int lmBeginAreaObj(int32_t, int32_t smoothingAngle, lmareaobjtyp** area)
{
    if (!area)
        return 0;
    *area = new (std::nothrow) lmareaobjtyp;
    if (!*area)
        return 0;
    (*area)->smoothingAngle = smoothingAngle;
    return 1;
}

int lmAreaObjAddTri(lmareaobjtyp* area, int32_t, const lmvertextyp* v1, const lmvertextyp* v2, const lmvertextyp* v3,
                    int32_t, const lmmaterialtyp* material, const char* texturePath)
{
    return AddFace(area, {v1, v2, v3}, material, texturePath) ? 1 : 0;
}

int lmAreaObjAddQuad(lmareaobjtyp* area, int32_t, const lmvertextyp* v1, const lmvertextyp* v2, const lmvertextyp* v3,
                     const lmvertextyp* v4, int32_t, const lmmaterialtyp* material, const char* texturePath)
{
    return AddFace(area, {v1, v2, v3, v4}, material, texturePath) ? 1 : 0;
}

// Frees the area whether or not an object comes out of it, so the caller must not use the pointer
// again. A null object simply discards the area.
int lmEndAreaObj(lmareaobjtyp* area, lmobjtyp** object, lmobjextenttyp* extent)
{
    if (!area)
        return 0;
    int result = 0;
    if (object) {
        auto* made = new (std::nothrow) lmobjtyp;
        if (made) {
            // Moving is fine because the area is deleted below, and the face indices still fit
            // since the vertices keep their order.
            made->vertices = std::move(area->object.vertices);
            made->materials = std::move(area->object.materials);
            made->textures = std::move(area->object.textures);
            if (hvrender::FillObject(*made, area->faces)) {
                *object = made;
                if (extent)
                    *extent = made->extent;
                result = 1;
            } else {
                delete made;
            }
        }
    }
    delete area;
    return result;
}

int lmDefineAnalyticRaytraceFunction(lmobjtyp* object, lmRayBoundsFunction bounds, lmRayIntersectFunction intersect,
                                     float* shape)
{
    // Both functions or neither: two nulls take earlier ones away again. The shape is kept as a
    // pointer, not copied.
    if (!object || (!bounds) != (!intersect))
        return 0;
    object->bounds = bounds;
    object->intersect = intersect;
    object->shape = shape;
    return 1;
}
