// Texture files through HvRender: a bitmap as lmLoadTex reads it (and the texture's bitmap images
// made again), a JPEG or PNG as lmLoadDIB reads it.
#include <vector>

#include "FuzzInput.h"
#include "HvRender/HvRender.h"
#include "win/WinMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::InputFile file = fuzz::WriteInput(data, size, "input.bmp");
    lmtextyp* texture = nullptr;
    int32_t width = 0, height = 0, bits = 0;
    if (lmLoadTex(file.windows.c_str(), 1, &texture, &width, &height, &bits)) {
        fuzz::Require(texture && texture->info.width == width && texture->info.height == height,
                      "the texture and the size reported differ");
        std::vector<char> mini(kLmMiniDibSize);
        lmTexToMiniDib(texture, mini.data());
        lmDelTex(&texture);
    }
    HGLOBAL dib = nullptr;
    if (lmLoadDIB(file.windows.c_str(), &dib))
        GlobalFree(dib);
    return 0;
}
