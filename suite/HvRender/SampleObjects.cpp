#include "HvRender/SampleObjects.h"

#include <algorithm>
#include <vector>

#include "MeshObject.h"
#include "TextureStore.h"

namespace hvrender {

ObjectFileContent SampleBox(float x, float y, float z)
{
    ObjectFileContent box;
    box.extents[0] = x;
    box.extents[1] = y;
    box.extents[2] = z;
    box.centreHeight = z / 2;
    for (int i = 0; i < 8; ++i)
        box.vertices.push_back(lmvertextyp{(i & 1) ? x : 0, (i & 2) ? y : 0, (i & 4) ? z : 0, 0, 0});
    // Corners counter-clockwise seen from outside.
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads)
        box.faces.push_back(lmfacetyp{{q[0], q[1], q[2], q[3]}, 1, 0, 0});
    box.materials.push_back(DefaultMaterial());
    return box;
}

ObjectFileContent SampleTexturedQuad(const std::string& texture)
{
    ObjectFileContent quad;
    quad.extents[0] = 1;
    quad.extents[2] = 1;
    quad.centreHeight = 0.5f;
    quad.vertices = {{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {1, 0, 1, 1, 0}, {0, 0, 1, 0, 0}};
    quad.faces = {lmfacetyp{{0, 3, 2, 1}, 1, 0, 0}, lmfacetyp{{0, 1, 2, 3}, 1, 0, 0}};
    lmmaterialtyp material = DefaultMaterial();
    std::fill(std::begin(material.diffuse), std::end(material.diffuse), 1.0f);
    material.flags = kLmMaterialTextured;
    material.textureIndex = 1;
    quad.materials.push_back(material);
    quad.textures.push_back(texture);
    return quad;
}

std::string SampleThumbnail(uint32_t rgb)
{
    constexpr int kSide = 32;
    std::vector<uint32_t> texels(kSide * kSide, 0xFFFFFF);
    for (int y = 6; y < 26; ++y)
        for (int x = 6; x < 26; ++x)
            texels[y * kSide + x] = rgb & 0xFFFFFF;
    return BmpFileImage(kSide, kSide, texels.data(), 24, 0, 0);
}

void SetArticleTexts(ObjectFileContent& content, const std::vector<std::string>& texts)
{
    std::erase_if(content.chunks, [](const ObjectChunkData& c) { return c.id == kLmChunkArticleTexts; });
    content.chunks.push_back(ObjectChunkData{kLmChunkArticleTexts, ArticleTextsChunk(texts)});
}

}  // namespace hvrender
