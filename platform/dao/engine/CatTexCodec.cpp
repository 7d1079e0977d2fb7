/*
 * Adapts the texture functions of the dao namespace to COM calls that take raw pointers with
 * signed lengths. Input buffers are checked by Readable before View wraps them without copying.
 * Encode and Decode build their result in a local string first, so the caller's buffer is written
 * only once the result is known to fit.
 */
#include "CatTexCodec.h"

#include <cstring>
#include <string>

#include "dao/CatEngine.h"
#include "dao/TextureCodec.h"

namespace vqdb {

namespace {
// A null pointer is accepted only with length 0, and a negative length never.
bool Readable(const void* data, LONG length) { return length >= 0 && (data || length == 0); }
std::string_view View(const void* data, LONG length)
{
    return length > 0 ? std::string_view(static_cast<const char*>(data), static_cast<size_t>(length)) : std::string_view();
}
}  // namespace

HRESULT CatTexCodec::EncodedSize(LONG kind, LONG size, LONG* encodedSize)
{
    if (!encodedSize)
        return E_POINTER;
    if (kind != kTextureKind || size < 0)
        return E_INVALIDARG;
    const size_t bound = dao::EncodedTextureBound(static_cast<size_t>(size));
    // The bound is computed as size_t and must fit a signed 32-bit LONG before the cast below.
    if (bound > 0x7FFFFFFF)
        return E_INVALIDARG;
    *encodedSize = static_cast<LONG>(bound);
    return S_OK;
}

HRESULT CatTexCodec::Encode(LONG kind, const void* block, LONG size, void* encoded, LONG* length)
{
    if (!encoded || !length)
        return E_POINTER;
    if (kind != kTextureKind || !Readable(block, size))
        return E_INVALIDARG;
    const std::string bytes = dao::EncodeTexture(View(block, size));
    if (bytes.empty())
        return E_INVALIDARG;
    // The length comes in as the capacity and goes out as the size needed, so a caller can retry
    // with a larger buffer.
    if (*length < static_cast<LONG>(bytes.size())) {
        *length = static_cast<LONG>(bytes.size());
        return dao::kCatBufferTooSmall;
    }
    std::memcpy(encoded, bytes.data(), bytes.size());
    *length = static_cast<LONG>(bytes.size());
    return S_OK;
}

HRESULT CatTexCodec::DecodedSize(const void* encoded, LONG length, LONG* size)
{
    if (!size)
        return E_POINTER;
    *size = 0;
    size_t decoded = 0;
    if (!Readable(encoded, length) || !dao::DecodedTextureSize(View(encoded, length), decoded))
        return dao::kCatCorrupt;
    *size = static_cast<LONG>(decoded);
    return S_OK;
}

HRESULT CatTexCodec::Decode(const void* encoded, LONG length, void* block, LONG capacity, LONG* size)
{
    if (!block || !size)
        return E_POINTER;
    *size = 0;
    std::string bytes;
    if (!Readable(encoded, length) || !dao::DecodeTexture(View(encoded, length), bytes))
        return dao::kCatCorrupt;
    // Unlike in Encode, this failure leaves size at 0 and does not report the capacity needed.
    if (capacity < 0 || static_cast<size_t>(capacity) < bytes.size())
        return dao::kCatBufferTooSmall;
    // A result of exactly kTextureInfoSize bytes is still copied, but size then reports 0, so S_OK
    // with 0 does not mean the block was left untouched.
    std::memcpy(block, bytes.data(), bytes.size());
    *size = bytes.size() == dao::kTextureInfoSize ? 0 : static_cast<LONG>(bytes.size());
    return S_OK;
}

HRESULT CatTexCodec::IsEncoded(const void* data, LONG length)
{
    // Unreadable input also gives S_FALSE, which SUCCEEDED accepts, so callers must compare with
    // S_OK.
    return Readable(data, length) && dao::IsEncodedTexture(View(data, length)) ? S_OK : S_FALSE;
}

}  // namespace vqdb
