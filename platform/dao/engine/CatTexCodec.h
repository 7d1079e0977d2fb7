// The engine's texture codec object (dao/TextureCodec.h does the work).
#pragma once

#include "com/ComObject.h"
#include "dao/ICatTexCodec.h"

namespace vqdb {

class CatTexCodec final : public com::ComObject<ICatTexCodec> {
public:
    CatTexCodec() = default;  // made through com::NewObject or com::CreateInstance
    HRESULT EncodedSize(LONG kind, LONG size, LONG* encodedSize) override;
    HRESULT Encode(LONG kind, const void* block, LONG size, void* encoded, LONG* length) override;
    HRESULT DecodedSize(const void* encoded, LONG length, LONG* size) override;
    HRESULT Decode(const void* encoded, LONG length, void* block, LONG capacity, LONG* size) override;
    HRESULT IsEncoded(const void* data, LONG length) override;

};

}  // namespace vqdb
