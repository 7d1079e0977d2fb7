// Texture information: the first byte chooses a "tex.ini" beside a texture, read for its four
// article texts, or a texture picture whose resolution the size page reads and rewrites.
#include <string>

#include "FuzzInput.h"
#include "hvexpldb/CDIB.h"
#include "hvexpldb/TextureInfo.h"
#include "mfc/AfxModuleState.h"

// Splits on the low bit of the first byte: odd runs the bitmap path, even the ini path, and the
// remaining bytes become the file in question. The bitmap path loads a picture, rewrites its
// resolution in place and loads it again to compare; the ini path checks the count and the texts
// that TextureInfo collected.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    AFX_MAINTAIN_STATE2 state(AfxGetStaticModuleState());
    if (data[0] & 1) {
        const fuzz::InputFile picture = fuzz::WriteInput(data + 1, size - 1, "texture.bmp");
        CDIB bitmap;
        BOOL asBitmap = FALSE;
        if (!bitmap.Load(picture.windows.c_str(), 0, &asBitmap) || !asBitmap)
            return 0;
        const int width = bitmap.Width(), height = bitmap.Height();
        if (bitmap.SetResolution(picture.windows.c_str(), 256, 512)) {
            CDIB again;
            fuzz::Require(again.Load(picture.windows.c_str(), 0, &asBitmap) && asBitmap, "a rewritten bitmap is lost");
            fuzz::Require(again.Width() == width && again.Height() == height, "the rewrite changed the picture");
            fuzz::Require(again.Header().biXPelsPerMeter == 256 && again.Header().biYPelsPerMeter == 512,
                          "the resolution was not stored");
        }
        return 0;
    }
    const fuzz::InputFile ini = fuzz::WriteInput(data + 1, size - 1, "tex.ini");
    TextureInfo info;
    // Cutting the seven characters of "tex.ini" leaves the folder part, so the texture path names
    // a neighbour of the ini file. No bois.bmp is written here.
    info.ReadTextureIni(ini.windows.substr(0, ini.windows.size() - 7) + "bois.bmp");
    fuzz::Require(info.count >= 0 && info.count <= TextureInfo::kTexts, "more texts than keys");
    for (const std::string& text : info.texts)
        fuzz::Require(!text.empty() && text.size() < 1024, "a text empty or beyond its value size");
    return 0;
}
