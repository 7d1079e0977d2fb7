// The encoding behind ICatTexCodec (the layouts are described there), as plain functions so that
// the fixture builder writes the same bytes as the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dao {

constexpr size_t kTextureInfoSize = 12;  // the information of a texture without pixels
constexpr size_t kEncodedHeaderSize = 20;

// Whether `block` is a decoded block (or the 12 bytes of a texture without pixels); `why` says not.
bool IsDecodedTextureBlock(std::string_view block, std::string* why = nullptr);
size_t EncodedTextureBound(size_t decodedSize);
// Empty on a block of the wrong layout.
std::string EncodeTexture(std::string_view block);
bool IsEncodedTexture(std::string_view data);
// The decoded byte count (0 for a texture without pixels); false for data that is not encoded.
bool DecodedTextureSize(std::string_view encoded, size_t& size);
// The decoded bytes (12 for a texture without pixels); false for truncated or altered data.
bool DecodeTexture(std::string_view encoded, std::string& block);

}  // namespace dao
