// The 3D kit's scene files, read back: every block, count and text checked against the bytes.
#include <cstdlib>
#include <string_view>

#include "FuzzInput.h"
#include "ifx/IFXContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto scene = ifx_container::Read(bytes);
    if (!scene)
        return 0;
    // What was read came out of the input: no list can hold more entries than bytes were there.
    size_t entries = scene->palettes.size() + scene->materials.size() + scene->shaders.size() +
        scene->textures.size() + scene->resources.size() + scene->models.size() + scene->lights.size();
    for (const auto& resource : scene->resources)
        for (const auto& mesh : resource.meshes)
            entries += mesh.positions.size() + mesh.positionFaces.size();
    for (const auto& texture : scene->textures)
        entries += texture.jpeg.size() / 8;
    if (entries > size)
        std::abort();
    return 0;
}
