// The engine's texture codec (class of kind 1): lossless encoding of a texture's pixel block.
//
// A decoded block is 32-bit little-endian words: word 1 n, word 2 a, word 3 b, word 11 m; a table of
// m words starts at byte (n + 3) * 16 and the picture data follows it. A texture without pixels is
// its 12 bytes of texture information alone: encoded, it decodes to those 12 bytes with a decoded
// size of 0.
//
// Encoded data: "VQTX", the encoding kind, the decoded byte count, its CRC-32 and the zlib stream's
// length (32-bit little-endian words), then the zlib stream.
#pragma once

#include "com/Unknown.h"

struct ICatTexCodec : IUnknown {
    static constexpr IID kIid{0x5A923E4C, 0x5D34, 0x4B51, {0x85, 0xB1, 0x4C, 0x6D, 0xFC, 0x8E, 0x49, 0x63}};
    static constexpr LONG kTextureKind = 5;  // the only encoding kind

    // The largest encoded length of `size` decoded bytes.
    virtual HRESULT EncodedSize(LONG kind, LONG size, LONG* encodedSize) = 0;
    // `length` in: the capacity of `encoded`; out: the bytes written. E_INVALIDARG for a block that
    // is not of the layout above, kCatBufferTooSmall when the capacity is short.
    virtual HRESULT Encode(LONG kind, const void* block, LONG size, void* encoded, LONG* length) = 0;
    // The decoded byte count of encoded data (0 for a texture without pixels); kCatCorrupt when the
    // data is not encoded texture data.
    virtual HRESULT DecodedSize(const void* encoded, LONG length, LONG* size) = 0;
    // Writes the decoded block into `block` (at most `capacity` bytes) and its decoded size to `size`.
    // Truncated or altered data fails with kCatCorrupt and writes nothing outside the buffer.
    virtual HRESULT Decode(const void* encoded, LONG length, void* block, LONG capacity, LONG* size) = 0;
    // S_OK (0) for encoded texture data, S_FALSE for anything else.
    virtual HRESULT IsEncoded(const void* data, LONG length) = 0;

protected:
    ~ICatTexCodec() = default;
};
