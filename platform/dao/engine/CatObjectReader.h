// The engine's reader of one object type: the object's row of tbl<word>, its name, extent, texture
// links and chunks, read when it is selected.
#pragma once

#include <memory>
#include <string>

#include "com/ComObject.h"
#include "dao/ICatObjectReader.h"
#include "dao/SqlSnapshot.h"

namespace dao {
class SqlConnection;
}

namespace vqdb {

class CatObjectReader final : public com::ComObject<ICatObjectReader> {
public:
    CatObjectReader() = default;  // made through com::NewObject or com::CreateInstance
    static HRESULT Make(std::shared_ptr<dao::SqlConnection> connection, LONG objectType, CatObjectReader** made);

    HRESULT Select(LONG objectId) override;
    HRESULT ReadInfo(CatItemInfo* item, CatExtentInfo* extent, CatBlockInfo* blocks, LONG row,
                     CatTextureInfo* texture) override;
    HRESULT SelectBlock(LONG block, LONG row, LONG* size) override;
    HRESULT ReadChunk(void* buffer, LONG* read) override;
    HRESULT EndBlock() override;
    HRESULT GetTextureIds(LONG* ids, LONG* count) override;
    HRESULT GetAltTextureIds(LONG* ids, LONG* count) override;
    HRESULT GetChunkCount(LONG* count) override;
    HRESULT GetChunkInfo(LONG index, LONG* chunkId, LONG* length, LONG* checksum) override;

private:
    const dao::SqlValue* Field(const char* name) const;  // of the object's row
    std::string BlockBytes(LONG block) const;
    LONG Integer(const char* name) const;

    std::shared_ptr<dao::SqlConnection> m_connection;
    LONG m_type = 0;
    LONG m_id = 0;
    bool m_selected = false;
    dao::SqlSnapshot m_row, m_name, m_bulk, m_links, m_chunks;
    std::string m_block;
    size_t m_blockOffset = 0;
};

}  // namespace vqdb
