// Stored textures through lmUncompressTex's reader: the first byte chooses how the rest arrives,
// as encoded bytes the engine's codec decodes (0) or as the decoded block itself (1). A texture
// that is made must have sides the catalogue allows and as many texels as its sides say.
#include <cstring>
#include <string>

#include "FuzzInput.h"
#include "com/ComObject.h"
#include "dao/CatEngine.h"
#include "dao/ICatTexCodec.h"
#include "dao/TextureCodec.h"
#include "hvexpldb/TextureCompression.h"

namespace {

// The engine's codec, or one that hands out the input as the decoded block.
class FuzzCodec final : public com::ComObject<ICatTexCodec> {
public:
    bool passThrough = false;

    HRESULT EncodedSize(LONG, LONG size, LONG* encodedSize) override
    {
        *encodedSize = static_cast<LONG>(dao::EncodedTextureBound(static_cast<size_t>(size)));
        return S_OK;
    }
    HRESULT Encode(LONG, const void*, LONG, void*, LONG*) override { return E_NOTIMPL; }
    HRESULT DecodedSize(const void* encoded, LONG length, LONG* size) override
    {
        if (passThrough) {
            *size = length;
            return S_OK;
        }
        size_t decoded = 0;
        if (!dao::DecodedTextureSize(View(encoded, length), decoded))
            return dao::kCatCorrupt;
        *size = static_cast<LONG>(decoded);
        return S_OK;
    }
    HRESULT Decode(const void* encoded, LONG length, void* block, LONG capacity, LONG* size) override
    {
        std::string decoded;
        if (passThrough)
            decoded.assign(static_cast<const char*>(encoded), static_cast<size_t>(length));
        else if (!dao::DecodeTexture(View(encoded, length), decoded))
            return dao::kCatCorrupt;
        if (decoded.size() > static_cast<size_t>(capacity))
            return dao::kCatBufferTooSmall;
        std::memcpy(block, decoded.data(), decoded.size());
        // A texture without pixels decodes to its information with a decoded size of 0.
        *size = passThrough || decoded.size() != dao::kTextureInfoSize ? static_cast<LONG>(decoded.size()) : 0;
        return S_OK;
    }
    HRESULT IsEncoded(const void* data, LONG length) override
    {
        return dao::IsEncodedTexture(View(data, length)) ? S_OK : S_FALSE;
    }

private:
    static std::string_view View(const void* data, LONG length)
    {
        return {static_cast<const char*>(data), static_cast<size_t>(length)};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzCodec* codec = com::NewObject<FuzzCodec>();
    codec->passThrough = data[0] & 1;
    SetTexCodec(codec);
    codec->Release();
    lmtextyp* texture = nullptr;
    const int32_t read = UncompressTexture(data + 1, static_cast<int32_t>(size - 1), 0, &texture);
    fuzz::Require((read == 1) == (texture != nullptr), "the result and the texture disagree");
    if (texture) {
        const lmtexinfotyp& info = texture->info;
        if (texture->pixelBlock) {
            fuzz::Require(info.width >= 1 && info.height >= 1 && info.width <= kLargestTextureSide &&
                              info.height <= kLargestTextureSide,
                          "a texture with pixels has sides from 1 to 2048");
            uint32_t blockSize = 0, texels = 0;
            fuzz::Require(GetTexInfo(texture, nullptr, &blockSize, &texels) &&
                              texels == static_cast<uint32_t>(info.width) * static_cast<uint32_t>(info.height),
                          "the texels differ from the sides");
        }
        lmDelTex(&texture);
    }
    SetTexCodec(nullptr);
    return 0;
}
