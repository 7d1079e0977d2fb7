/*
 * Converts textures between the rendering library's form and stored bytes through one codec shared
 * by the process. CompressTexture and UncompressTexture are the two directions; a texture without
 * pixels goes past the codec as a short tagged record. Decoded bytes are checked against their own
 * size fields before pointers into them reach the rendering library. BuildTexture stops earlier
 * and hands out the decoded block as it is. With pixels involved, the codec has to be set or
 * created first.
 */
#include "hvexpldb/TextureCompression.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "com/CComPtr.h"
#include "dao/ICatTexCodec.h"
#include "hvexpldb/DBEngine.h"
#include "win/ByteOrder.h"
#include "win/WinMemory.h"

namespace {

// A codec's Decode may write up to this many bytes beyond the size it announces.
constexpr uint32_t kDecodeSlack = 4096;
// Words of a decoded block (32-bit, little-endian).
constexpr uint32_t kWordN = 1, kWordA = 2, kWordB = 3, kWordM = 11;
// Word 11 is the highest one read, so a block needs 12 words, 48 bytes, before BlockWord may be
// used on it.
constexpr uint32_t kBlockHeaderWords = 12;

// The slot owns one reference to the codec it holds. SetTexCodec and CreateTexCodec are the
// functions here that change it.
ICatTexCodec*& CodecSlot()
{
    static ICatTexCodec* codec = nullptr;
    return codec;
}

uint32_t BlockWord(const uint8_t* block, uint32_t index) { return win::ReadLittleEndian32(block + 4 * index); }

// The decoded bytes of `data` in `block` (at least kDecodeSlack more than the decoded size);
// false when the codec refuses them.
bool DecodeInto(ICatTexCodec* codec, const void* data, uint32_t length, std::vector<uint8_t>& block, LONG& decodedSize)
{
    // A size of 0 is accepted here, unlike in BuildTexture: UncompressTexture takes it as a
    // texture without pixels.
    LONG size = 0;
    if (FAILED(codec->DecodedSize(data, static_cast<LONG>(length), &size)) || size < 0)
        return false;
    // Zero-filled and never shorter than the slack, so even an announced size of 0 leaves readable
    // bytes. The codec is told the whole length, slack included.
    block.assign(static_cast<size_t>(size) + kDecodeSlack, 0);
    decodedSize = 0;
    return SUCCEEDED(codec->Decode(data, static_cast<LONG>(length), block.data(), static_cast<LONG>(block.size()),
                                   &decodedSize)) &&
           decodedSize >= 0 && static_cast<size_t>(decodedSize) <= block.size();
}

// `information` must point to at least as many bytes as the texture's info field has. The caller
// owns the texture returned.
lmtextyp* EmptyTextureWith(const uint8_t* information)
{
    lmtextyp* texture = nullptr;
    if (!lmMakeEmptyTex(&texture) || !texture)
        return nullptr;
    std::memcpy(&texture->info, information, sizeof texture->info);
    return texture;
}

}  // namespace

ICatTexCodec* TexCodec() { return CodecSlot(); }

void SetTexCodec(ICatTexCodec* codec)
{
    // The new reference is taken before the old one is released, so setting the codec that is
    // already held cannot destroy it in between.
    if (codec)
        codec->AddRef();
    if (ICatTexCodec* old = CodecSlot())
        old->Release();
    CodecSlot() = codec;
}

bool CreateTexCodec()
{
    if (CodecSlot())
        return true;
    ICatTexCodec* codec = nullptr;
    if (FAILED(CreateDBEngineObject(1, ICatTexCodec::kIid, reinterpret_cast<void**>(&codec))) || !codec)
        return false;
    // The reference that came with the creation passes to the slot, so there is no AddRef here.
    CodecSlot() = codec;
    return true;
}

