// Textures of the rendering library as the catalogue stores them: encoded by the engine's texture
// codec, or, for a texture without pixels, a 16-byte record of its information behind a magic.
// The codec is made by the database manager's start and released by its end; until then only
// textures without pixels can be turned into bytes and back.
#pragma once

#include <cstdint>

#include "HvRender/HvRender.h"
#include "win/WinTypes.h"

struct ICatTexCodec;

constexpr uint32_t kEmptyTextureMagic = 0xC001D00D;
constexpr uint32_t kEmptyTextureRecordSize = 16;  // magic, then the 12 bytes of information
constexpr int32_t kLargestTextureSide = 2048;  // a decoded picture is halved until it fits

// The process's codec, or null; TexCodec adds no reference.
ICatTexCodec* TexCodec();
// Takes a reference to `codec` (null releases the one held).
void SetTexCodec(ICatTexCodec* codec);
// Creates the engine's codec when there is none; false when it cannot be made.
bool CreateTexCodec();

// Whether a decoded block is one the picture record can be made of: its words n, m, a and b
// and the texels the table names lie inside `size` bytes. `texelCount` gets the texels the
// picture holds.
bool CheckDecodedTextureBlock(const uint8_t* block, uint32_t size, uint64_t* texelCount = nullptr);

// Decodes encoded texture bytes into a moveable global block of the decoded size (unlocked); null
// when the codec is missing or the bytes do not decode, or decode to no pixels.
HGLOBAL BuildTexture(const void* data, uint32_t length);

// Bytes of a texture in *data (a buffer for FreeCompressedTexture) and their count in *length: 1,
// or 0 with both cleared when the codec is missing or fails.
int32_t CompressTexture(const lmtextyp* texture, void** data, int32_t* length);
void FreeCompressedTexture(void** data);
// A texture of stored bytes in *texture (null on failure); `mode` goes to the rendering library.
int32_t UncompressTexture(const void* data, int32_t length, int32_t mode, lmtextyp** texture);
