// The scene file the kit writes: our own block container, not the format the kit's player reads.
//
// Little-endian throughout. An 8-byte signature: "IFXB" then the version as four ASCII digits
// ("0002"). Then blocks, each a 32-bit type, a 32-bit payload length and the payload, closed by
// an end block with nothing after it: a file cut short anywhere, even between two blocks, lacks
// its end block and is refused. Texts are a 32-bit length and that many bytes. Floats are IEEE single.
//
//   1 palette          id, count, then count names
//   2 material         index, colour count, colours (r, g, b, a)
//   3 shader           index, material id, texture id, layer setting, flags
//   4 texture          index, width, height, byte size (64-bit), image type, quality, JPEG length
//                      and JPEG bytes (rows from the top)
//   5 model resource   index, mesh count; per mesh: face, position, normal and texture-coordinate
//                      counts, positions (x, y, z), normals, coordinates (u, v), then per face
//                      its position, normal and texture corners (3 each) and its material id
//   6 model            index, resource index, parent node index, transform (16), style entries
//                      (count, then the entries)
//   7 light resource   index, type, colour (r, g, b, a), intensity
//   8 light            index, resource index, parent node index, transform (16)
//   9 write options    the two options and the mask
//  10 end              empty; the last block of every file
//
// Indexes are entries of the block's palette; a parent index of 0xFFFFFFFF means none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ifx/IFXComponents.h"

namespace ifx_container {

inline constexpr char kSignature[8] = {'I', 'F', 'X', 'B', '0', '0', '0', '2'};
inline constexpr uint32_t kNoParent = 0xFFFFFFFF;

enum BlockType : uint32_t {
    kPaletteBlock = 1,
    kMaterialBlock = 2,
    kShaderBlock = 3,
    kTextureBlock = 4,
    kModelResourceBlock = 5,
    kModelBlock = 6,
    kLightResourceBlock = 7,
    kLightBlock = 8,
    kWriteOptionsBlock = 9,
    kEndBlock = 10,
};

struct Palette {
    uint32_t id = 0;
    std::vector<std::string> names;
};
struct Material {
    uint32_t index = 0;
    std::vector<IFXVector4> colours;
};
struct Shader {
    uint32_t index = 0, material = 0, texture = 0, layerSetting = 0, flags = 0;
};
struct Texture {
    uint32_t index = 0, width = 0, height = 0;
    uint64_t byteSize = 0;
    uint32_t imageType = 0, quality = 0;
    std::vector<uint8_t> jpeg;
};
struct ModelResource {
    uint32_t index = 0;
    std::vector<IFXMeshData> meshes;
};
struct Model {
    uint32_t index = 0, resource = 0, parent = kNoParent;
    float transform[16] = {};
    std::vector<uint32_t> style;
};
struct LightResource {
    uint32_t index = 0, type = 0;
    IFXVector4 colour;
    float intensity = 0;
};
struct Light {
    uint32_t index = 0, resource = 0, parent = kNoParent;
    float transform[16] = {};
};

struct Scene {
    std::vector<Palette> palettes;
    std::vector<Material> materials;
    std::vector<Shader> shaders;
    std::vector<Texture> textures;
    std::vector<ModelResource> resources;
    std::vector<Model> models;
    std::vector<LightResource> lightResources;
    std::vector<Light> lights;
    uint32_t options[2] = {0, 0};
    uint32_t mask = 0;
    bool hasOptions = false;

    // The name of a palette's entry, or empty.
    std::string Name(uint32_t palette, uint32_t index) const;
};

// The file's bytes for the prepared scene graph and the write options.
std::vector<uint8_t> Serialize(const CIFXSceneGraph& sceneGraph, const uint32_t options[2], uint32_t mask);

// Reads a whole file. Nullopt, with the reason in *error, for a wrong signature, a block that
// overruns the file or its own length, a count larger than the bytes that could hold it, a
// block of an unknown type, a missing end block or bytes after it.
std::optional<Scene> Read(std::string_view bytes, std::string* error = nullptr);

}  // namespace ifx_container