bool CheckDecodedTextureBlock(const uint8_t* block, uint32_t size, uint64_t* texelCount)
{
    if (!block || size < 4 * kBlockHeaderWords)
        return false;
    const uint64_t n = BlockWord(block, kWordN), a = BlockWord(block, kWordA), b = BlockWord(block, kWordB),
                   m = BlockWord(block, kWordM);
    // The bounds are powers of two of the picture's sides, which the rendering library keeps
    // below 2^15 texels.
    if (a > 15 || b > 15)
        return false;
    // The table starts n + 3 units of 16 bytes into the block, and the pixels follow its m words.
    // With n = 1 and m = 2 the table is at 64 and the pixels at 72; with n = 0 the table is at 48,
    // right behind the header words.
    const uint64_t tableAt = (n + 3) * 16;
    const uint64_t pixelsAt = tableAt + 4 * m;
    if (n > size || m > size || pixelsAt > size)
        return false;
    uint64_t width = uint64_t{1} << b, height = uint64_t{1} << a;
    // Two words or more mean that both reads below end before pixelsAt, which was just found to
    // lie within the block. With fewer, the bounds themselves serve as the sides.
    if (m >= 2) {
        // The table's first two words are the picture's own sides within the bounds.
        const uint64_t ownWidth = win::ReadLittleEndian32(block + tableAt);
        const uint64_t ownHeight = win::ReadLittleEndian32(block + tableAt + 4);
        if (ownWidth < 1 || ownHeight < 1 || ownWidth > width || ownHeight > height)
            return false;
        width = ownWidth;
        height = ownHeight;
    }
    // Four bytes per texel. Pixels at 72 and a picture of 3 by 2 need 72 + 24 = 96 bytes. Two
    // sides of 2^15 make 2^32 bytes, which only the 64-bit arithmetic can hold.
    if (pixelsAt + 4 * width * height > size)
        return false;
    if (texelCount)
        *texelCount = width * height;
    return true;
}

HGLOBAL BuildTexture(const void* data, uint32_t length)
{
    ICatTexCodec* codec = TexCodec();
    if (!codec || !data || length == 0)
        return nullptr;
    LONG size = 0;
    if (FAILED(codec->DecodedSize(data, static_cast<LONG>(length), &size)) || size <= 0)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size) + kDecodeSlack);
    if (!block)
        return nullptr;
    void* bytes = GlobalLock(block);
    LONG decoded = 0;
    // The result is judged only after the unlock below, so the block is unlocked on success and on
    // failure alike before it is freed or resized.
    const bool ok = bytes &&
                    SUCCEEDED(codec->Decode(data, static_cast<LONG>(length), bytes,
                                            static_cast<LONG>(size) + static_cast<LONG>(kDecodeSlack), &decoded)) &&
                    decoded > 0 && decoded <= size + static_cast<LONG>(kDecodeSlack);
    if (bytes)
        GlobalUnlock(block);
    if (!ok) {
        GlobalFree(block);
        return nullptr;
    }
    // Cuts off the slack. A failed GlobalReAlloc leaves the old block valid, so that one is
    // returned at its larger size.
    if (HGLOBAL shrunk = GlobalReAlloc(block, static_cast<SIZE_T>(decoded), GMEM_MOVEABLE))
        block = shrunk;
    return block;
}

int32_t CompressTexture(const lmtextyp* texture, void** data, int32_t* length)
{
    if (data)
        *data = nullptr;
    if (length)
        *length = 0;
    if (!texture || !data || !length)
        return 0;
    lmtexinfotyp information{};
    uint32_t blockSize = 0, texels = 0;
    if (!GetTexInfo(texture, &information, &blockSize, &texels))
        return 0;
    // Without pixels the information is all there is to store, and neither the codec nor blockSize
    // matters. The magic goes first, so that UncompressTexture can tell the record from encoded
    // bytes.
    if (!texture->pixelBlock) {
        auto* record = static_cast<uint8_t*>(std::malloc(kEmptyTextureRecordSize));
        if (!record)
            return 0;
        win::WriteLittleEndian32(record, kEmptyTextureMagic);
        std::memcpy(record + 4, &information, sizeof information);
        *data = record;
        *length = kEmptyTextureRecordSize;
        return 1;
    }
    ICatTexCodec* codec = TexCodec();
    LONG capacity = 0;
    if (!codec || blockSize == 0 ||
        FAILED(codec->EncodedSize(ICatTexCodec::kTextureKind, static_cast<LONG>(blockSize), &capacity)) ||
        capacity <= 0)
        return 0;
    void* buffer = std::malloc(static_cast<size_t>(capacity));
    if (!buffer)
        return 0;
    // Goes in as the buffer's capacity, which Encode gets nowhere else, and comes back as the
    // count of bytes written.
    LONG written = capacity;
    // A failed encoding leaves nothing usable in the buffer: it is not handed out.
    if (FAILED(codec->Encode(ICatTexCodec::kTextureKind, texture->pixelBlock, static_cast<LONG>(blockSize), buffer,
                             &written)) ||
        written <= 0 || written > capacity) {
        std::free(buffer);
        return 0;
    }
    *data = buffer;
    *length = written;
    return 1;
}

void FreeCompressedTexture(void** data)
{
    if (!data)
        return;
    // Matches the malloc in CompressTexture. Clearing the pointer makes a second call harmless,
    // since free accepts null.
    std::free(*data);
    *data = nullptr;
}

int32_t UncompressTexture(const void* data, int32_t length, int32_t mode, lmtextyp** texture)
{
    if (!texture)
        return 0;
    *texture = nullptr;
    if (!data || length <= 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Length and magic must both match, because encoded bytes may happen to be 16 bytes long too.
    // The length is tested first, so the magic is not read from shorter data.
    if (static_cast<uint32_t>(length) == kEmptyTextureRecordSize &&
        win::ReadLittleEndian32(bytes) == kEmptyTextureMagic) {
        *texture = EmptyTextureWith(bytes + 4);
        return *texture ? 1 : 0;
    }
    ICatTexCodec* codec = TexCodec();
    std::vector<uint8_t> block;
    LONG decodedSize = 0;
    if (!codec || !DecodeInto(codec, data, static_cast<uint32_t>(length), block, decodedSize))
        return 0;
    if (decodedSize == 0) {
        // No pixels: the block holds the texture's information alone.
        *texture = EmptyTextureWith(block.data());
        return *texture ? 1 : 0;
    }
    const auto size = static_cast<uint32_t>(decodedSize);
    // Everything below relies on this check: the shifts stay within 15 and both pointers stay
    // inside the block.
    if (!CheckDecodedTextureBlock(block.data(), size))
        return 0;
    const uint32_t n = BlockWord(block.data(), kWordN), a = BlockWord(block.data(), kWordA),
                   b = BlockWord(block.data(), kWordB), m = BlockWord(block.data(), kWordM);
    lmpicturetyp record{};
    const size_t tableAt = (size_t{n} + 3) * 16;
    // The record only points into `block` and owns nothing, so the vector has to live until
    // RamStructToTex has returned.
    record.table = reinterpret_cast<const uint32_t*>(block.data() + tableAt);
    record.pixels = block.data() + tableAt + 4 * size_t{m};
    record.widthBound = 1u << b;
    record.heightBound = 1u << a;
    record.format = 1;
    record.tableCount = m;
    lmtextyp* made = nullptr;
    if (!lmMakeEmptyTex(&made) || !made)
        return 0;
    int32_t texels = 0;
    // On failure the empty texture made above is still ours and has to be deleted; *texture
    // remains null.
    if (!RamStructToTex(&record, kLargestTextureSide, kLargestTextureSide, mode, 0, made, &texels)) {
        lmDelTex(&made);
        return 0;
    }
    *texture = made;
    return 1;
}
